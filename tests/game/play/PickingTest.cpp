// Picking the targets: a wrong pick costs five seconds once the camera's shake ends (and a clock
// it empties ends in the time over), a right pick adds five at once but never beyond a full
// clock, the last one stops the clock with the seconds left rounded up, targets count only in
// their order, a double confirm picks once, and the pick panel fades in only when the camera
// has reached a neighbour and takes presses only once fully shown.
#include "engine/anim/Animator.h"
#include "engine/tween/Tween.h"
#include "tests/game/play/StagePlayFixture.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using Picking = test::StagePlayFixture;

// Runs a stage play on stepped time and checks the manager's counters beside what the screen
// shows. The usual path starts the game, starts a stage play, sets the time left, picks a
// neighbour and lets the driver run for a fraction of a second. Checks made before the driver
// advances pin what a pick changes at once; those made after it pin what waits for a shake, a
// flight or a fade. The game must be started before gm and ui are followed, and the time left is
// set once the stage play has begun.
TEST_F(Picking, AWrongPickCostsFiveSecondsOnceTheShakeEnds) {
    StartWithEnergy(10);
    StartStagePlay();
    SetTimeLeft(20.0);
    PickNeighbour(NotATarget());
    driver.Advance(0.2);
    EXPECT_NEAR(gm->StageTimeLeft(), 19.8, 0.05) << "not before the shake ends";
    driver.Advance(0.15);
    // The clock keeps running through the shake, so both losses add up: 20 − 0.35 − 5 = 14.65. The
    // display must not cut the fraction off, hence 15 and not 14.
    EXPECT_NEAR(gm->StageTimeLeft(), 14.65, 0.05);
    EXPECT_EQ(ui->stageTimerText->GetText(), "0 : 15");
    EXPECT_EQ(gm->correct, 0);
    EXPECT_EQ(gm->mainCamTargetTransform, nullptr) << "the pick is cancelled";
    EXPECT_EQ(gm->stagePlusTime, 0);
}

TEST_F(Picking, AWrongPickThatEmptiesTheClockIsATimeOver) {
    StartWithEnergy(10);
    StartStagePlay();
    SetTimeLeft(3.0);
    PickNeighbour(NotATarget());
    // 3 − 0.35 − 5 would be below zero, yet the display has to stop at 0 : 00.
    driver.Advance(0.35);
    EXPECT_FALSE(gm->StageClockRunning());
    EXPECT_EQ(ui->stageTimerText->GetText(), "0 : 00");
    EXPECT_TRUE(ui->_gameContinuePopupObject->ActiveSelf()) << "the continue is offered";
    // The clock has stopped, but the play is not over while a continue can still be taken.
    EXPECT_TRUE(gm->IsPlay());
    driver.Advance(0.55);
    EXPECT_FLOAT_EQ(ui->stageTimerGauge->Value(), 0.0f) << "the gauge drains in half a second";
}

