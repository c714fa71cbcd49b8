// Reaching the SDK's ads from the game's placements and managers.
#include "game/ads/AdCalls.h"

#include "engine/platform/publisher/PublisherAds.h"

namespace game::AdCalls {

// Every function looks up the current SDK afresh and keeps no pointer to it, so a call made while
// there is none is dropped rather than queued, and a later call still finds an SDK that has since
// appeared.
void ShowDownBanner() {
    if (engine::PublisherAds* ads = engine::PublisherAds::Current()) ads->ShowBanner("0");
}

void HideBanner() {
    if (engine::PublisherAds* ads = engine::PublisherAds::Current()) ads->HideBanner();
}

void ShowInterstitial() {
    if (engine::PublisherAds* ads = engine::PublisherAds::Current()) ads->ShowInterstitial();
}

void ShowBigNative() {
    if (engine::PublisherAds* ads = engine::PublisherAds::Current()) ads->ShowBigNative();
}

void HideBigNative() {
    if (engine::PublisherAds* ads = engine::PublisherAds::Current()) ads->HideBigNative();
}

}  // namespace game::AdCalls
