// Serving the energy refill's video request from the publisher SDK.
#include "game/ads/ChargeEnergyADSource.h"

#include "engine/platform/publisher/RewardedVideo.h"
#include "game/ads/ADMobRewardAD.h"

namespace game {

// Polls the SDK's readiness every frame into the loaded flag, then turns a pending
// ShowChargeEnergyAD into one video request.
void ChargeEnergyADSource::Update() {
    const engine::RewardedVideo* video = engine::RewardedVideo::Current();
    if (video && video->IsReady())
        ADMobRewardAD::ChargeEnergyADHandleOnADLoaded(this, ADEventArgs{});
    else
        ADMobRewardAD::LoadedChargeEnergyAD = false;
    if (!ADMobRewardAD::ShowChargeEnergyAD) return;
    // Cleared before asking, so a request made with no video ready is dropped, not retried next
    // frame.
    ADMobRewardAD::ShowChargeEnergyAD = false;
    ADMobRewardAD::RequestRewardedVideo(
        [] { ADMobRewardAD::ChargeEnergyADHandleOnUserEarnedReward(nullptr, ADEventArgs{}); });
}

}  // namespace game
