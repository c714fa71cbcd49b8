// The ad placements: small components put on interface objects (popups) that ask the SDK for
// ads when their object is shown and when it is hidden, each step in the order given:
//
//   ShowBannerAds       shown: banner                    hidden: interstitial
//   OnlyShowBigNative   shown: hide banner, native       hidden: hide native, banner
//   ShowBigNativeAds    shown: hide banner, native       hidden: hide native, interstitial, banner
//   ShowBigNativeAds2   shown: hide banner, native,      hidden: hide native, banner, interstitial
//                              interstitial
//   ShowBigNativeAds3   shown: hide banner, native,      hidden: hide native, banner
//                              interstitial after 2 s
//   ShowBannerWhileShown shown: the manager's banner     hidden: the manager's StopPoll
//                                                                (the banner goes)
//
// A big native ad thus lives exactly while its popup is shown. The 2-second wait of
// ShowBigNativeAds3 stops with its object, so a popup closed sooner brings no interstitial.
// An object that is being destroyed (its scene ending) asks for nothing: the SDK's ads belong
// to the next scene by then, and the banner must not be shown or hidden on the way out.
#pragma once

#include "engine/core/Component.h"
#include "engine/routine/Routine.h"

namespace game {

// What every placement shares: it acts on being shown and hidden, never while torn down.
class AdPlacement : public engine::Component {
protected:
    void OnEnable() final;
    void OnDisable() final;
    virtual void Shown() = 0;
    virtual void Hidden() = 0;
};

class ShowBannerAds : public AdPlacement {
protected:
    void Shown() override;
    void Hidden() override;
};

class OnlyShowBigNative : public AdPlacement {
protected:
    void Shown() override;
    void Hidden() override;
};

class ShowBigNativeAds : public AdPlacement {
protected:
    void Shown() override;
    void Hidden() override;
};

class ShowBigNativeAds2 : public AdPlacement {
protected:
    void Shown() override;
    void Hidden() override;
};

class ShowBigNativeAds3 : public AdPlacement {
public:
    static constexpr float InterstitialDelaySeconds = 2.0f;

protected:
    void Shown() override;
    void Hidden() override;

private:
    engine::Routine ShowInterAfterDelay();
};

// For a screen: the banner is up exactly while the screen is. It goes through the live ads
// manager (AdsManager::instance), so it reaches the one kept across scene loads.
class ShowBannerWhileShown : public AdPlacement {
protected:
    void Shown() override;
    void Hidden() override;
};

}  // namespace game
