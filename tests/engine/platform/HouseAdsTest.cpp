// The publisher SDK's banner, interstitial and big native ads as the game draws them: what each
// call shows with and without fill, where the ads sit at a phone's size, that banner and native
// take presses only inside themselves, the interstitial taking the focus (and leaving the time
// scale alone) with its close control after two seconds, the client events reaching their
// listeners until unregistered, the ads outliving a scene load, and `--ads` / `ads` in scripts.
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/platform/GameDriver.h"
#include "engine/platform/Runtime.h"
#include "engine/platform/publisher/HouseAds.h"
#include "engine/platform/script/ScriptCommand.h"
#include "engine/platform/script/ScriptOptions.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEventSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace engine {
namespace {

// Shows banner, native and interstitial ads over a small game canvas and checks what is drawn,
// which taps still reach the game, and which events are raised. The fixture places buttons under
// and beside the ads, and each one writes its name into `presses`. FocusProbe writes focus changes
// into `events` in the order they come. Most tests use the runtime's own scripted ads; a test that
// brings a local ads object installs it with UseAds and puts the scripted one back before the
// local one goes out of scope.
class FocusProbe : public Component {
public:
    explicit FocusProbe(std::vector<std::string>& events) : _events(events) {}

protected:
    void OnApplicationFocus(bool hasFocus) override {
        _events.push_back(hasFocus ? "focus in" : "focus out");
    }

private:
    std::vector<std::string>& _events;
};

class EventRecorder : public PublisherAds::ClientEventListener {
public:
    // Only the first argument is kept, copied into a string so that the record does not depend on
    // the arguments after the call. An event without arguments is stored with an empty string.
    void OnClientEvent(int type, PublisherAds::EventArgs args) override {
        heard.emplace_back(type, args.empty() ? std::string() : std::string(args[0]));
    }
    std::vector<std::pair<int, std::string>> heard;
};

// A 540 × 960 screen: the game's canvas is 1080 × 1920 units (half a pixel each), the ads'
// 360 × 640 points (one and a half pixels each).
class HouseAdsTest : public ::testing::Test {
protected:
    HouseAdsTest() : driver(runtime) {
        // The size is set before the canvas is built, because the pixel positions below are worked
        // out for 540 × 960.
        Screen::SetSize(540, 960);
        Scene& scene = runtime.GetScene();
        scene.CreateObject("EventSystem").AddComponent<UiEventSystem>();
        GameObject& canvas = scene.CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        // Pixels (270, 30): under the banner, which spans x 30..510 and y 0..75.
        AddButton(canvas, "UnderBanner", {0, -900}, {200, 60});
        // Pixels (12.5, 30): beside it.
        AddButton(canvas, "BesideBanner", {-515, -900}, {40, 60});
        // The middle of the screen, under the native ad (pixels 45..495 by 292.5..667.5).
        AddButton(canvas, "UnderNative", {0, 0}, {200, 200});
        // Pixels (270, 730): above the native ad.
        AddButton(canvas, "AboveNative", {0, 500}, {200, 100});
        scene.CreateObject("Probe").AddComponent<FocusProbe>(events);
        scene.Awaken();
        driver.Frames(1);
    }

    // Positions are canvas units from the middle of the screen, at half a pixel each: y = -900
    // lands at pixel 480 - 450 = 30. The listener keeps the name pointer and not a copy, so the
    // name must outlive the button; the callers here pass literals.
    void AddButton(GameObject& canvas, const char* name, glm::vec2 at, glm::vec2 size) {
        GameObject& button = runtime.GetScene().CreateObject(name, &canvas.GetTransform());
        button.AddComponent<RectTransform>().sizeDelta = size;
        button.GetTransform().SetLocalPosition({at.x, at.y, 0});
        button.AddComponent<Image>();
        button.AddComponent<Button>().AddListener([this, name] { presses.push_back(name); });
    }

    // Whether a tap in the middle of the named button reaches it.
    bool TapReaches(const std::string& name) {
        glm::vec2 point;
        GameObject* object = runtime.GetScene().FindByName(name);
        EXPECT_TRUE(object && driver.ScreenPointOf(*object, point));
        presses.clear();
        driver.Tap(point);
        // The list must hold exactly this one name, so a tap that lands on another button, or that
        // clicks twice, also counts as not reaching it.
        return presses == std::vector<std::string>{name};
    }

