// Cameras following neighbours: the flight to a tapped neighbour and back, following a walker,
// the pause in the screenshot view, and the small camera of the target portrait.
#include "engine/tween/Tween.h"
#include "tests/game/camera/CameraTestScene.h"

namespace game::test {
namespace {

class CameraFollow : public CameraScene {
protected:
    // Where the camera settles over a neighbour: 6 above and 7 behind, in its heading.
    glm::vec3 GoalOver(const People& person) const {
        return person.GetTransform().Position() + camT->YawFrame(GameManager::_mainCamTargetOffset);
    }
};

class CameraFlight : public CameraFollow, public ::testing::WithParamInterface<glm::vec3> {};

TEST_P(CameraFlight, TapFliesToTheNeighbourAndClearingFliesBackBeforeGivingDragBack) {
    Build(GetParam());
    // The pose the camera returns to is the one it had when the flight began.
    driver.Wheel(-0.5f);
    driver.Drag({100.0f, 300.0f}, {120.0f, 320.0f}, 0.1);
    const float startFieldOfView = cam->fieldOfView;
    ASSERT_NE(startFieldOfView, StartFieldOfView);
    People& person = *neighbours[1];
    const glm::vec3 startPosition = camT->Position();
    ASSERT_NE(startPosition, GetParam());
    const glm::quat startRotation = camT->Rotation();
    driver.Tap(ScreenOf(person));
    ASSERT_EQ(gm->mainCamTargetTransform, &person.GetTransform());
    EXPECT_TRUE(gm->_mainCameraTargeting);
    EXPECT_FALSE(gm->_cameraControlEnable);
    EXPECT_TRUE(engine::Tweens::IsTweening(cam)) << "the view narrows to 40";
    driver.Frames(1);
    EXPECT_GT(glm::distance(camT->Position(), GoalOver(person)), 1.0f) << "it flies, not jumps";
    driver.Advance(0.5);
    ExpectNear(camT->Position(), GoalOver(person), 1e-4f);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 40.0f);
    EXPECT_LT(glm::angle(camT->Rotation() * glm::inverse(startRotation)), 1e-3f)
        << "following never turns the camera";
    EXPECT_FALSE(gm->_cameraControlEnable);

    // The info card closes: back to the saved pose over half a second, and only then the drag.
    gm->mainCamTargetTransform = nullptr;
    driver.Frames(1);
    EXPECT_FALSE(gm->_mainCameraTargeting);
    EXPECT_EQ(gm->currentLerpDistance, 0.0f);
    driver.Advance(0.4);
    EXPECT_FALSE(gm->_cameraControlEnable) << "still on its way back";
    driver.Advance(0.1);
    EXPECT_TRUE(gm->_cameraControlEnable);
    ExpectNear(camT->Position(), startPosition, 1e-4f);
    EXPECT_FLOAT_EQ(cam->fieldOfView, startFieldOfView);
    driver.Drag({100.0f, 300.0f}, {160.0f, 360.0f}, 0.2);
    EXPECT_GT(glm::distance(camT->Position(), startPosition), 0.1f) << "the drag is back";
}

INSTANTIATE_TEST_SUITE_P(Headings, CameraFlight, ::testing::Values(SouthOfTown, WestOfTown));

// Standing still, the neighbour is reached before the share has grown to 1; while it walks the
// camera lags until the share reaches 1, and from then on sits on the goal every frame.
TEST_F(CameraFollow, AWalkingNeighbourIsFollowedExactlyOnceTheShareReachedOne) {
    Build();
    People& person = *neighbours[0];
    engine::Transform& walker = person.GetTransform();
    driver.Tap(ScreenOf(person));
    driver.Advance(0.5);
    ExpectNear(camT->Position(), GoalOver(person), 1e-5f, "arrived");
    const glm::vec3 step(0.1f, 0.0f, 0.05f);
    int lagging = 0;
    for (int frame = 0; frame < 60 && gm->currentLerpDistance < 1.0f; ++frame) {
        walker.SetPosition(walker.Position() + step);
        driver.Frames(1);
        if (glm::distance(camT->Position(), GoalOver(person)) > 1e-3f) ++lagging;
    }
    ASSERT_GE(gm->currentLerpDistance, 1.0f);
    EXPECT_GT(lagging, 0);
    for (int frame = 0; frame < 30; ++frame) {
        walker.SetPosition(walker.Position() + step);
        driver.Frames(1);
        ExpectNear(camT->Position(), GoalOver(person), 1e-5f, std::to_string(frame));
    }
}

TEST_F(CameraFollow, ScreenShotViewPausesTheFlightWhichThenStartsAfresh) {
    Build();
    People& person = *neighbours[1];
    driver.Tap(ScreenOf(person));
    driver.Advance(0.2);
    gm->isScreenShotMode = true;
    driver.Frames(1);
    EXPECT_EQ(gm->currentLerpDistance, 0.0f);
    const glm::vec3 heldAt = camT->Position();
    driver.Advance(1.0);
    ExpectNear(camT->Position(), heldAt, 0.0f);
    EXPECT_TRUE(gm->_mainCameraTargeting) << "the flight is paused, not ended";

    gm->isScreenShotMode = false;
    driver.Frames(1);
    EXPECT_NEAR(gm->currentLerpDistance, 2.0f * driver.FrameDelta(), 1e-6f);
    EXPECT_NE(camT->Position(), heldAt);
    driver.Advance(0.5);
    ExpectNear(camT->Position(), GoalOver(person), 1e-4f);
}

TEST_F(CameraFollow, DuringPlayTheScreenShotViewDoesNotPauseTheFlight) {
    Build();
    gm->_isStart = true;
    gm->_isPlay = true;
    driver.Frames(1);  // the view narrows into the stage play's bounds
    People& person = *neighbours[1];
    driver.Tap(ScreenOf(person));
    gm->isScreenShotMode = true;
    driver.Advance(0.6);
    ExpectNear(camT->Position(), GoalOver(person), 1e-4f);
}

TEST_F(CameraFollow, TargetCameraShowsOnlyWithATargetAndSitsBehindIt) {
    Build();
    targetCam->SetEulerAngles({0.0f, 90.0f, 0.0f});
    gm->StartRoutine("FollowTargetCamera", gm->FollowTargetCamera());
    EXPECT_FALSE(Shown(targetCam)) << "no target, no portrait";
    gm->targetTransform = &neighbours[2]->GetTransform();
    EXPECT_FALSE(Shown(targetCam));
    driver.Frames(1);
    EXPECT_TRUE(Shown(targetCam));
    // Behind the neighbour in the small camera's own heading (it faces +x here).
    ExpectNear(targetCam->Position(),
               neighbours[2]->GetTransform().Position() + glm::vec3(-1.75f, 2.4f, 0.0f), 1e-4f);
    neighbours[2]->GetTransform().SetPosition({1.0f, 0.0f, 1.0f});
    driver.Frames(1);
    ExpectNear(targetCam->Position(), glm::vec3(-0.75f, 2.4f, 1.0f), 1e-4f);

    gm->targetTransform = nullptr;
    driver.Frames(1);
    EXPECT_FALSE(Shown(targetCam));
    gm->StopRoutine("FollowTargetCamera");
    gm->targetTransform = &neighbours[1]->GetTransform();
    driver.Frames(1);
    EXPECT_FALSE(Shown(targetCam)) << "stopped with the stage play";
}

}  // namespace
}  // namespace game::test
