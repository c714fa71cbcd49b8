// The ad placements on a popup of their own: what each asks for, in order, when its popup opens
// and closes; the 2-second interstitial of ShowBigNativeAds3 only for a popup left open that
// long; nothing visible and no fault when the network has nothing to give; and nothing asked
// for while the scene that holds the popup is taken down (a scene load or a restart).
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/GameDriver.h"
#include "engine/platform/Runtime.h"
#include "engine/platform/publisher/HouseAds.h"
#include "engine/time/Time.h"
#include "game/ads/AdPlacements.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace game {
namespace {

// What the SDK was asked, from a point of its log on: "request" or "request-" when it showed
// nothing (no ad to give, nothing to hide).
std::vector<std::string> Asked(const engine::HouseAds& ads, std::size_t from) {
    std::vector<std::string> asked;
    const auto& log = ads.Log();
    for (std::size_t i = from; i < log.size(); ++i)
        asked.push_back(std::string(engine::AdRequestName(log[i].request)) +
                        (log[i].shown ? "" : "-"));
    return asked;
}

class AdPlacementsTest : public ::testing::Test {
protected:
    AdPlacementsTest() : driver(runtime) {}

    // A scene with one hidden popup carrying the placement T, the banner up as the game has it.
    template <class T>
    engine::GameObject& PopupWith() {
        engine::Scene& scene = runtime.GetScene();
        engine::GameObject& popup = scene.CreateObject("Popup");
        popup.AddComponent<T>();
        popup.SetActive(false);
        scene.Awaken();
        driver.Frames(1);
        runtime.Ads().ShowBanner("0");
        return popup;
    }

    std::vector<std::string> Open(engine::GameObject& popup) {
        const std::size_t from = runtime.Ads().Log().size();
        popup.SetActive(true);
        return Asked(runtime.Ads(), from);
    }

    std::vector<std::string> Close(engine::GameObject& popup) {
        const std::size_t from = runtime.Ads().Log().size();
        popup.SetActive(false);
        return Asked(runtime.Ads(), from);
    }

    engine::Runtime runtime;
    engine::GameDriver driver;
};

using List = std::vector<std::string>;

TEST_F(AdPlacementsTest, ShowBannerAdsBannerOnOpenInterstitialOnClose) {
    engine::GameObject& popup = PopupWith<ShowBannerAds>();
    EXPECT_EQ(Open(popup), List{"banner"});
    EXPECT_EQ(Close(popup), List{"interstitial"});
}

TEST_F(AdPlacementsTest, OnlyShowBigNativeSwapsTheBannerForTheNativeWhileOpen) {
    engine::GameObject& popup = PopupWith<OnlyShowBigNative>();
    EXPECT_EQ(Open(popup), (List{"hideBanner", "bigNative"}));
    EXPECT_TRUE(runtime.Ads().BigNativeShowing());
    EXPECT_FALSE(runtime.Ads().BannerShowing());
    EXPECT_EQ(Close(popup), (List{"hideBigNative", "banner"}));
    EXPECT_FALSE(runtime.Ads().BigNativeShowing());
    EXPECT_TRUE(runtime.Ads().BannerShowing());
}

TEST_F(AdPlacementsTest, ShowBigNativeAdsOnCloseAsksForAnInterstitialAndThenTheBanner) {
    engine::GameObject& popup = PopupWith<ShowBigNativeAds>();
    EXPECT_EQ(Open(popup), (List{"hideBanner", "bigNative"}));
    EXPECT_EQ(Close(popup), (List{"hideBigNative", "interstitial", "banner"}));
}

TEST_F(AdPlacementsTest, ShowBigNativeAds2AsksForAnInterstitialOnOpenAndOnClose) {
    engine::GameObject& popup = PopupWith<ShowBigNativeAds2>();
    EXPECT_EQ(Open(popup), (List{"hideBanner", "bigNative", "interstitial"}));
    driver.Frames(1);  // the scripted interstitial is closed, so the next one is ready
    EXPECT_EQ(Close(popup), (List{"hideBigNative", "banner", "interstitial"}));
}

TEST_F(AdPlacementsTest, ShowBigNativeAds3AsksForAnInterstitialOnlyAfterTwoSecondsOpen) {
    struct Case {
        double openSeconds;
        List whileOpen;  // after the opening's own requests
        List onClose;
    };
    const Case cases[] = {
        {1.0, {}, {"hideBigNative", "banner"}},
        {1.9, {}, {"hideBigNative", "banner"}},
        {3.0, {"interstitial"}, {"hideBigNative", "banner"}},
    };
    engine::GameObject& popup = PopupWith<ShowBigNativeAds3>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.openSeconds);
        const double openedAt = engine::Time::TimeSinceStart();
        EXPECT_EQ(Open(popup), (List{"hideBanner", "bigNative"}));
        const std::size_t from = runtime.Ads().Log().size();
        driver.Advance(c.openSeconds);
        EXPECT_EQ(Asked(runtime.Ads(), from), c.whileOpen);
        if (!c.whileOpen.empty()) {
            const double askedAfter = runtime.Ads().Log()[from].at - openedAt;
            EXPECT_NEAR(askedAfter, 2.0, 1.0 / 60.0 + 1e-6);
        }
        EXPECT_EQ(Close(popup), c.onClose);
        driver.Advance(3.0);
        EXPECT_FALSE(runtime.Ads().InterstitialShowing()) << "the closed popup's wait is over";
        EXPECT_EQ(Asked(runtime.Ads(), from).size(), c.whileOpen.size() + c.onClose.size());
    }
}

TEST_F(AdPlacementsTest, WithNothingToGiveThePlacementsShowNothingAndTheGameGoesOn) {
    runtime.ScriptedAdvertising().SetFill(engine::AdFill::NoFill);
    engine::GameObject& popup = PopupWith<ShowBigNativeAds2>();
    EXPECT_EQ(Open(popup), (List{"hideBanner", "bigNative-", "interstitial-"}));
    EXPECT_FALSE(runtime.Ads().BigNativeShowing());
    EXPECT_EQ(runtime.Ads().BigNativeObject(), nullptr) << "nothing was drawn";
    EXPECT_FALSE(runtime.Ads().InterstitialShowing());
    EXPECT_TRUE(runtime.HasFocus());
    driver.Frames(10);
    EXPECT_EQ(Close(popup), (List{"hideBigNative-", "banner", "interstitial-"}));
    EXPECT_TRUE(runtime.Ads().BannerShowing()) << "a banner is always there to show";
}

TEST_F(AdPlacementsTest, NothingIsAskedForWhileTheSceneIsTakenDown) {
    struct Case {
        const char* how;
        bool load;  // a scene load, else a restart
    };
    for (const Case c : {Case{"scene load", true}, Case{"restart", false}}) {
        SCOPED_TRACE(c.how);
        engine::Scene& scene = runtime.GetScene();
        scene.RegisterScene(1, [](engine::Scene& next) { next.CreateObject("Next"); });
        engine::GameObject& open = PopupWith<ShowBigNativeAds>();
        engine::GameObject& another = scene.CreateObject("Another");
        another.AddComponent<ShowBannerAds>();
        Open(open);
        driver.Frames(1);
        const std::size_t from = runtime.Ads().Log().size();
        if (c.load)
            scene.LoadSceneNow(1);
        else
            runtime.RestartScene();
        EXPECT_EQ(Asked(runtime.Ads(), from), List{}) << "no placement spoke on the way out";
        runtime.RestartScene();
    }
}

}  // namespace
}  // namespace game
