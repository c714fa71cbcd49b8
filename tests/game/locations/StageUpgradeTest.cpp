// Buying a location level on the real game scene: the purchase and what it saves at once, the
// camera's flight to the new prop and back, the reveal with its sound and sparkle, the texts and
// gauges, the energy refill, the last level opening the next location, a prop that replaces an
// earlier one, the level without a prop, and every refusal (a show running, a stage play, the
// camera on a neighbour, the new-neighbour card, too little gold, a level with no price).
//
// Prices are those of the balance table: location 0 costs 200 for level 1, 300 for level 2 and
// 1100 for level 10; location 3 costs 4200 for level 5.
#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/MemoryPreferenceStore.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/locations/Stage.h"
#include "game/locations/StageProp.h"
#include "game/sound/SoundManager.h"
#include "game/ui/LocationSlot.h"
#include "game/ui/UIManager.h"
#include "tests/game/support/GameFixture.h"
#include "tests/support/WarningLog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace game {
namespace {

class StageUpgrade : public test::GameFixture {
protected:
    // Opens the game on a store with this gold and location 0 at this level, past its first
    // frame.
    GameManager& Open(int gold, int level = 0) {
        Store().SetInt("Gold", gold);
        Store().SetInt("StageLevel0", level);
        GameManager& gm = StartGame();
        driver.Frames(1);
        return gm;
    }

    static UIManager& Ui() { return *UIManager::Instance(); }

    static bool PropShown(const GameManager& gm, int location, int prop) {
        return gm.stages[location]->levelProp[prop]->GetGameObject().ActiveInHierarchy();
    }

    static std::string TextOf(const engine::Text* text) {
        return text ? std::string(text->GetText()) : std::string("<no text>");
    }

    bool EndButtonShows() const {
        const engine::GameObject* button = Ui().lobbyStageLevelUpCompleteButton;
        return button && button->ActiveInHierarchy();
    }

    int TimesPlayed(const engine::AudioClip* clip) {
        int count = 0;
        for (const auto& played : runtime.SilentAudio().PlayedClips())
            if (clip && played.clipName == clip->Name()) ++count;
        return count;
    }