TEST_F(Picking, ARightPickAddsFiveSecondsAtOnceUpToAFullClock) {
    struct Case {
        double left;
        double leftAfter;
        int plusTime;
    };
    // 27.4 s left: 2.6 s fill the clock, counted as 3 whole seconds.
    const Case cases[] = {{10.0, 15.0, 5}, {27.4, 30.0, 3}, {25.0, 30.0, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        // The game is started on the first pass only; later cases reuse it and begin a new stage
        // play from the lobby.
        if (!gm) StartWithEnergy(10);
        StartStagePlay();
        SetTimeLeft(c.left);
        PickNeighbour(*gm->targetPeople[0]);
        EXPECT_NEAR(gm->StageTimeLeft(), c.leftAfter, 1e-3);
        EXPECT_EQ(gm->stagePlusTime, c.plusTime);
        EXPECT_EQ(gm->correct, 1);
        driver.Advance(0.9);
        EXPECT_EQ(gm->targetTransform, &gm->targetPeople[1]->GetTransform())
            << "the portrait turns to the next target after the icon's flight";
        EXPECT_TRUE(gm->targetPeople[0]->peopleAnimator->GetBool("isWaving"));
        // Giving up and returning to the lobby ends this play, so the next case starts with
        // correct and stagePlusTime back at zero.
        gm->GiveUp();
        driver.Advance(1.5);
        gm->GoToLobby();
        driver.Advance(0.5);
    }
}

TEST_F(Picking, TheLastRightPickStopsTheClockWithTheSecondsLeftRoundedUp) {
    StartWithEnergy(10);
    StartStagePlay();
    PickNeighbour(*gm->targetPeople[0]);
    driver.Advance(0.9);
    PickNeighbour(*gm->targetPeople[1]);
    driver.Advance(0.9);
    // The two earlier picks may already have added time, so the last one is compared with the
    // total just before it, not with 0.
    const int plusBefore = gm->stagePlusTime;
    SetTimeLeft(12.3);
    PickNeighbour(*gm->targetPeople[2]);
    EXPECT_FALSE(gm->StageClockRunning());
    EXPECT_EQ(gm->stagePlayTime, 13);
    EXPECT_EQ(gm->stagePlusTime, plusBefore) << "the last pick adds nothing";
    EXPECT_FALSE(ui->_gameClearPopupObject->ActiveSelf());
    driver.Advance(0.9);
    EXPECT_EQ(gm->targetTransform, nullptr) << "cleared once the icon has landed";
    // This makes 1.9 s since the last pick, enough for the icon's flight and the second's wait
    // before the popup.
    driver.Advance(1.0);
    EXPECT_TRUE(ui->_gameClearPopupObject->ActiveSelf());
}

TEST_F(Picking, ALaterTargetBeforeTheCurrentOneIsWrong) {
    StartWithEnergy(10);
    StartStagePlay();
    SetTimeLeft(20.0);
    PickNeighbour(*gm->targetPeople[1]);
    driver.Advance(0.35);
    EXPECT_EQ(gm->correct, 0);
    EXPECT_NEAR(gm->StageTimeLeft(), 14.65, 0.05);
}

TEST_F(Picking, ADoubleConfirmPicksOnce) {
    StartWithEnergy(10);
    StartStagePlay();
    SetTimeLeft(10.0);
    PickNeighbour(*gm->targetPeople[0]);
    // One repeat comes in the same frame and another a frame later, so both an immediate and a
    // slightly late second press must be ignored.
    gm->Pick();
    driver.Frames(1);
    gm->Pick();
    EXPECT_EQ(gm->correct, 1);
    // With 10 s left a second bonus would still fit under the full 30, so a double pick would show
    // here as 10.
    EXPECT_EQ(gm->stagePlusTime, 5);
    EXPECT_FALSE(pickGroup->blocksRaycasts);
}

TEST_F(Picking, NoPickOutsideTheClock) {
    StartWithEnergy(10);
    ui->GameStart();
    driver.Advance(1.0);  // the intro
    // This is the right target, so only the stopped clock can be the reason that nothing counts.
    PickNeighbour(*gm->targetPeople[0]);
    EXPECT_EQ(gm->correct, 0);
}

TEST_F(Picking, ThePanelFadesInWhenTheCameraArrivesAndTakesPressesOnlyThen) {
    StartWithEnergy(10);
    StartStagePlay();
    People& person = *gm->targetPeople[0];
    gm->mainCamTargetTransform = &person.GetTransform();
    gm->selectedPeople = &person;
    driver.Frames(2);
    EXPECT_FALSE(ui->pickPanel->ActiveSelf()) << "the camera is still flying";
    int frames = 0;
    // The limit of 120 frames lets a panel that never opens fail at the assertion below instead of
    // looping forever.
    while (!ui->pickPanel->ActiveSelf() && frames < 120) {
        driver.Frames(1);
        ++frames;
    }
    ASSERT_TRUE(ui->pickPanel->ActiveSelf());
    const glm::vec3 goal =
        person.GetTransform().Position() + gm->mainCamTransform->YawFrame({0, 6, -7});
    EXPECT_LT(glm::distance(gm->mainCamTransform->Position(), goal), 0.1f)
        << "shown on arrival, 6 above and 7 behind the neighbour";
    EXPECT_FALSE(pickGroup->blocksRaycasts) << "still fading in";
    driver.Advance(0.35);
    EXPECT_TRUE(pickGroup->blocksRaycasts);
    EXPECT_FLOAT_EQ(pickGroup->alpha, 1.0f);
    gm->PickCancle();
    EXPECT_FALSE(pickGroup->blocksRaycasts) << "no presses once it starts to fade out";
    driver.Advance(0.35);
    EXPECT_FALSE(ui->pickPanel->ActiveSelf());
    EXPECT_EQ(gm->selectedPeople, nullptr);
    EXPECT_TRUE(gm->StageClockRunning()) << "cancel keeps the clock running";
}

TEST_F(Picking, TheFoundIconFliesFromTheMiddleIntoItsSlot) {
    StartWithEnergy(10);
    ui->canvasTransform = &Make("Canvas").AddComponent<engine::RectTransform>();
    StartStagePlay();
    engine::Transform& icon = *ui->correctIconTransforms[0];
    // The slot is remembered before the pick, because the pick moves the icon under the canvas for
    // the start of its flight.
    engine::Transform* slot = icon.Parent();
    PickNeighbour(*gm->targetPeople[0]);
    EXPECT_EQ(icon.Parent(), &ui->canvasTransform->GetTransform());
    EXPECT_TRUE(ui->correctIconObjects[0]->ActiveSelf());
    driver.Advance(0.35);
    // The icon is back under its slot well before it lands, so the end of the flight is measured
    // in the slot's own space: scale 1 at local position 0.
    EXPECT_EQ(icon.Parent(), slot);
    EXPECT_GT(icon.LocalScale().x, 1.5f) << "on its way";
    driver.Advance(0.5);
    EXPECT_NEAR(icon.LocalScale().x, 1.0f, 1e-4);
    EXPECT_NEAR(glm::length(icon.LocalPosition()), 0.0f, 1e-3);
}

}  // namespace
}  // namespace game
