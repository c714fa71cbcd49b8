// The publisher SDK's ads as the game draws them itself: house ads for another Lookabout town,
// at the sizes a phone's ad SDK gives them, in points on a 360 × 640 portrait layout (the
// interface's 9:16 reference shape). The banner is 320 × 50 at the bottom centre, the big native
// ad 300 × 250 in the middle of the screen, the interstitial covers the whole screen and shows
// its close control after two seconds. Each sits on one canvas of a sort order above the game's
// interface (below the rewarded video), built into the current scene on first use and kept
// across scene loads, as the SDK's ads outlive the game's scenes. Banner and native take presses
// only inside their own rectangles, so the game under them stays playable.
//
// An interstitial takes the application's focus while it shows, as a phone's full-screen ad
// does, and gives it back when closed; time-scaled motion is left alone. With no fill, no
// interstitial or big native ad is ever ready and those calls do nothing visible. Every call is
// kept in a log (what was asked, whether it showed, when), for scripted play and tests.
//
// Stepped by the frame loop as a service, on real (unscaled) time.
#pragma once

#include "engine/platform/FrameLoop.h"
#include "engine/platform/publisher/PublisherAds.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace engine {

class Button;
class GameObject;
class Scene;
class Transform;

// Whether the ad network has interstitials and big native ads to give.
enum class AdFill : std::uint8_t { Fill, NoFill };
// "fill" or "nofill"; anything else is none.
std::optional<AdFill> ParseAdFill(std::string_view text);
std::string_view AdFillName(AdFill fill);

enum class AdRequest : std::uint8_t {
    ShowBanner,
    HideBanner,
    ShowInterstitial,
    ShowBigNative,
    HideBigNative
};
std::string_view AdRequestName(AdRequest request);

struct AdLogEntry {
    AdRequest request;
    bool shown;  // the ad showed (or, for a hide, one went away)
    double at;   // real seconds since the run started
};

class HouseAds : public PublisherAds, public IFrameService {
public:
    using FocusReporter = std::function<void(bool hasFocus)>;

    // Above every canvas the game makes, below the rewarded video.
    static constexpr int SortOrder = 29000;
    static constexpr glm::vec2 PointLayout{360.0f, 640.0f};
    static constexpr glm::vec2 BannerSize{320.0f, 50.0f};
    static constexpr glm::vec2 BigNativeSize{300.0f, 250.0f};
    static constexpr float CloseAppearsSeconds = 2.0f;

    HouseAds();

    void SetFill(AdFill fill) { _fill = fill; }
    AdFill Fill() const { return _fill; }
    // Where the focus lost and regained around an interstitial goes.
    void SetFocusReporter(FocusReporter reporter) { _reportFocus = std::move(reporter); }

    void ShowBanner(std::string_view positionCode) override;
    void HideBanner() override;
    bool IsInterstitialReady() const override;
    void ShowInterstitial() override;
    bool IsBigNativeReady() const override;
    void ShowBigNative() override;
    void HideBigNative() override;

    void Step(float deltaTime) override;

    // The SDK's rewarded video began: its show-video client event goes to the listeners.
    void TellVideoShown() { RaiseClientEvent(AdEvent::ShowVideo, {}); }

    // The scene the ads were built into is ending and takes their objects with it: nothing
    // shows any more, an interstitial closes without a word (the game behind it is gone).
    void SceneEnding();

    bool BannerShowing() const { return _bannerShowing; }
    bool BigNativeShowing() const { return _nativeShowing; }
    bool InterstitialShowing() const { return _interstitialShowing; }
    const std::vector<AdLogEntry>& Log() const { return _log; }

    // The drawn ads (null before they are first shown or after a scene ended).
    GameObject* BannerObject() const { return _banner; }
    GameObject* BigNativeObject() const { return _native; }
    GameObject* InterstitialObject() const { return _interstitial; }
    // The interstitial's close control; hidden for its first two seconds.
    Button* InterstitialCloseButton() const { return _close; }

protected:
    // How an interstitial shows and ends; the house one waits for its close control.
    virtual void BeginInterstitial();
    virtual void StepInterstitial(float unscaledDelta);
    // Closes the showing interstitial at this frame's step at the earliest.
    void FinishInterstitial() { _interstitialDone = true; }
    float InterstitialElapsed() const { return _interstitialElapsed; }

private:
    Transform& Root();
    void Record(AdRequest request, bool shown);
    void CloseInterstitial();
    void ApplyVisibility();
    void TellFocus(bool hasFocus) const;

    AdFill _fill = AdFill::Fill;
    FocusReporter _reportFocus;
    Scene* _builtIn = nullptr;  // the scene the ads' canvas lives in
    GameObject* _root = nullptr;
    GameObject* _banner = nullptr;
    GameObject* _native = nullptr;
    GameObject* _interstitial = nullptr;
    Button* _close = nullptr;
    bool _bannerShowing = false;
    bool _nativeShowing = false;
    bool _interstitialShowing = false;
    bool _interstitialDone = false;
    std::int64_t _interstitialFrame = 0;
    float _interstitialElapsed = 0.0f;
    std::vector<AdLogEntry> _log;
};

}  // namespace engine