    // Presses the upgrade button and runs the whole show through the end button and the way
    // back.
    void BuyAndWatch() {
        ASSERT_TRUE(driver.Press("stageLevelUpButton")) << driver.LastError();
        driver.Advance(2.0);
        ASSERT_TRUE(driver.Press("lobbyStageLevelUpCompleteButton")) << driver.LastError();
        driver.Advance(1.0);
    }
};

TEST_F(StageUpgrade, TheFirstLevelSpendsTheGoldAndRevealsTheFirstProp) {
    GameManager& gm = Open(200);
    const engine::AudioClip* button = SoundManager::Instance()->buttonFX;
    const engine::AudioClip* upgrade = SoundManager::Instance()->upgradeFX;
    ASSERT_TRUE(gm.stages[0]->basicGround->ActiveSelf());

    ASSERT_TRUE(driver.Press("stageLevelUpButton")) << driver.LastError();
    EXPECT_TRUE(gm._isUpgrade);
    EXPECT_EQ(gm.Gold(), 0);
    EXPECT_EQ(TimesPlayed(button), 1);
    EXPECT_EQ(TimesPlayed(upgrade), 0);

    driver.Advance(0.6);
    EXPECT_EQ(TimesPlayed(upgrade), 1);
    EXPECT_FALSE(gm.stages[0]->basicGround->ActiveSelf());
    EXPECT_TRUE(PropShown(gm, 0, 0));
    EXPECT_FALSE(PropShown(gm, 0, 1));
    EXPECT_EQ(TextOf(Ui().lobbyStageUpgradePriceText), "300");
    EXPECT_EQ(TextOf(Ui().lobbyStageLevelText), "等级 1");
    EXPECT_EQ(TextOf(Ui().lobbyStageInfoLevelText), "等级 1");
    EXPECT_EQ(gm.StageLevel()[0], 1);

    driver.Advance(1.2);
    EXPECT_FLOAT_EQ(Ui().lobbyStageLevelGauge->Value(), 1.0f);
    EXPECT_FLOAT_EQ(Ui().lobbyStageInfoLevelGauge->Value(), 1.0f);
}

TEST_F(StageUpgrade, TheCameraFliesToTheProp) {
    GameManager& gm = Open(200);
    driver.Advance(3.5);  // past the welcome banner, which holds the start button back
    const glm::vec3 lobbyPosition = gm.mainCamTransform->Position();
    const glm::vec3 lobbyAngles = gm.mainCamTransform->EulerAngles();
    const float lobbyFOV = gm.mainCam->fieldOfView;
    const StageProp& prop = *gm.stages[0]->levelProp[0];
    // The lobby camera looks straight along the town's z axis, so the offset needs no turn.
    ASSERT_NEAR(lobbyAngles.y, 0.0f, 1e-3f);

    ASSERT_TRUE(driver.Press("stageLevelUpButton")) << driver.LastError();
    EXPECT_FALSE(Ui().gamePlayButton->ActiveSelf()) << "no stage play starts during the show";
    EXPECT_FALSE(gm._cameraControlEnable);
    driver.Advance(0.25);
    EXPECT_FALSE(PropShown(gm, 0, 0)) << "the prop waits for the camera";

    driver.Advance(0.35);
    const glm::vec3 goal = prop.propPosition + prop.cameraOffset;
    EXPECT_NEAR(glm::distance(gm.mainCamTransform->Position(), goal), 0.0f, 1e-3f);
    EXPECT_NEAR(gm.mainCam->fieldOfView, prop.cameraFOV, 1e-3f);
    const engine::GameObject& sparkle = gm.upgradeParticle->GetGameObject();
    EXPECT_TRUE(sparkle.ActiveSelf());
    EXPECT_NEAR(glm::distance(sparkle.GetTransform().Position(), prop.propPosition), 0.0f, 1e-3f);
    EXPECT_GT(gm.upgradeParticle->ParticleCount(), 0);

    EXPECT_FALSE(EndButtonShows()) << "the end button waits a second after the reveal";
    driver.Advance(1.0);
    ASSERT_TRUE(EndButtonShows());
    EXPECT_FALSE(driver.Press("gamePlayButton"));

    ASSERT_TRUE(driver.Press("lobbyStageLevelUpCompleteButton")) << driver.LastError();
    EXPECT_FALSE(EndButtonShows());
    EXPECT_TRUE(gm._isUpgrade) << "the show lasts until the camera is back";
    driver.Advance(0.6);
    EXPECT_NEAR(glm::distance(gm.mainCamTransform->Position(), lobbyPosition), 0.0f, 1e-3f);
    EXPECT_NEAR(gm.mainCam->fieldOfView, lobbyFOV, 1e-3f);
    EXPECT_FALSE(sparkle.ActiveSelf());
    EXPECT_FALSE(gm._isUpgrade);
    EXPECT_TRUE(gm._cameraControlEnable);
    EXPECT_TRUE(Ui().gamePlayButton->ActiveSelf());
    EXPECT_TRUE(PropShown(gm, 0, 0));
}

TEST_F(StageUpgrade, EverythingBoughtIsSavedAtThePress) {
    Store().SetInt("Energy", 3);
    GameManager& gm = Open(1100, 9);
    ASSERT_EQ(gm.ClearStage(), -1);
    ASSERT_TRUE(driver.Press("stageLevelUpButton")) << driver.LastError();
    // Saved before the camera has moved a frame: a game closed now keeps all of it.
    EXPECT_EQ(Store().GetInt("Gold"), 0);
    EXPECT_EQ(Store().GetInt("StageLevel0"), 10);
    EXPECT_EQ(Store().GetInt("ClearStage"), 0);
    EXPECT_EQ(Store().GetInt("Energy"), 10);
}

TEST_F(StageUpgrade, APurchaseFillsEnergyUpAtOnce) {
    Store().SetInt("Energy", 3);
    // The next point is ten minutes away, so none comes by the clock meanwhile.
    const engine::DateTime nextPoint = engine::DateTime::Now() + engine::TimeSpan::FromMinutes(10);
    Store().SetString("LastEnergyTime", nextPoint.ToString());
    GameManager& gm = Open(200);
    ASSERT_EQ(gm.Energy(), 3);
    ASSERT_TRUE(driver.Press("stageLevelUpButton")) << driver.LastError();
    EXPECT_EQ(gm.Energy(), 10);
    EXPECT_EQ(TextOf(Ui().lobbyEnergyText), "10 / 10");
    EXPECT_EQ(gm.LastEnergyTime(), engine::DateTime::Now());
}

TEST_F(StageUpgrade, TheLastLevelCompletesTheTownAndOpensTheNext) {
    GameManager& gm = Open(1100, 9);
    const LocationSlot& next = *Ui().LocationSlotList()[1];
    ASSERT_FALSE(next.locationVisitButton->GetGameObject().ActiveSelf());
    // Nothing finished yet: ten slots; four arrivals by level 9 (levels 2, 4, 6 and 8).
    ASSERT_EQ(Ui().PeopleSlotList().size(), 10u);
    ASSERT_EQ(gm.peopleCount, 54);

    ASSERT_TRUE(driver.Press("stageLevelUpButton")) << driver.LastError();
    EXPECT_EQ(gm.ClearStage(), 0);
    driver.Advance(0.6);
    EXPECT_EQ(TextOf(Ui().lobbyStageUpgradePriceText), "MAX");
    EXPECT_TRUE(PropShown(gm, 0, 9));
    driver.Advance(1.2);
    EXPECT_TRUE(next.locationVisitButton->GetGameObject().ActiveSelf());
    EXPECT_EQ(Ui().lobbyStageLevelGaugeImage->sprite, Ui().lobbyStageLevelGaugeSprites[1]);
    EXPECT_EQ(Ui().lobbyStageInfoLevelGaugeImage->sprite, Ui().lobbyStageLevelGaugeSprites[1]);

    ASSERT_TRUE(driver.Press("lobbyStageLevelUpCompleteButton")) << driver.LastError();
    driver.Advance(1.0);
    // Level 10 is a multiple of the two levels between arrivals: a new neighbour comes, and the
    // tutorial waits for the neighbour's card to close.
    EXPECT_FALSE(gm.isLocationTutorial);
    EXPECT_FALSE(gm._isUpgrade);
    EXPECT_EQ(Ui().PeopleSlotList().size(), 12u) << "a finished town adds two neighbour slots";
    EXPECT_EQ(gm.peopleCount, 55);
    EXPECT_TRUE(Ui()._newPeoplePopupObject->ActiveSelf()) << "the new neighbour's card";
    gm.SetGold(5000);
    gm.StageLevelUp();
    EXPECT_FALSE(gm._isUpgrade) << "nothing is left to buy";
    EXPECT_EQ(gm.Gold(), 5000);
}

// Every second level brings a neighbour, with its card once the show is over; the others none.
TEST_F(StageUpgrade, EveryOtherLevelBringsANewNeighbour) {
    GameManager& gm = Open(100000, 1);
    ASSERT_EQ(gm.peopleCount, 50);
    BuyAndWatch();  // to level 2
    EXPECT_EQ(gm.peopleCount, 51);
    EXPECT_TRUE(Ui()._newPeoplePopupObject->ActiveSelf());
    EXPECT_TRUE(gm.people[50]->GetGameObject().ActiveSelf()) << "the 51st neighbour is in town";
    ASSERT_TRUE(driver.Press("newPeopleCloseButton")) << driver.LastError();
    driver.Advance(1.0);
    ASSERT_FALSE(Ui()._newPeoplePopupObject->ActiveSelf());
    BuyAndWatch();  // to level 3
    EXPECT_EQ(gm.peopleCount, 51);
    EXPECT_FALSE(Ui()._newPeoplePopupObject->ActiveSelf());
    EXPECT_EQ(gm.StageLevel()[0], 3);
}

TEST_F(StageUpgrade, TheLastLevelWithoutANewNeighbourOpensTheLocationTutorial) {
    Store().SetInt("Gold", 1100);
    Store().SetInt("StageLevel0", 9);
    GameManager& gm = StartGame();
    gm.plusPeopleStep = 3;  // 10 is no multiple of 3
    driver.Frames(1);
    BuyAndWatch();
    EXPECT_TRUE(gm.isLocationTutorial);
    EXPECT_TRUE(Ui().tutorialBackground->ActiveSelf());
}

TEST_F(StageUpgrade, ARevealedPropHidesThePropItReplaces) {
    Store().SetInt("ClearStage", 2);
    for (int s = 0; s < 3; ++s) Store().SetInt(fmt::format("StageLevel{}", s), 10);
    Store().SetInt("StageLevel3", 4);
    Store().SetInt("SelectedStage", 3);
    Store().SetInt("Gold", 4200);
    GameManager& gm = StartGame();
    driver.Frames(1);
    ASSERT_TRUE(PropShown(gm, 3, 1));
    ASSERT_TRUE(driver.Press("stageLevelUpButton")) << driver.LastError();
    driver.Advance(0.6);
    EXPECT_TRUE(PropShown(gm, 3, 4));
    EXPECT_FALSE(PropShown(gm, 3, 1));
    EXPECT_EQ(gm.Gold(), 0);
}

TEST_F(StageUpgrade, ASecondPurchaseWaitsForTheShowToEnd) {
    GameManager& gm = Open(500);
    ASSERT_TRUE(driver.Press("stageLevelUpButton")) << driver.LastError();
    ASSERT_EQ(gm.Gold(), 300);
    // During the flight, then while the gauges fill.
    for (const double wait : {0.2, 0.8}) {
        driver.Advance(wait);
        driver.Press("stageLevelUpButton");
        EXPECT_EQ(gm.Gold(), 300) << "after " << wait << " s more";
        EXPECT_EQ(gm.StageLevel()[0], 1) << "after " << wait << " s more";
    }
    driver.Advance(1.0);
    ASSERT_TRUE(driver.Press("lobbyStageLevelUpCompleteButton")) << driver.LastError();
    driver.Press("stageLevelUpButton");  // on the way back
    EXPECT_EQ(gm.Gold(), 300);
    driver.Advance(0.6);
    ASSERT_TRUE(driver.Press("stageLevelUpButton")) << driver.LastError();
    EXPECT_EQ(gm.Gold(), 0);
    EXPECT_EQ(gm.StageLevel()[0], 2);
}

// One thing that holds the lobby, how to make it hold and how to let go.
struct Hold {
    const char* what;
    std::function<void(GameManager&, UIManager&)> set;
    std::function<void(GameManager&, UIManager&)> release;
};

void PrintTo(const Hold& hold, std::ostream* out) {
    *out << hold.what;
}

class StageUpgradeRefusal : public StageUpgrade, public ::testing::WithParamInterface<Hold> {};

TEST_P(StageUpgradeRefusal, LeavesEverythingAsItWasUntilReleased) {
    GameManager& gm = Open(200);
    const engine::AudioClip* click = SoundManager::Instance()->buttonFX;
    GetParam().set(gm, Ui());
    const int gold = gm.Gold();
    gm.StageLevelUp();
    driver.Advance(1.0);
    EXPECT_EQ(gm.Gold(), gold);
    EXPECT_EQ(Store().GetInt("Gold"), gold);
    EXPECT_EQ(gm.StageLevel()[0], 0);
    EXPECT_FALSE(PropShown(gm, 0, 0));
    EXPECT_EQ(TimesPlayed(click), 0) << "a refused press makes no sound";

    GetParam().release(gm, Ui());
    driver.Advance(1.0);
    gm.StageLevelUp();
    EXPECT_EQ(gm.StageLevel()[0], 1) << "once released the same press buys";
    EXPECT_EQ(gm.Gold(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Holds, StageUpgradeRefusal,
    ::testing::Values(
        Hold{"AShowRuns", [](GameManager& gm, UIManager&) { gm._isUpgrade = true; },
             [](GameManager& gm, UIManager&) { gm._isUpgrade = false; }},
        Hold{"AStagePlayRuns", [](GameManager& gm, UIManager&) { gm._isStart = true; },
             [](GameManager& gm, UIManager&) { gm._isStart = false; }},
        Hold{"TheCameraFollowsANeighbour",
             [](GameManager& gm, UIManager&) {
                 gm.mainCamTargetTransform = &gm.people[0]->GetTransform();
             },
             [](GameManager& gm, UIManager&) { gm.mainCamTargetTransform = nullptr; }},
        Hold{"TheCameraIsOnItsWayBack",
             [](GameManager& gm, UIManager&) { gm._mainCameraTargeting = true; },
             [](GameManager& gm, UIManager&) { gm._mainCameraTargeting = false; }},
        Hold{"TheNewNeighbourCardIsOpen",
             [](GameManager&, UIManager& ui) { ui._newPeoplePopupObject->SetActive(true); },
             [](GameManager&, UIManager& ui) { ui._newPeoplePopupObject->SetActive(false); }},
        Hold{"OneGoldIsMissing", [](GameManager& gm, UIManager&) { gm.SetGold(199); },
             [](GameManager& gm, UIManager&) { gm.SetGold(200); }}),
    [](const ::testing::TestParamInfo<Hold>& info) { return std::string(info.param.what); });

TEST_F(StageUpgrade, TheCameraFlyingBackFromANeighbourHoldsThePurchase) {
    GameManager& gm = Open(200);
    driver.Advance(3.5);
    const glm::vec3 lobbyPosition = gm.mainCamTransform->Position();
    gm.mainCamTargetTransform = &gm.people[0]->GetTransform();
    driver.Advance(1.0);
    gm.mainCamTargetTransform = nullptr;
    driver.Frames(2);
    ASSERT_FALSE(gm._mainCameraTargeting) << "the camera is on its way back";
    gm.StageLevelUp();
    EXPECT_EQ(gm.Gold(), 200);

    driver.Advance(0.6);
    ASSERT_TRUE(driver.Press("stageLevelUpButton")) << driver.LastError();
    EXPECT_EQ(gm.Gold(), 0);
    driver.Advance(2.0);
    ASSERT_TRUE(driver.Press("lobbyStageLevelUpCompleteButton")) << driver.LastError();
    driver.Advance(0.6);
    EXPECT_NEAR(glm::distance(gm.mainCamTransform->Position(), lobbyPosition), 0.0f, 1e-3f);
}

TEST_F(StageUpgrade, ALevelThePriceTableHasNoPriceForIsNotSold) {
    GameManager& gm = Open(100000, 10);
    ASSERT_EQ(gm.StageLevel()[0], 10);
    gm.stages[0]->maxLevel = 12;  // a town with more levels than the table has prices
    const engine::test::WarningLog log;
    gm.StageLevelUp();
    driver.Advance(2.0);
    EXPECT_EQ(gm.Gold(), 100000);
    EXPECT_EQ(gm.StageLevel()[0], 10);
    EXPECT_FALSE(gm._isUpgrade);
    EXPECT_TRUE(log.Mentions("no price for level 11"));
}

// A store whose all-or-nothing writes fail (a full disk): nothing of such a write is kept.
class BatchRefusingStore : public engine::MemoryPreferenceStore {
protected:
    bool CommitBatch(std::span<const Change>) override { return false; }
};

TEST_F(StageUpgrade, APurchaseThatCannotBeSavedIsNotMade) {
    BatchRefusingStore store;
    store.SetInt("Gold", 200);
    store.SetInt("Energy", 3);
    const engine::DateTime nextPoint = engine::DateTime::Now() + engine::TimeSpan::FromMinutes(10);
    store.SetString("LastEnergyTime", nextPoint.ToString());
    engine::Prefs::SetCurrent(&store);
    struct PutBack {
        engine::PreferenceStore& previous;
        ~PutBack() { engine::Prefs::SetCurrent(&previous); }
    } putBack{runtime.Prefs()};
    GameManager& gm = StartGame();
    driver.Frames(1);
    const engine::test::WarningLog log;
    gm.StageLevelUp();
    driver.Advance(1.0);
    EXPECT_FALSE(gm._isUpgrade);
    EXPECT_EQ(gm.Gold(), 200);
    EXPECT_EQ(gm.StageLevel()[0], 0);
    EXPECT_EQ(gm.Energy(), 3);
    EXPECT_FALSE(PropShown(gm, 0, 0));
    EXPECT_TRUE(log.Mentions("could not be saved"));
}

class StageUpgradeWithoutProp : public StageUpgrade {
protected:
    // Location 0 at this level with every prop taken away.
    GameManager& OpenBare(int gold, int level) {
        GameManager& gm = Open(gold, level);
        for (StageProp* prop : gm.stages[0]->levelProp) prop->GetGameObject().SetActive(false);
        gm.stages[0]->levelProp.clear();
        return gm;
    }
};

TEST_F(StageUpgradeWithoutProp, FillsTheGaugesWithoutFlyingAndEndsByItself) {
    GameManager& gm = OpenBare(200, 0);
    const glm::vec3 lobbyPosition = gm.mainCamTransform->Position();
    ASSERT_TRUE(driver.Press("stageLevelUpButton")) << driver.LastError();
    EXPECT_EQ(gm.Gold(), 0);
    EXPECT_TRUE(gm._isUpgrade);
    EXPECT_EQ(TextOf(Ui().lobbyStageLevelText), "等级 1");
    driver.Advance(1.1);
    EXPECT_FALSE(gm._isUpgrade);
    EXPECT_FALSE(EndButtonShows());
    EXPECT_FLOAT_EQ(Ui().lobbyStageLevelGauge->Value(), 1.0f);
    EXPECT_NEAR(glm::distance(gm.mainCamTransform->Position(), lobbyPosition), 0.0f, 1e-3f);
}

TEST_F(StageUpgradeWithoutProp, EndsEvenWhenTheLobbyHasNoGauges) {
    GameManager& gm = OpenBare(200, 0);
    Ui().lobbyStageLevelGauge = nullptr;
    Ui().lobbyStageInfoLevelGauge = nullptr;
    gm.StageLevelUp();
    ASSERT_TRUE(gm._isUpgrade);
    driver.Advance(1.1);
    EXPECT_FALSE(gm._isUpgrade);
}

TEST_F(StageUpgradeWithoutProp, TheLastLevelStillCompletesTheTown) {
    GameManager& gm = OpenBare(1100, 9);
    gm.StageLevelUp();
    EXPECT_EQ(gm.ClearStage(), 0);
    EXPECT_EQ(Store().GetInt("ClearStage"), 0);
    driver.Advance(1.1);
    EXPECT_EQ(TextOf(Ui().lobbyStageUpgradePriceText), "MAX");
    EXPECT_TRUE(Ui().LocationSlotList()[1]->locationVisitButton->GetGameObject().ActiveSelf());
}

}  // namespace
}  // namespace game
