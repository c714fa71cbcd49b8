// "ADTimeCheck" on the video buttons: the whole seconds left on each button after a paced
// reward (in the lobby always, on the hint and extra-time buttons only during a stage play),
// usable again on the first pass after the twenty seconds except where the stage play has used
// the help up, a rest longer than twenty seconds (the clock turned back) cut to twenty, and
// passes that allocate nothing once warm.
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ads/ADMobRewardAD.h"
#include "game/ui/UIManager.h"
#include "tests/game/support/GameFixture.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using engine::DateTime;
using engine::TimeSpan;

// The game scene with the video buttons the lobby and the stage play display carry: each a
// button with its label, the stage play ones with a video icon and a hidden countdown label.
class ADTimeCheckTest : public test::GameFixture {
protected:
    void SetUp() override {
        gm = &StartGame();
        ui = UIManager::Instance();
        ui->lobbyChargeEnergyButton = &MakeButton("ChargeEnergyButton");
        ui->lobbyChargeEnergyText = &MakeText("ChargeEnergyLabel", "AD", true);
        ui->peopleRewardADButton = &MakeButton("PeopleRewardADButton");
        ui->peopleADButtonText = &MakeText("PeopleADLabel", "AD", true);
        ui->hintADButton = &MakeButton("HintButton");
        ui->hintADIcon = &runtime.GetScene().CreateObject("HintADIcon");
        ui->hintADTimeText = &MakeText("HintADTime", "", false);
        ui->timeADButton = &MakeButton("TimeButton");
        ui->timeADIcon = &runtime.GetScene().CreateObject("TimeADIcon");
        ui->timeADTimeText = &MakeText("TimeADTime", "", false);
    }

    engine::Button& MakeButton(const char* name) {
        return runtime.GetScene().CreateObject(name).AddComponent<engine::Button>();
    }
    engine::Text& MakeText(const char* name, const char* text, bool shown) {
        engine::GameObject& object = runtime.GetScene().CreateObject(name);
        object.SetActive(shown);
        engine::Text& label = object.AddComponent<engine::Text>();
        label.SetText(text);
        return label;
    }

    // A pass right now with this much of the rest left.
    void PassWithSecondsLeft(double seconds) {
        ADMobRewardAD::nextADTime = DateTime::Now() + TimeSpan::FromSeconds(seconds);
        gm->ADTimeCheckPass();
    }

    GameManager* gm = nullptr;
    UIManager* ui = nullptr;
};

