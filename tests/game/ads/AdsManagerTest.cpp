// The ads manager and the client-event listener: the banner on the manager's first frame and the
// age notice gone three seconds later; one manager kept across scene loads, a later scene's own
// destroying itself before its first frame while what is bound through the instance reaches the
// one that lives; the banner poll; the placeholders of the client events, registered from the
// listener's first frame until it is destroyed.
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/publisher/HouseAds.h"
#include "engine/platform/publisher/RewardedVideo.h"
#include "engine/ui/CanvasGroup.h"
#include "game/ads/ADManager.h"
#include "game/ads/AdsManager.h"
#include "game/ui/UIManager.h"
#include "tests/game/support/GameFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace game::test {
namespace {

int CountOf(const engine::HouseAds& ads, engine::AdRequest request, std::size_t from = 0) {
    int count = 0;
    for (std::size_t i = from; i < ads.Log().size(); ++i)
        if (ads.Log()[i].request == request) ++count;
    return count;
}

// A scene holding only a manager and its age notice.
class AdsManagerAloneTest : public ::testing::Test {
protected:
    AdsManagerAloneTest() : driver(runtime) {
        engine::Scene& scene = runtime.GetScene();
        engine::GameObject& object = scene.CreateObject("AdsManager");
        manager = &object.AddComponent<AdsManager>();
        manager->ageTip = &scene.CreateObject("ageTip", &object.GetTransform());
        scene.Awaken();
    }

    engine::Runtime runtime;
    engine::GameDriver driver;
    AdsManager* manager = nullptr;
};

TEST_F(AdsManagerAloneTest, TheBannerComesOnTheFirstFrameAndTheAgeNoticeGoesAfterThreeSeconds) {
    const engine::HouseAds& ads = runtime.Ads();
    EXPECT_TRUE(ads.Log().empty()) << "nothing before the first frame";
    EXPECT_EQ(AdsManager::instance, manager);
    driver.Frames(1);
    ASSERT_EQ(ads.Log().size(), 1u);
    EXPECT_EQ(ads.Log()[0].request, engine::AdRequest::ShowBanner);
    EXPECT_TRUE(ads.BannerShowing());
    driver.Advance(2.9);
    EXPECT_TRUE(manager->ageTip->ActiveSelf());
    driver.Advance(0.15);
    EXPECT_FALSE(manager->ageTip->ActiveSelf());
    EXPECT_EQ(ads.Log().size(), 1u) << "the notice asks for nothing";
}

TEST_F(AdsManagerAloneTest, ThePollKeepsTheBannerUpEveryEightSecondsUntilStopped) {
    const engine::HouseAds& ads = runtime.Ads();
    driver.Frames(1);
    const std::size_t from = ads.Log().size();
    manager->StartPoll();
    EXPECT_TRUE(manager->canShow);
    EXPECT_EQ(CountOf(ads, engine::AdRequest::ShowBanner, from), 1) << "at once";
    driver.Advance(7.9);
    EXPECT_EQ(CountOf(ads, engine::AdRequest::ShowBanner, from), 1);
    EXPECT_EQ(manager->waitTime, 7);
    driver.Advance(0.2);
    EXPECT_EQ(CountOf(ads, engine::AdRequest::ShowBanner, from), 2) << "the eighth step";
    EXPECT_EQ(manager->waitTime, 0);
    manager->StartPoll();  // a second start makes no second poll
    driver.Advance(8.1);
    EXPECT_EQ(CountOf(ads, engine::AdRequest::ShowBanner, from), 4);

    driver.Advance(3.0);
    manager->StopPoll();
    EXPECT_FALSE(manager->canShow);
    EXPECT_EQ(manager->waitTime, 0);
    EXPECT_FALSE(ads.BannerShowing());
    driver.Advance(20.0);
    EXPECT_EQ(CountOf(ads, engine::AdRequest::ShowBanner, from), 4) << "the poll has ended";
    EXPECT_FALSE(ads.BannerShowing());
}

class AdsInTheGameTest : public GameFixture {};

TEST_F(AdsInTheGameTest, ALaterScenesManagerDestroysItselfAndBindingsReachTheSurvivor) {
    StartGame();
    driver.Frames(2);
    AdsManager* first = AdsManager::instance;
    ASSERT_NE(first, nullptr);
    const std::function<void()> startPoll = AdsManager::Bound(&AdsManager::StartPoll);
    const engine::HouseAds& ads = runtime.Ads();
    const std::size_t from = ads.Log().size();

    StartGame();  // the game scene again: it brings its own manager
    driver.Frames(2);
    std::vector<AdsManager*> managers;
    runtime.GetScene().FindObjectsOfType(managers, true);
    EXPECT_EQ(managers, std::vector<AdsManager*>{first});
    EXPECT_EQ(AdsManager::instance, first);
    ASSERT_NE(first->ageTip, nullptr);
    EXPECT_FALSE(first->ageTip->IsDestroyed()) << "the notice goes where the manager goes";
    // The new lobby asks for the banner once; a started duplicate would have asked again.
    EXPECT_EQ(CountOf(ads, engine::AdRequest::ShowBanner, from), 1);

    startPoll();
    EXPECT_TRUE(first->canShow);
    // The new scene's lobby reaches the survivor too: leaving it stops the poll.
    UIManager* ui = UIManager::Instance();
    ASSERT_NE(ui, nullptr);
    ui->_lobbyCanvas->GetGameObject().SetActive(false);
    EXPECT_FALSE(first->canShow);
    EXPECT_FALSE(ads.BannerShowing());
}

TEST_F(AdsInTheGameTest, TheListenerShowsAPlaceholderPerEventAndLetsGoWhenDestroyed) {
    engine::HouseAds& ads = runtime.Ads();
    StartGame();
    EXPECT_EQ(ads.ClientEventListenerCount(), 0) << "registered from its first frame";
    driver.Frames(1);
    EXPECT_EQ(ads.ClientEventListenerCount(), 5);
    ADManager* manager = runtime.GetScene().FindObjectOfType<ADManager>();
    ASSERT_NE(manager, nullptr);
    const auto shown = [manager] {
        return std::vector<bool>{manager->banner->ActiveSelf(), manager->inter->ActiveSelf(),
                                 manager->video->ActiveSelf(), manager->bigNative->ActiveSelf()};
    };
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false, false})) << "the start's banner";
    ads.HideBanner();
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, false, false}));
    ads.ShowInterstitial();
    ads.ShowBigNative();
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, false, true}));
    engine::RewardedVideo::Current()->Show();  // the SDK's video raises show-video
    manager->OnClientEvent(9, {});             // a type it does not know
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, true, true}));
    ads.HideBigNative();
    driver.Frames(1);
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, true, true})) << "nothing hides them";

    runtime.RestartScene();
    EXPECT_EQ(ads.ClientEventListenerCount(), 0);
}

}  // namespace
}  // namespace game::test