    Runtime runtime;
    GameDriver driver;
    std::vector<std::string> events;
    std::vector<std::string> presses;
};

TEST_F(HouseAdsTest, EachCallShowsWhatTheNetworkHasToGive) {
    struct Case {
        AdFill fill;
        // Whether each call of ShowBanner, ShowBigNative, ShowInterstitial, HideBigNative and
        // HideBanner showed an ad or took one away, in that order.
        std::vector<bool> shown;
        bool nativeShowing;  // after ShowBigNative
        bool interstitialShowing;
    };
    const Case cases[] = {
        {AdFill::Fill, {true, true, true, true, true}, true, true},
        {AdFill::NoFill, {true, false, false, false, true}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(AdFillName(c.fill));
        // Each case starts from a fresh scene, so no ad objects are left over from the case
        // before.
        runtime.RestartScene();
        ScriptedAds ads;
        ads.SetFill(c.fill);
        runtime.UseAds(ads);
        ads.ShowBanner("0");
        EXPECT_TRUE(ads.BannerShowing());
        ASSERT_NE(ads.BannerObject(), nullptr);
        EXPECT_TRUE(ads.BannerObject()->ActiveInHierarchy());
        ads.ShowBigNative();
        EXPECT_EQ(ads.BigNativeShowing(), c.nativeShowing);
        // The native's object may be null when nothing was ever shown, so the pointer is tested
        // before it is asked whether it is active.
        EXPECT_EQ(ads.BigNativeObject() && ads.BigNativeObject()->ActiveInHierarchy(),
                  c.nativeShowing);
        EXPECT_EQ(ads.IsInterstitialReady(), c.fill == AdFill::Fill);
        ads.ShowInterstitial();
        EXPECT_EQ(ads.InterstitialShowing(), c.interstitialShowing);
        ads.HideBigNative();
        ads.HideBanner();
        // Hiding switches the banner's object off but keeps it, so BannerObject can still be
        // followed here.
        EXPECT_FALSE(ads.BannerObject()->ActiveInHierarchy());
        std::vector<bool> shown;
        // Comparing whole lists also checks the number of entries: the five show and hide calls
        // are logged, and the IsInterstitialReady question in between is not.
        for (const AdLogEntry& entry : ads.Log()) shown.push_back(entry.shown);
        EXPECT_EQ(shown, c.shown);
        // `ads` ends with this pass of the loop, so the runtime is switched back to its own ads
        // first.
        runtime.UseAds(runtime.ScriptedAdvertising());
    }
}

TEST_F(HouseAdsTest, BannerAndNativeSitWherePhonesShowThemAtTheirRealSize) {
    HouseAds& ads = runtime.Ads();
    ads.ShowBanner("0");
    ads.ShowBigNative();
    glm::vec2 banner;
    glm::vec2 native;
    ASSERT_TRUE(driver.ScreenPointOf(*ads.BannerObject(), banner));
    ASSERT_TRUE(driver.ScreenPointOf(*ads.BigNativeObject(), native));
    // 50 points high at 1.5 pixels a point, its foot on the screen's bottom edge.
    EXPECT_FLOAT_EQ(banner.x, 270.0f);
    // The centre of the banner is half its height above the bottom edge: 50 × 1.5 / 2 = 37.5
    // pixels.
    EXPECT_FLOAT_EQ(banner.y, 37.5f);
    EXPECT_FLOAT_EQ(native.x, 270.0f);
    EXPECT_FLOAT_EQ(native.y, 480.0f);
    const RectTransform* rect = ads.BannerObject()->GetComponent<RectTransform>();
    ASSERT_NE(rect, nullptr);
    // Sizes are in points and not pixels: 320 points × 1.5 = 480 pixels, which gives the x 30..510
    // that the fixture's buttons are placed around.
    EXPECT_EQ(rect->sizeDelta, glm::vec2(320.0f, 50.0f));
    EXPECT_EQ(ads.BigNativeObject()->GetComponent<RectTransform>()->sizeDelta,
              glm::vec2(300.0f, 250.0f));
}

TEST_F(HouseAdsTest, BannerAndNativeTakePressesOnlyInsideThemselves) {
    struct Case {
        const char* button;
        bool reachedWithAds;
    };
    const Case cases[] = {
        {"UnderBanner", false},
        {"BesideBanner", true},
        {"UnderNative", false},
        {"AboveNative", true},
    };
    // Without this first round, a button that could never be tapped would pass as covered by an
    // ad.
    for (const Case& c : cases) EXPECT_TRUE(TapReaches(c.button)) << c.button << " without ads";
    runtime.Ads().ShowBanner("0");
    runtime.Ads().ShowBigNative();
    driver.Frames(1);
    for (const Case& c : cases) EXPECT_EQ(TapReaches(c.button), c.reachedWithAds) << c.button;
    runtime.Ads().HideBigNative();
    runtime.Ads().HideBanner();
    driver.Frames(1);
    for (const Case& c : cases) EXPECT_TRUE(TapReaches(c.button)) << c.button << " ads gone";
}

TEST_F(HouseAdsTest, AnInterstitialTakesTheFocusAndCanBeClosedAfterTwoSeconds) {
    // A plain HouseAds is used because the scripted one draws no interstitial and closes it on the
    // next frame, which would leave no close control to wait for.
    HouseAds ads;
    runtime.UseAds(ads);
    // A scale other than 1 shows two things: that the ad leaves it alone, and that the two seconds
    // are not counted in scaled time. The 2.1 seconds advanced below are only about 1.6 at this
    // scale, yet the close control must be there.
    Time::SetTimeScale(0.75f);
    ads.ShowInterstitial();
    // The focus is lost within the call itself, before another frame runs.
    EXPECT_EQ(events, std::vector<std::string>{"focus out"});
    EXPECT_FALSE(runtime.HasFocus());
    EXPECT_FALSE(ads.IsInterstitialReady()) << "one at a time";
    ASSERT_NE(ads.InterstitialCloseButton(), nullptr);
    driver.Advance(1.9);
    EXPECT_FALSE(ads.InterstitialCloseButton()->GetGameObject().ActiveInHierarchy());
    EXPECT_FALSE(TapReaches("AboveNative")) << "it covers the whole screen";
    // Together with the 1.9 seconds before, this passes the two-second mark.
    driver.Advance(0.2);
    EXPECT_TRUE(ads.InterstitialShowing()) << "it stays until closed";
    ASSERT_TRUE(driver.Press("AdInterClose")) << driver.LastError();
    driver.Frames(1);
    EXPECT_FALSE(ads.InterstitialShowing());
    // The closed interstitial keeps its object, switched off, and the second ShowInterstitial
    // below has to start its wait over with the close control hidden.
    EXPECT_FALSE(ads.InterstitialObject()->ActiveInHierarchy());
    EXPECT_EQ(events, (std::vector<std::string>{"focus out", "focus in"}));
    EXPECT_EQ(Time::TimeScale(), 0.75f) << "time-scaled motion is left alone";
    EXPECT_TRUE(TapReaches("AboveNative"));
    ads.ShowInterstitial();
    EXPECT_FALSE(ads.InterstitialCloseButton()->GetGameObject().ActiveInHierarchy())
        << "each one waits its two seconds";
    // The second interstitial is still open here. The runtime has to let go of `ads` before the
    // local object is destroyed.
    runtime.UseAds(runtime.ScriptedAdvertising());
}

TEST_F(HouseAdsTest, AScriptedInterstitialIsClosedOnTheNextFrame) {
    HouseAds& ads = runtime.Ads();
    ads.ShowInterstitial();
    EXPECT_TRUE(ads.InterstitialShowing());
    // The focus still goes out and comes back although nothing is drawn, so the game's reaction to
    // an interstitial is exercised in scripted runs too.
    EXPECT_EQ(ads.InterstitialObject(), nullptr) << "no picture in scripted play";
    driver.Frames(1);
    EXPECT_FALSE(ads.InterstitialShowing());
    EXPECT_EQ(events, (std::vector<std::string>{"focus out", "focus in"}));
}

TEST_F(HouseAdsTest, ClientEventsReachTheirListenersUntilUnregistered) {
    HouseAds& ads = runtime.Ads();
    EventRecorder recorder;
    for (int type = 1; type <= 5; ++type) ads.RegisterClientEventListener(type, &recorder);
    // If the second registration were stored, the list below would hold {1, "0"} twice.
    ads.RegisterClientEventListener(AdEvent::ShowBanner, &recorder);  // a second time: once
    ads.ShowBanner("0");
    ads.HideBanner();
    ads.HideBanner();  // nothing to hide: nothing raised
    ads.ShowInterstitial();
    ads.ShowBigNative();
    ads.HideBigNative();
    // Six calls give four events. The second HideBanner is silent, type 4 is not raised by any of
    // these calls, and only the banner's event carries an argument.
    const std::vector<std::pair<int, std::string>> heard{{1, "0"}, {2, ""}, {3, ""}, {5, ""}};
    EXPECT_EQ(recorder.heard, heard);
    // This frame closes the scripted interstitial, so the next ShowInterstitial is refused for
    // want of fill and not because one is already open.
    driver.Frames(1);

    ads.SetFill(AdFill::NoFill);
    ads.ShowInterstitial();
    ads.ShowBigNative();
    EXPECT_EQ(recorder.heard, heard) << "nothing shown, nothing raised";

    for (int type = 1; type <= 5; ++type) ads.UnregisterClientEventListener(type, &recorder);
    // One removal for each type brings the count to zero, even for the type that was registered
    // twice.
    EXPECT_EQ(ads.ClientEventListenerCount(), 0);
    ads.ShowBanner("0");
    EXPECT_EQ(recorder.heard, heard);
}

TEST_F(HouseAdsTest, AdsOutliveASceneLoadAndGoWithTheSceneAtARestart) {
    Scene& scene = runtime.GetScene();
    scene.RegisterScene(1, [](Scene& next) { next.CreateObject("NextScene"); });
    HouseAds& ads = runtime.Ads();
    ads.ShowBanner("0");
    // Kept to check that the load carries over the very same object and does not build a new one.
    // It is not used after RestartScene, which drops that object.
    GameObject* banner = ads.BannerObject();
    scene.LoadSceneNow(1);
    EXPECT_EQ(scene.FindByName("Canvas"), nullptr) << "the old scene is gone";
    EXPECT_EQ(ads.BannerObject(), banner);
    EXPECT_TRUE(banner->ActiveInHierarchy());
    EXPECT_EQ(scene.FindByName("AdBanner"), banner);

    // Unlike a scene load, a restart forgets the banner, and the next ShowBanner has to build a
    // new one.
    runtime.RestartScene();
    EXPECT_FALSE(ads.BannerShowing());
    EXPECT_EQ(ads.BannerObject(), nullptr);
    ads.ShowBanner("0");
    ASSERT_NE(ads.BannerObject(), nullptr);
    EXPECT_TRUE(ads.BannerObject()->ActiveInHierarchy());
}

TEST(HouseAdsScriptOptions, AdsSaysWhetherTheNetworkHasAdsToGive) {
    struct Case {
        std::vector<const char*> argv;
        AdFill fill;
    };
    // Fill is the default, and a value that is not known, such as "lots", falls back to it.
    const Case cases[] = {
        {{"lookabout"}, AdFill::Fill},
        {{"lookabout", "--ads", "nofill"}, AdFill::NoFill},
        {{"lookabout", "--ads", "fill"}, AdFill::Fill},
        {{"lookabout", "--ads", "lots"}, AdFill::Fill},
    };
    for (const Case& c : cases) {
        const ScriptOptions options =
            ScriptOptions::FromCommandLine(static_cast<int>(c.argv.size()), c.argv.data());
        Runtime run(options.Settings());
        EXPECT_EQ(run.ScriptedAdvertising().Fill(), c.fill) << c.argv.back();
        // Only the program name is left over. The option and its value are both taken out, even
        // when the value is not a known one.
        EXPECT_EQ(options.others.size(), 1u) << "its value is not passed on";
    }
}

TEST(HouseAdsScriptOptions, TheScriptsAdsLineTakesFillOrNofillOnly) {
    struct Case {
        const char* line;
        bool valid;
    };
    // A missing word, an unknown word and an extra word after a valid one are all refused.
    const Case cases[] = {
        {"ads fill", true},  {"ads nofill", true},    {"ads", false},
        {"ads some", false}, {"ads fill now", false},
    };
    for (const Case& c : cases) {
        ScriptCommand command;
        std::string error;
        EXPECT_EQ(ParseScriptLine(c.line, command, error), c.valid) << c.line << ": " << error;
        // The command is looked at only after a successful parse; for refused lines only the
        // result counts.
        if (c.valid) {
            EXPECT_EQ(command.op, ScriptOp::Ads) << c.line;
        }
    }
}

}  // namespace
}  // namespace engine