TEST_F(ADTimeCheckTest, TheLobbyButtonsShowTheWholeSecondsLeft) {
    struct Case {
        double secondsLeft;
        const char* label;
    };
    const Case cases[] = {{19.6, "0 : 19"}, {20.0, "0 : 20"}, {9.99, "0 : 09"}, {0.4, "0 : 00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.secondsLeft);
        PassWithSecondsLeft(c.secondsLeft);
        EXPECT_EQ(ui->lobbyChargeEnergyText->GetText(), c.label);
        EXPECT_EQ(ui->peopleADButtonText->GetText(), c.label);
        EXPECT_FALSE(ui->lobbyChargeEnergyButton->interactable);
        EXPECT_FALSE(ui->peopleRewardADButton->interactable);
        // No stage play shows: its buttons keep their video icons.
        EXPECT_TRUE(ui->hintADIcon->ActiveSelf());
        EXPECT_EQ(ui->hintADTimeText->GetText(), "");
        EXPECT_TRUE(ui->timeADButton->interactable);
    }
}

TEST_F(ADTimeCheckTest, DuringAStagePlayTheHintAndExtraTimeButtonsCountDownToo) {
    gm->_isStart = true;
    PassWithSecondsLeft(19.6);
    for (engine::Text* label : {ui->hintADTimeText, ui->timeADTimeText}) {
        EXPECT_TRUE(label->GetGameObject().ActiveSelf());
        EXPECT_EQ(label->GetText(), "0 : 19");
    }
    EXPECT_FALSE(ui->hintADIcon->ActiveSelf());
    EXPECT_FALSE(ui->timeADIcon->ActiveSelf());
    EXPECT_FALSE(ui->hintADButton->interactable);
    EXPECT_FALSE(ui->timeADButton->interactable);
}

TEST_F(ADTimeCheckTest, EveryButtonIsUsableAgainOnTheFirstPassAfterTheTwentySeconds) {
    gm->_isStart = true;
    ADMobRewardAD::RequestPacedRewardedVideo(RewardKind::Hint, *gm, "ShowHintADCoroutine",
                                             [] { return engine::Routine(); });
    driver.Frames(1);  // earned: twenty seconds of rest from now
    driver.Advance(19.0);
    EXPECT_FALSE(ui->lobbyChargeEnergyButton->interactable);
    EXPECT_FALSE(ui->hintADButton->interactable);
    driver.Advance(2.0);  // the twenty seconds are over and a pass has come
    EXPECT_TRUE(ui->lobbyChargeEnergyButton->interactable);
    EXPECT_TRUE(ui->peopleRewardADButton->interactable);
    EXPECT_EQ(ui->lobbyChargeEnergyText->GetText(), "AD");
    EXPECT_EQ(ui->peopleADButtonText->GetText(), "AD");
    EXPECT_TRUE(ui->hintADIcon->ActiveSelf());
    EXPECT_FALSE(ui->hintADTimeText->GetGameObject().ActiveSelf());
    EXPECT_TRUE(ui->hintADButton->interactable);
    EXPECT_TRUE(ui->timeADButton->interactable);
}

TEST_F(ADTimeCheckTest, HelpUsedUpStaysUnusableWhenTheRestIsOver) {
    struct Case {
        int hintCount;
        int timePlusCount;
        bool hintUsable;
        bool timeUsable;
    };
    // Two hints and one extra-time grant per stage play.
    const Case cases[] = {{2, 0, false, true}, {1, 1, true, false}, {0, 0, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hintCount << " hints, " << c.timePlusCount);
        gm->_isStart = true;
        gm->_hintCount = c.hintCount;
        gm->_timePlusCount = c.timePlusCount;
        PassWithSecondsLeft(5.0);
        PassWithSecondsLeft(-1.0);
        EXPECT_TRUE(ui->hintADIcon->ActiveSelf());
        EXPECT_TRUE(ui->timeADIcon->ActiveSelf());
        EXPECT_EQ(ui->hintADButton->interactable, c.hintUsable);
        EXPECT_EQ(ui->timeADButton->interactable, c.timeUsable);
    }
}

TEST_F(ADTimeCheckTest, AReadyLabelIsWrittenOnlyOnTheChangeToReady) {
    PassWithSecondsLeft(3.0);
    PassWithSecondsLeft(-1.0);
    ui->lobbyChargeEnergyText->SetText("changed since");
    PassWithSecondsLeft(-1.0);
    EXPECT_EQ(ui->lobbyChargeEnergyText->GetText(), "changed since");
}

TEST_F(ADTimeCheckTest, ARestLongerThanTwentySecondsIsCutToTwenty) {
    // The device clock was turned back by five minutes after a paced reward.
    PassWithSecondsLeft(320.0);
    EXPECT_EQ(ADMobRewardAD::nextADTime, DateTime::Now() + TimeSpan::FromSeconds(20));
    EXPECT_EQ(ui->lobbyChargeEnergyText->GetText(), "0 : 20");
    driver.Advance(21.0);
    EXPECT_TRUE(ui->lobbyChargeEnergyButton->interactable);
}

using ADTimeCheckWithoutButtons = test::GameFixture;

TEST_F(ADTimeCheckWithoutButtons, ThePassesGoOnQuietly) {
    GameManager& gm = StartGame();  // no video button is laid out
    gm._isStart = true;
    ADMobRewardAD::nextADTime = DateTime::Now() + TimeSpan::FromSeconds(1.5);
    driver.Advance(3.0);
    EXPECT_TRUE(gm.IsRoutineRunning("ADTimeCheck"));
}

TEST_F(ADTimeCheckTest, CountdownPassesAllocateNothingOnceWarm) {
    gm->_isStart = true;
    ADMobRewardAD::nextADTime = DateTime::Now() + TimeSpan::FromSeconds(20);
    driver.Advance(3.0);
    engine::test::AllocationCounter::Start();
    driver.Advance(10.0);
    engine::test::AllocationCounter::Stop();
    EXPECT_EQ(engine::test::AllocationCounter::Count(), 0);
    EXPECT_EQ(ui->hintADTimeText->GetText(), "0 : 07");
}

}  // namespace
}  // namespace game
