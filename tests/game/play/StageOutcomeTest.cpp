// How a stage play ends: the clear reward (600 for location 2 at level 4, 1800 through the
// video) paid once however often it is pressed and saved at once; one continue a stage play,
// after which a time over goes straight to the defeat; no give-up during the intro; a retry
// with too little energy back in the lobby with the refill popup; and after every way back the
// targets gone, wandering again, and the counts at zero.
#include "engine/anim/Animator.h"
#include "engine/nav/Wanderer.h"
#include "game/ads/ADMobRewardAD.h"
#include "tests/game/play/StagePlayFixture.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using StageOutcome = test::StagePlayFixture;

// Plays stages to their end and checks what is paid, saved and reset on each way out. The reward
// tests start from a finished play: their set-up seeds the store, starts the game, finds the
// targets and waits for the clear popup, so a test only has to press a button. The other tests
// begin their own play and end it by time over or by giving up. Many presses are repeated, in the
// same frame and again after a wait, since a second payment or continue could slip in while the
// first is pending or once it is done.
class ClearReward : public test::StagePlayFixture {
protected:
    // The store is filled before the game starts, so the play opens in location 2 at level 4 with
    // 1000 gold, the base of the sums in the tests below.
    void SetUp() override {
        Store().SetInt("ClearStage", 1);
        Store().SetInt("SelectedStage", 2);
        Store().SetInt("StageLevel2", 4);
        Store().SetInt("Gold", 1000);
        StartWithEnergy(10);
        StartStagePlay();
        FindAllTargets();
        driver.Advance(1.5);  // the clear popup has grown
    }
};

TEST_F(ClearReward, IsPaidOnceAndSaved) {
    gm->GetClearReward();
    gm->GetClearReward();
    driver.Advance(0.5);
    gm->GetClearReward();
    EXPECT_EQ(gm->Gold(), 1600);
    // The default of −1 cannot be mistaken for a saved amount, so a missing entry fails the check.
    EXPECT_EQ(Store().GetInt("Gold", -1), 1600);
    EXPECT_FALSE(gm->IsStart());
}

TEST_F(ClearReward, IsTripledByTheVideoOnce) {
    gm->ViewADClearReward();
    gm->ViewADClearReward();
    driver.Advance(0.5);
    gm->ViewADClearReward();
    // The plain reward is tried after the video's as well: 1000 + 1800 = 2800, where paying both
    // would give 3400.
    gm->GetClearReward();
    driver.Advance(0.5);
    EXPECT_EQ(gm->Gold(), 2800);
    EXPECT_EQ(Store().GetInt("Gold", -1), 2800);
}

TEST_F(ClearReward, AVideoClosedEarlyPaysNothingAndTheClearScreenStays) {
    runtime.ScriptedVideos().SetNextAnswer(engine::VideoAnswer::Close);
    gm->ViewADClearReward();
    driver.Advance(0.5);
    EXPECT_EQ(gm->Gold(), 1000);
    EXPECT_TRUE(gm->IsStart());
    EXPECT_TRUE(ui->_gameClearPopupObject->ActiveSelf());
}

TEST_F(StageOutcome, OneContinueAStagePlay) {
    StartWithEnergy(10);
    StartStagePlay();
    SetTimeLeft(0.5);
    driver.Advance(1.0);  // time over; the offer has opened and counts
    ASSERT_TRUE(ui->ContinueCounting());
    gm->StageContinue();
    // The second press comes before any frame has passed; if it counted too, stagePlusTime would
    // be 60 instead of 30.
    gm->StageContinue();
    driver.Advance(0.5);  // the video, the offer closing, the gauge refilling
    EXPECT_TRUE(gm->_continue);
    EXPECT_EQ(gm->stagePlusTime, 30);
    EXPECT_TRUE(gm->StageClockRunning());
    EXPECT_NEAR(gm->StageTimeLeft(), 30.0, 0.3);
    EXPECT_FALSE(ui->ContinueCounting());

    SetTimeLeft(0.2);
    driver.Advance(0.5);
    EXPECT_FALSE(ui->ContinueCounting()) << "no second offer";
    EXPECT_FALSE(ui->_gameContinuePopupObject->ActiveSelf());
    // The time ran out about 1.3 s before the next check, too soon for a 3, 2, 1, 0 countdown to
    // have passed, so the defeat came without one.
    driver.Advance(1.0);
    EXPECT_TRUE(ui->_gameDefeatPopupObject->ActiveSelf());
    gm->StageContinue();
    driver.Advance(0.5);
    EXPECT_FALSE(gm->StageClockRunning());
}

