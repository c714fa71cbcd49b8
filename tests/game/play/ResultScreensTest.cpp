// The result screens: the clear popup's time used (75 s reads 1 : 15, 5 s reads 0 : 05) and
// reward, opening a second after the clear with its stamps landing one every 0.3 s; the continue
// offer counting 3, 2, 1, 0 a second apart while its ring drains, then the defeat popup a second
// later at scale 1.5; a continue resetting the clock to 0 : 30; and the way back to the lobby.
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "tests/game/play/StagePlayFixture.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using ResultScreens = test::StagePlayFixture;

TEST_F(ResultScreens, TheClearTimeIsTheSecondsUsed) {
    struct Case {
        int plusTime;
        int playTime;  // seconds left at the last pick
        const char* text;
    };
    // 30 + 50 − 5 = 75 s; 30 + 0 − 25 = 5 s; a continue's 30 s count in: 30 + 35 − 2 = 63 s.
    const Case cases[] = {{50, 5, "1 : 15"}, {0, 25, "0 : 05"}, {35, 2, "1 : 03"}};
    StartWithEnergy(10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        gm->stagePlusTime = c.plusTime;
        gm->stagePlayTime = c.playTime;
        ui->StageClear();
        EXPECT_EQ(ui->clearTimeText->GetText(), c.text);
        EXPECT_EQ(ui->clearRewardText->GetText(), "200");
    }
}

TEST_F(ResultScreens, TheClearPopupOpensAfterASecondAndTheStampsLandOneByOne) {
    StartWithEnergy(10);
    StartStagePlay();
    FindAllTargets();  // the clear came 0.8 s into the last 0.9
    const auto stampsShown = [this] {
        int shown = 0;
        for (const engine::GameObject* stamp : ui->clearCorrectIconObjects)
            shown += stamp->ActiveSelf() ? 1 : 0;
        return shown;
    };
    EXPECT_FALSE(ui->_gameClearPopupObject->ActiveSelf());
    driver.Advance(0.85);  // 0.95 s after the clear
    EXPECT_FALSE(ui->_gameClearPopupObject->ActiveSelf());
    driver.Advance(0.1);
    EXPECT_TRUE(ui->_gameClearPopupObject->ActiveSelf());
    EXPECT_EQ(stampsShown(), 0);
    driver.Advance(0.3);  // the panel has grown: the first stamp lands
    EXPECT_EQ(stampsShown(), 1);
    driver.Advance(0.3);
    EXPECT_EQ(stampsShown(), 2);
    driver.Advance(0.3);
    EXPECT_EQ(stampsShown(), 3);
    EXPECT_NEAR(ui->_gameClearPopupPanel->LocalScale().x, 1.0f, 1e-4);
}

TEST_F(ResultScreens, TheContinueCountsDownThenTheDefeatOpens) {
    StartWithEnergy(10);
    ui->continueTimerRing = &Make("continueTimerRing").AddComponent<engine::Image>();
    StartStagePlay();
    SetTimeLeft(0.01);
    driver.Frames(2);
    ASSERT_TRUE(ui->_gameContinuePopupObject->ActiveSelf());
    driver.Advance(0.35);  // the offer has grown; the countdown runs
    ASSERT_TRUE(ui->ContinueCounting());
    EXPECT_EQ(ui->continueTimerText->GetText(), "3");
    EXPECT_NEAR(ui->continueTimerGauge->Value(), 0.92f - 0.84f * 0.05f / 3.0f, 0.02f);
    const char* digits[] = {"2", "1", "0"};
    for (const char* digit : digits) {
        driver.Advance(1.0);
        EXPECT_EQ(ui->continueTimerText->GetText(), digit);
    }
    EXPECT_NEAR(ui->continueTimerGauge->Value(), 0.08f, 0.02f);
    EXPECT_NEAR(ui->continueTimerRing->FillAmount(), 0.08f, 0.02f);
    driver.Advance(0.35);
    EXPECT_FALSE(ui->_gameContinuePopupObject->ActiveSelf());
    EXPECT_FALSE(ui->_gameDefeatPopupObject->ActiveSelf());
    driver.Advance(0.7);  // a second after the zero
    EXPECT_TRUE(ui->_gameDefeatPopupObject->ActiveSelf());
    driver.Advance(0.35);
    EXPECT_NEAR(ui->_gameDefeatPopupPanel->LocalScale().x, 1.5f, 1e-4);
}

TEST_F(ResultScreens, AContinueResetsTheClockDisplay) {
    StartWithEnergy(10);
    StartStagePlay();
    SetTimeLeft(0.01);
    driver.Advance(0.5);
    gm->StageContinue();
    driver.Frames(2);
    EXPECT_EQ(ui->stageTimerText->GetText(), "0 : 30");
    driver.Advance(0.35);
    EXPECT_TRUE(gm->StageClockRunning());
    EXPECT_GT(ui->stageTimerGauge->Value(), 29.5f) << "full again in 0.3 s";
}

TEST_F(ResultScreens, BackToTheLobbyTheScreensSwitchAndDueCoinsShow) {
    StartWithEnergy(10);
    ui->_lobbyCanvas = &Make("_lobbyCanvas").AddComponent<engine::CanvasGroup>();
    ui->_gameCanvas = &Make("_gameCanvas").AddComponent<engine::CanvasGroup>();
    ui->_gameCanvas->GetGameObject().SetActive(false);
    People& person = *gm->people[0];
    ui->_peopleSlotIndexList = {person.peopleIndex};
    StartStagePlay();
    EXPECT_FALSE(ui->_lobbyCanvas->GetGameObject().ActiveSelf());
    ASSERT_NE(person.peopleCoinBalloon, nullptr);
    EXPECT_FALSE(person.peopleCoinBalloon->GetGameObject().ActiveSelf());
    gm->PeopleRewardTimer()[person.peopleIndex] = engine::DateTime::Now();
    gm->GiveUp();
    driver.Advance(1.5);
    gm->GoToLobby();
    EXPECT_FALSE(ui->_gameCanvas->blocksRaycasts) << "the display stops taking presses at once";
    EXPECT_TRUE(ui->_lobbyCanvas->GetGameObject().ActiveSelf());
    driver.Advance(0.35);
    EXPECT_FALSE(ui->_gameCanvas->GetGameObject().ActiveSelf());
    EXPECT_TRUE(ui->_lobbyCanvas->blocksRaycasts);
    EXPECT_TRUE(person.peopleCoinBalloon->GetGameObject().ActiveSelf());
    EXPECT_FALSE(ui->_gameDefeatPopupObject->ActiveSelf());
}

}  // namespace
}  // namespace game
