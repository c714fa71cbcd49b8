// What the house ads do with each call of the SDK, and the interstitial's close.
#include "engine/platform/publisher/HouseAds.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/publisher/HouseAdArt.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"

#include <array>

namespace engine {

// Turns each ad call into a log entry, a change of a showing flag and, where something happened, a
// client event. The drawn objects are built on first use under one shared root, and
// ApplyVisibility copies the flags onto whichever of them exist, so the flags are the truth and
// the objects follow. An interstitial runs over several frames: ShowInterstitial starts it, Step
// advances it, and a finish request is only noted until Step closes it. SceneEnding forgets
// objects and flags together.
std::optional<AdFill> ParseAdFill(std::string_view text) {
    if (text == "fill") return AdFill::Fill;
    if (text == "nofill") return AdFill::NoFill;
    return std::nullopt;
}

std::string_view AdFillName(AdFill fill) {
    return fill == AdFill::Fill ? "fill" : "nofill";
}

std::string_view AdRequestName(AdRequest request) {
    switch (request) {
        case AdRequest::ShowBanner:
            return "banner";
        case AdRequest::HideBanner:
            return "hideBanner";
        case AdRequest::ShowInterstitial:
            return "interstitial";
        case AdRequest::ShowBigNative:
            return "bigNative";
        case AdRequest::HideBigNative:
            return "hideBigNative";
    }
    // Reached only by a value the switch does not list, so a new request needs its own case or it
    // reads as a banner.
    return "banner";
}

HouseAds::HouseAds() {
    // Room for the first entries without reallocating, not a limit; the log keeps growing past it.
    _log.reserve(256);
}

void HouseAds::ShowBanner(std::string_view positionCode) {
    // A phone's SDK knows top ("1") and bottom ("0"); the game only ever asks for the bottom.
    if (positionCode != "0")
        Log::Warning("banner position '{}' is not the bottom banner \"0\"; shown at the bottom",
                     positionCode);
    Record(AdRequest::ShowBanner, true);
    if (!_bannerShowing) {
        _bannerShowing = true;
        if (Scene::Current() && !_banner)
            _banner = &HouseAdArt::BuildBanner(*Scene::Current(), Root());
        ApplyVisibility();
    }
    // Every show is told, the repeats too: a listener that came late learns the banner is up.
    const std::array<std::string_view, 1> args{positionCode};
    // The arguments view a local array and the caller's text, so a listener that wants the code
    // later must copy it.
    RaiseClientEvent(AdEvent::ShowBanner, args);
}

void HouseAds::HideBanner() {
    // Logged before the flag is cleared, so the entry tells whether a banner really went away.
    Record(AdRequest::HideBanner, _bannerShowing);
    if (!_bannerShowing) return;
    _bannerShowing = false;
    ApplyVisibility();
    RaiseClientEvent(AdEvent::HideBanner, {});
}

bool HouseAds::IsInterstitialReady() const {
    return _fill == AdFill::Fill && !_interstitialShowing;
}

void HouseAds::ShowInterstitial() {
    // Read once up front, because setting the showing flag below makes the readiness check false.
    const bool ready = IsInterstitialReady();
    Record(AdRequest::ShowInterstitial, ready);
    if (!ready) return;
    _interstitialShowing = true;
    // Cleared before BeginInterstitial, so an override may finish the ad from there; Step then
    // closes it on a later frame.
    _interstitialDone = false;
    _interstitialElapsed = 0.0f;
    _interstitialFrame = Time::FrameCount();
    BeginInterstitial();
    ApplyVisibility();
    RaiseClientEvent(AdEvent::ShowInterstitial, {});
    TellFocus(false);
}

bool HouseAds::IsBigNativeReady() const {
    return _fill == AdFill::Fill;
}

void HouseAds::ShowBigNative() {
    const bool ready = IsBigNativeReady();
    Record(AdRequest::ShowBigNative, ready);
    // A repeat while the ad is up is logged as shown but raises no second event, unlike the
    // banner.
    if (!ready || _nativeShowing) return;
    _nativeShowing = true;
    if (Scene::Current() && !_native)
        _native = &HouseAdArt::BuildBigNative(*Scene::Current(), Root());
    ApplyVisibility();
    RaiseClientEvent(AdEvent::ShowBigNative, {});
}

void HouseAds::HideBigNative() {
    Record(AdRequest::HideBigNative, _nativeShowing);
    _nativeShowing = false;
    ApplyVisibility();
}

void HouseAds::BeginInterstitial() {
    if (Scene::Current() && !_interstitial) {
        _interstitial = &HouseAdArt::BuildInterstitial(*Scene::Current(), Root(), _close);
        // Added only when the ad is built, so reuse does not stack listeners. It captures this
        // object, which must outlive the button.
        _close->AddListener([this] { FinishInterstitial(); });
    }
    // A reused ad still has the cross visible from its last showing.
    if (_close) _close->GetGameObject().SetActive(false);
}

void HouseAds::StepInterstitial(float unscaledDelta) {
    _interstitialElapsed += unscaledDelta;
    // With steps of 0.5 seconds the cross appears on the fourth, at 2.0.
    if (_close && _interstitialElapsed >= CloseAppearsSeconds)
        _close->GetGameObject().SetActive(true);
}

void HouseAds::Step(float) {
    if (!_interstitialShowing || Time::FrameCount() <= _interstitialFrame) return;
    if (!_interstitialDone) StepInterstitial(Time::UnscaledDeltaTime());
    // Checked again after stepping, so an ad that finishes during its step closes in the same
    // frame.
    if (_interstitialDone) CloseInterstitial();
}

void HouseAds::CloseInterstitial() {
    _interstitialShowing = false;
    _interstitialDone = false;
    ApplyVisibility();
    // Told last, so a reporter that asks for another interstitial finds this one already closed.
    TellFocus(true);
}

void HouseAds::SceneEnding() {
    _builtIn = nullptr;
    _root = _banner = _native = _interstitial = nullptr;
    _close = nullptr;
    _bannerShowing = _nativeShowing = _interstitialShowing = false;
    _interstitialDone = false;
}

Transform& HouseAds::Root() {
    // Needs a current scene; the callers check for one first.
    Scene& scene = *Scene::Current();
    if (!_root || _builtIn != &scene) {
        GameObject& root = scene.CreateObject("HouseAds");
        Canvas& canvas = root.AddComponent<Canvas>();
        canvas.sortingOrder = SortOrder;
        canvas.SetReferenceResolution(PointLayout);
        scene.DontDestroyOnLoad(root);
        _root = &root;
        _builtIn = &scene;
        // These belonged to the previous root. Root runs before the Build function's body, so this
        // cannot wipe the close control that BuildInterstitial then hands back.
        _banner = _native = _interstitial = nullptr;
        _close = nullptr;
    }
    return _root->GetTransform();
}

void HouseAds::ApplyVisibility() {
    if (_banner) _banner->SetActive(_bannerShowing);
    if (_native) _native->SetActive(_nativeShowing);
    if (_interstitial) _interstitial->SetActive(_interstitialShowing);
}

void HouseAds::Record(AdRequest request, bool shown) {
    _log.push_back({request, shown, Time::UnscaledTime()});
}

void HouseAds::TellFocus(bool hasFocus) const {
    // Calling an empty std::function throws, so without a reporter nothing is told.
    if (_reportFocus) _reportFocus(hasFocus);
}

}  // namespace engine