TEST_F(StageOutcome, AContinueTooLateOrClosedEarlyLeavesTheCountdown) {
    StartWithEnergy(10);
    StartStagePlay();
    SetTimeLeft(0.2);
    driver.Advance(0.8);
    runtime.ScriptedVideos().SetNextAnswer(engine::VideoAnswer::Close);
    gm->StageContinue();
    driver.Advance(0.2);
    EXPECT_FALSE(gm->_continue);
    EXPECT_TRUE(ui->ContinueCounting());
    // About 4.8 s have then passed since the time over: the offer's opening, three seconds of
    // counting and the last second before the defeat all fit in.
    driver.Advance(4.0);
    EXPECT_TRUE(ui->_gameDefeatPopupObject->ActiveSelf());
    gm->StageContinue();
    driver.Advance(0.5);
    EXPECT_FALSE(gm->_continue) << "the countdown is over";
}

TEST_F(StageOutcome, GiveUpOnlyWhileTheClockRuns) {
    StartWithEnergy(10);
    ui->GameStart();
    driver.Advance(2.0);
    gm->GiveUp();
    // The same 1.5 s opens the defeat popup after the accepted give-up below, so its absence here
    // shows that the early one was ignored.
    driver.Advance(1.5);
    EXPECT_FALSE(ui->_gameDefeatPopupObject->ActiveSelf());
    driver.Advance(2.0);
    ASSERT_TRUE(gm->StageClockRunning());
    gm->GiveUp();
    EXPECT_FALSE(gm->StageClockRunning());
    EXPECT_EQ(gm->targetTransform, nullptr);
    driver.Advance(1.5);
    EXPECT_TRUE(ui->_gameDefeatPopupObject->ActiveSelf());
}

TEST_F(StageOutcome, EveryWayBackReleasesTheTargets) {
    enum class Way { Reward, VideoReward, Retry, Lobby };
    const Way ways[] = {Way::Reward, Way::VideoReward, Way::Retry, Way::Lobby};
    StartWithEnergy(10);
    for (const Way way : ways) {
        SCOPED_TRACE(static_cast<int>(way));
        StartStagePlay();
        // Uses a hint so that the later check for a zero count has something to clear.
        gm->Hint();
        driver.Frames(2);
        // A copy is needed, because the way back empties or refills the manager's own list.
        const std::vector<People*> targets = gm->targetPeople;
        if (way == Way::Reward || way == Way::VideoReward) {
            FindAllTargets();
        } else {
            gm->GiveUp();
        }
        driver.Advance(1.5);
        if (way == Way::Reward) gm->GetClearReward();
        if (way == Way::VideoReward) gm->ViewADClearReward();
        if (way == Way::Retry) gm->Retry();
        if (way == Way::Lobby) gm->GoToLobby();
        driver.Frames(2);
        EXPECT_TRUE(gm->targetPeople.empty() || way == Way::Retry);
        EXPECT_EQ(gm->_hintCount, 0);
        EXPECT_EQ(gm->stagePlusTime, 0);
        EXPECT_FALSE(gm->_continue);
        EXPECT_EQ(gm->mainCamTargetTransform, nullptr);
        for (People* target : targets) {
            // A retry draws new targets at once and may choose an old one again; that neighbour
            // now belongs to the new play, so its released state is not checked.
            if (way == Way::Retry && std::find(gm->targetPeople.begin(), gm->targetPeople.end(),
                                               target) != gm->targetPeople.end())
                continue;
            EXPECT_FALSE(target->peopleAnimator->GetBool("isWaving"));
            EXPECT_TRUE(target->peopleWanderScript->Enabled());
        }
        for (const engine::GameObject* icon : ui->correctIconObjects)
            EXPECT_FALSE(icon->ActiveSelf());
        if (way == Way::Retry) {
            driver.Advance(0.5);
            EXPECT_TRUE(gm->IsStart()) << "a new stage play";
            EXPECT_EQ(gm->targetPeople.size(), 3u);
            // With the 0.5 s above this outlasts the intro; a give-up before the clock runs would
            // be ignored and the loop could not return to the lobby.
            driver.Advance(5.0);
            gm->GiveUp();
            driver.Advance(1.5);
            gm->GoToLobby();
            driver.Frames(2);
        }
        EXPECT_TRUE(gm->targetPeople.empty());
        driver.Advance(1.0);
    }
}

TEST_F(StageOutcome, ARetryWithoutEnergyEndsInTheLobbyWithTheRefillPopup) {
    StartWithEnergy(1);
    // Starting from no gold makes the bonus readable as exactly 10; paid for both retries it would
    // be 20.
    gm->SetGold(0);
    StartStagePlay();
    EXPECT_EQ(gm->Energy(), 0);
    gm->GiveUp();
    driver.Advance(1.5);
    gm->Retry();
    gm->Retry();
    driver.Advance(0.5);
    EXPECT_EQ(gm->Gold(), 10) << "the leaving bonus once";
    EXPECT_FALSE(gm->IsStart());
    EXPECT_TRUE(ui->_chargeEnergyADPopupObject->ActiveSelf());
    EXPECT_FALSE(ui->_gameDefeatPopupObject->ActiveSelf());
}

}  // namespace
}  // namespace game
