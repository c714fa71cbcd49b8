// What each ad placement asks for when its popup opens and closes.
#include "game/ads/AdPlacements.h"

#include "engine/core/GameObject.h"
#include "engine/routine/Yielders.h"
#include "game/ads/AdCalls.h"
#include "game/ads/AdsManager.h"

namespace game {

// Turns an object's enable and disable callbacks into ad requests. The base class drops the
// callbacks of an object being destroyed and passes the others to the placement's Shown or Hidden.
// Those go straight to AdCalls, except in ShowBannerWhileShown, which goes through the live
// AdsManager.
void AdPlacement::OnEnable() {
    if (!GetGameObject().IsDestroyed()) Shown();
}

void AdPlacement::OnDisable() {
    // A scene that ends disables every object it takes down; that is no popup closing.
    if (!GetGameObject().IsDestroyed()) Hidden();
}

void ShowBannerAds::Shown() {
    AdCalls::ShowDownBanner();
}

void ShowBannerAds::Hidden() {
    AdCalls::ShowInterstitial();
}

void OnlyShowBigNative::Shown() {
    AdCalls::HideBanner();
    AdCalls::ShowBigNative();
}

void OnlyShowBigNative::Hidden() {
    AdCalls::HideBigNative();
    AdCalls::ShowDownBanner();
}

void ShowBigNativeAds::Shown() {
    AdCalls::HideBanner();
    AdCalls::ShowBigNative();
}

void ShowBigNativeAds::Hidden() {
    AdCalls::HideBigNative();
    AdCalls::ShowInterstitial();
    AdCalls::ShowDownBanner();
}

void ShowBigNativeAds2::Shown() {
    AdCalls::HideBanner();
    AdCalls::ShowBigNative();
    AdCalls::ShowInterstitial();
}

void ShowBigNativeAds2::Hidden() {
    AdCalls::HideBigNative();
    AdCalls::ShowDownBanner();
    AdCalls::ShowInterstitial();
}

void ShowBigNativeAds3::Shown() {
    AdCalls::HideBanner();
    AdCalls::ShowBigNative();
    // The wait runs as a routine, so Shown returns at once with the native ad already requested.
    StartRoutine("ShowInterAfterDelay", ShowInterAfterDelay());
}

void ShowBigNativeAds3::Hidden() {
    AdCalls::HideBigNative();
    AdCalls::ShowDownBanner();
}

engine::Routine ShowBigNativeAds3::ShowInterAfterDelay() {
    co_await *engine::Yielders::WaitForSeconds(InterstitialDelaySeconds);
    AdCalls::ShowInterstitial();
}

void ShowBannerWhileShown::Shown() {
    // Bound returns a function that looks up the manager when called, here immediately; with no
    // live manager nothing happens.
    AdsManager::Bound (&AdsManager::ShowDownBanner)();
}

void ShowBannerWhileShown::Hidden() {
    // StopPoll also clears canShow, so a running poll ends at its next step instead of showing the
    // banner again.
    AdsManager::Bound (&AdsManager::StopPoll)();
}

}  // namespace game
