// Reaching the SDK's ads from the game's placements and managers.
#include "game/ads/AdCalls.h"

#include "engine/platform/publisher/PublisherAds.h"

namespace game::AdCalls {

void ShowDownBanner() {
    if (engine::PublisherAds* ads = engine::PublisherAds::Current()) ads->ShowBanner("0");
}

void HideBanner() {
    if (engine::PublisherAds* ads = engine::PublisherAds::Current()) ads->HideBanner();
}

void ShowInterstitial() {
    engine::PublisherAds* ads = engine::PublisherAds::Current();
    if (ads && ads->IsInterstitialReady()) ads->ShowInterstitial();
}

void ShowBigNative() {
    engine::PublisherAds* ads = engine::PublisherAds::Current();
    if (ads && ads->IsBigNativeReady()) ads->ShowBigNative();
}

void HideBigNative() {
    if (engine::PublisherAds* ads = engine::PublisherAds::Current()) ads->HideBigNative();
}

}  // namespace game::AdCalls
