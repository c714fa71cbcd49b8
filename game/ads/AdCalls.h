// The game's calls on the publisher SDK's banner, interstitial and big native ads. Each asks the
// SDK in use and does nothing where there is none; the SDK shows an interstitial or a native ad
// only when it has one ready, so with none ready nothing happens and the game goes on.
#pragma once

namespace game::AdCalls {

// The bottom banner: the position code is always "0".
void ShowDownBanner();
void HideBanner();
void ShowInterstitial();
void ShowBigNative();
void HideBigNative();

}  // namespace game::AdCalls
