// The helps a video buys: a hint swings the camera 40 % (then 60 %) of the way toward the
// viewpoint over the target now sought, at height 25, and narrows the view to 30 (then 20) when
// it is wider; extra time fills the clock to a full 30 s; neither works outside the clock, past
// its uses, or for a video closed early; and the next stage play offers them afresh.
#include "engine/nav/NavMeshAgent.h"
#include "engine/render/Camera.h"
#include "game/ads/ADMobRewardAD.h"
#include "tests/game/play/StagePlayFixture.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using StageHelps = test::StagePlayFixture;

TEST_F(StageHelps, HintsSwingTheCameraTowardTheTargetAndNarrowTheView) {
    StartWithEnergy(10);
    StartStagePlay();
    People& target = *gm->targetPeople[0];
    target.SetWandering(false);
    target.peopleNavAgent->isStopped = true;
    driver.Advance(0.5);
    struct Case {
        float share;
        float fieldOfView;
    };
    const Case cases[] = {{0.4f, 30.0f}, {0.6f, 20.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.share);
        const glm::vec3 from = gm->mainCamTransform->Position();
        const glm::vec3 viewpoint =
            target.GetTransform().Position() + gm->mainCamTransform->YawFrame({0, 6, -7});
        const glm::vec3 middle = from + c.share * (viewpoint - from);
        const float gap = middle.y - 25.0f;
        const glm::vec3 expected(middle.x + gm->sinY * gap, 25.0f, middle.z + gm->cosY * gap);
        gm->Hint();
        driver.Advance(0.6);
        const glm::vec3 camera = gm->mainCamTransform->Position();
        EXPECT_NEAR(camera.x, expected.x, 1e-3);
        EXPECT_NEAR(camera.y, 25.0f, 1e-3);
        EXPECT_NEAR(camera.z, expected.z, 1e-3);
        EXPECT_NEAR(gm->mainCam->fieldOfView, c.fieldOfView, 1e-3);
    }
    EXPECT_EQ(gm->_hintCount, 2);
    EXPECT_FALSE(ui->hintADButton->interactable);
    gm->Hint();
    driver.Advance(0.5);
    EXPECT_EQ(gm->_hintCount, 2) << "two hints a stage play";
}

TEST_F(StageHelps, AHintNeverWidensANarrowView) {
    StartWithEnergy(10);
    StartStagePlay();
    gm->mainCam->fieldOfView = 25.0f;
    gm->Hint();
    driver.Advance(0.6);
    EXPECT_FLOAT_EQ(gm->mainCam->fieldOfView, 25.0f);
}

TEST_F(StageHelps, ExtraTimeFillsTheClock) {
    StartWithEnergy(10);
    StartStagePlay();
    // The video answers on the next frame: 12 s are left when the time is added.
    SetTimeLeft(12.0 + driver.FrameDelta());
    gm->TimePlus();
    driver.Frames(1);
    EXPECT_NEAR(gm->StageTimeLeft(), 30.0, 1e-3);
    EXPECT_EQ(gm->stagePlusTime, 18);
    EXPECT_EQ(gm->_timePlusCount, 1);
    EXPECT_FALSE(ui->timeADButton->interactable);
    SetTimeLeft(12.0);
    gm->TimePlus();
    driver.Frames(2);
    EXPECT_NEAR(gm->StageTimeLeft(), 12.0, 0.05) << "once a stage play";
}

TEST_F(StageHelps, NothingOutsideTheClockOrForAVideoClosedEarly) {
    StartWithEnergy(10);
    ui->GameStart();
    driver.Advance(1.0);
    gm->Hint();
    gm->TimePlus();
    driver.Frames(2);
    EXPECT_EQ(gm->_hintCount, 0);
    EXPECT_EQ(gm->_timePlusCount, 0);
    driver.Advance(4.5);
    runtime.ScriptedVideos().SetNextAnswer(engine::VideoAnswer::Close);
    gm->Hint();
    driver.Frames(2);
    EXPECT_EQ(gm->_hintCount, 0);
    EXPECT_EQ(ADMobRewardAD::nextADTime, engine::DateTime::MinValue()) << "no pacing either";
}

TEST_F(StageHelps, TheNextStagePlayOffersTheHelpsAgain) {
    StartWithEnergy(10);
    StartStagePlay();
    gm->Hint();
    driver.Frames(2);
    gm->Hint();
    driver.Frames(2);
    gm->TimePlus();
    driver.Frames(2);
    gm->GiveUp();
    driver.Advance(1.5);
    gm->GoToLobby();
    driver.Advance(25.0);  // past the video pacing
    StartStagePlay();
    EXPECT_TRUE(ui->hintADButton->interactable);
    EXPECT_TRUE(ui->timeADButton->interactable);
    gm->Hint();
    driver.Frames(2);
    EXPECT_EQ(gm->_hintCount, 1);
}

}  // namespace
}  // namespace game
