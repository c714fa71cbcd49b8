// The touch camera over the town: presses on the interface, taps, one-finger drags and the edge
// of the town, two-finger turns and pinches, the wheel, and what taps on neighbours do.
#include "engine/render/CameraTweens.h"
#include "engine/tween/Tween.h"
#include "tests/game/camera/CameraTestScene.h"
#include "tests/support/AllocationCounter.h"

#include <glm/gtx/norm.hpp>

namespace game::test {
namespace {

using engine::Time;

// ---- the interface and taps ------------------------------------------------------------------

class CameraPress : public CameraScene {};

// The place of the press decides the whole gesture. The first slide starts on the lobby button and
// must leave the camera alone, while the second ends on the same neighbour but starts on the town,
// which shows that the end point is not what held the first one back.
TEST_F(CameraPress, PressOnAButtonThenASlideOverTheTownNeitherPansNorTaps) {
    Build();
    glm::vec2 onButton;
    ASSERT_TRUE(driver.ScreenPointOf(*button, onButton));
    const glm::vec3 before = camT->Position();
    driver.Drag(onButton, ScreenOf(*neighbours[0]), 0.5);
    // The exact comparison of positions comes after 40 more frames, so a pan or a flight that
    // began late would show up too.
    driver.Frames(40);
    EXPECT_EQ(camT->Position(), before);
    EXPECT_EQ(gm->mainCamTargetTransform, nullptr);
    EXPECT_EQ(clicks, 0) << "released off the button";

    // The same slide from the town pans.
    driver.Drag({100.0f, 300.0f}, ScreenOf(*neighbours[0]), 0.5);
    EXPECT_NE(camT->Position(), before);
    EXPECT_EQ(gm->mainCamTargetTransform, nullptr) << "a drag that ends on a neighbour is no tap";
}

// The slide runs along x, and `tap` tells which of two exclusive outcomes to expect: a camera
// target, or a pan with no target.
struct StillnessCase {
    const char* name;
    float movedPixels;  // how far the pointer slides between press and release
    bool tap;
};

class CameraTapOrDrag : public CameraScene, public ::testing::WithParamInterface<StillnessCase> {};

// At the touch depth one pixel is about a hundredth of a unit, so a motion of 0.01 units
// squared (0.0001) lies near one pixel.
TEST_P(CameraTapOrDrag, OnlyAStillPressReleaseOnANeighbourIsATap) {
    const StillnessCase c = GetParam();
    Build();
    // The screen point is taken once, before the press. If the camera pans, the release still
    // happens at the point worked out for the old view.
    const glm::vec2 at = ScreenOf(*neighbours[1]);
    const glm::vec3 before = camT->Position();
    // Press, move and release get a frame each, so the camera sees the motion while the finger is
    // down and judges the release separately.
    Feed().PointerDown(at);
    driver.Frames(1);
    Feed().PointerMoved(at + glm::vec2(c.movedPixels, 0.0f));
    driver.Frames(1);
    Feed().PointerUp(at + glm::vec2(c.movedPixels, 0.0f));
    driver.Frames(1);
    if (c.tap) {
        // The position is not compared here, because a tap starts a flight and the camera may
        // already have left `before`.
        EXPECT_EQ(gm->mainCamTargetTransform, &neighbours[1]->GetTransform());
    } else {
        EXPECT_EQ(gm->mainCamTargetTransform, nullptr);
        EXPECT_NE(camT->Position(), before);
    }
}

// With a view of 50 degrees, 960 pixels cover about 9.33 units at depth 10, or 0.0097 a pixel.
// Half a pixel is then about 0.000024 units squared, under 0.0001 and still a tap, while three
// pixels give about 0.00085 and make a drag.
INSTANTIATE_TEST_SUITE_P(Pointer, CameraTapOrDrag,
                         ::testing::Values(StillnessCase{"Still", 0.0f, true},
                                           StillnessCase{"HalfAPixel", 0.5f, true},
                                           StillnessCase{"ThreePixels", 3.0f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The cases raise one flag each, so a failure points at the state that let the tap through.
// `start` without play stands for the intro, whereas start and play together do accept taps, as
// the test of the second neighbour shows.
struct IdleStateCase {
    const char* name;
    bool screenShot, upgrade, start;
};

class CameraTapIgnored : public CameraScene, public ::testing::WithParamInterface<IdleStateCase> {};

TEST_P(CameraTapIgnored, TapOnANeighbourDoesNothing) {
    const IdleStateCase c = GetParam();
    Build();
    // The flags can be set only after Build, which assigns `gm` and runs the first frame in the
    // plain lobby state.
    gm->isScreenShotMode = c.screenShot;
    gm->_isUpgrade = c.upgrade;
    gm->_isStart = c.start;
    const glm::vec3 before = camT->Position();
    driver.Tap(ScreenOf(*neighbours[1]));
    driver.Frames(40);
    EXPECT_EQ(gm->mainCamTargetTransform, nullptr);
    EXPECT_EQ(gm->selectedPeople, nullptr);
    EXPECT_FALSE(Shown(neighbours[1]->peopleSelectedMark));
    EXPECT_EQ(camT->Position(), before);
}

INSTANTIATE_TEST_SUITE_P(States, CameraTapIgnored,
                         ::testing::Values(IdleStateCase{"ScreenShotMode", true, false, false},
                                           IdleStateCase{"Upgrade", false, true, false},
                                           IdleStateCase{"StagePlayIntro", false, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct LobbyTapCase {
    const char* name;
    bool balloon;
    bool cameraFollows;
};

class CameraLobbyTap : public CameraScene, public ::testing::WithParamInterface<LobbyTapCase> {};

TEST_P(CameraLobbyTap, CoinsTakeTheTapOtherwiseTheCameraGoesToTheNeighbour) {
    const LobbyTapCase c = GetParam();
    Build();
    // The scene creates the balloons hidden, so the case without coins leaves that state as it is.
    neighbours[2]->peopleCoinBalloon->GetGameObject().SetActive(c.balloon);
    const glm::vec3 before = camT->Position();
    driver.Tap(ScreenOf(*neighbours[2]));
    driver.Frames(5);
    if (c.cameraFollows) {
        EXPECT_EQ(gm->mainCamTargetTransform, &neighbours[2]->GetTransform());
        EXPECT_NE(camT->Position(), before);
    } else {
        EXPECT_EQ(gm->mainCamTargetTransform, nullptr);
        EXPECT_EQ(camT->Position(), before);
        // Control must stay with the player here: a tap spent on coins starts no flight, and a
        // flight is what takes the drag away.
        EXPECT_TRUE(gm->_cameraControlEnable);
    }
    EXPECT_EQ(gm->selectedPeople, nullptr) << "selection belongs to stage plays";
}

INSTANTIATE_TEST_SUITE_P(Lobby, CameraLobbyTap,
                         ::testing::Values(LobbyTapCase{"CoinBalloonShown", true, false},
                                           LobbyTapCase{"NoCoins", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraPress, DuringPlayASecondNeighbourTakesTheMarkAndTheCamera) {
    Build();
    gm->_isStart = true;
    gm->_isPlay = true;
    // Build leaves the view at 50 degrees, outside the 20 to 40 of a stage play. Without this
    // frame the screen points below would be worked out for the wide view and could miss the
    // neighbour.
    driver.Frames(1);  // the view narrows into the stage play's bounds
    People& first = *neighbours[1];
    People& second = *neighbours[2];
    // The mark's height is read before the tap, since the bob moves the mark from the moment it is
    // selected. The checks below are relative to this resting height.
    const float markHeight = first.peopleSelectedMark->LocalPosition().y;
    driver.Tap(ScreenOf(first));
    EXPECT_EQ(gm->selectedPeople, &first);
    EXPECT_EQ(gm->mainCamTargetTransform, &first.GetTransform());
    EXPECT_TRUE(Shown(first.peopleSelectedMark));
    driver.Advance(0.5);  // the bob's top
    EXPECT_NEAR(first.peopleSelectedMark->LocalPosition().y, markHeight + 0.1f, 0.01f);
    // The bob takes half a second up and half a second down, while the turn covers 90 degrees in
    // that same second. The tolerance of 3 degrees leaves room for where the frames fall.
    driver.Advance(0.5);  // back down, and a quarter turn
    EXPECT_NEAR(first.peopleSelectedMark->LocalPosition().y, markHeight, 0.01f);
    EXPECT_NEAR(first.peopleSelectedMark->EulerAngles().y, 90.0f, 3.0f);

    // The camera holds still on the first neighbour now; taps still work while it is flown.
    ASSERT_FALSE(gm->_cameraControlEnable);
    // An equal count means that a second tap on the held neighbour neither adds a tween to its
    // mark nor starts another one for the view.
    const std::size_t tweens = runtime.Tweens().ActiveCount();
    driver.Tap(ScreenOf(first));
    EXPECT_EQ(runtime.Tweens().ActiveCount(), tweens) << "the held neighbour is left as it is";
    // ScreenOf is worked out anew because the camera has flown since the first tap, so an earlier
    // screen point of this neighbour would no longer lie on it.
    driver.Tap(ScreenOf(second));
    EXPECT_EQ(gm->selectedPeople, &second);
    EXPECT_EQ(gm->mainCamTargetTransform, &second.GetTransform());
    EXPECT_FALSE(Shown(first.peopleSelectedMark));
    EXPECT_TRUE(Shown(second.peopleSelectedMark));
    EXPECT_TRUE(engine::Tweens::IsTweening(second.peopleSelectedMark));
}

// Only neighbours take taps: a shape of the town between the camera and a neighbour (an awning,
// a tree top) does not swallow the tap.
TEST_F(CameraPress, ATapReachesANeighbourBehindAShapeOfTheTown) {
    Build();
    // This is the line of sight from the camera to the neighbour's middle, 0.8 up, the same point
    // ScreenOf aims at. The camera is about 42.5 units away along it, so a box 2 wide placed 6
    // units from the neighbour is pierced by the tap's ray first.
    const glm::vec3 toCamera = glm::normalize(camT->Position() - glm::vec3(0, 0.8f, 0));
    engine::GameObject& awning = runtime.GetScene().CreateObject("Awning");
    awning.GetTransform().SetPosition(glm::vec3(0, 0.8f, 0) + toCamera * 6.0f);
    awning.AddComponent<engine::BoxCollider>().size = {2, 2, 2};
    driver.Frames(1);
    driver.Tap(ScreenOf(*neighbours[0]));
    driver.Frames(1);
    EXPECT_EQ(gm->mainCamTargetTransform, &neighbours[0]->GetTransform());
}

// ---- one finger -------------------------------------------------------------------------------

class CameraDragHeading : public CameraScene, public ::testing::WithParamInterface<glm::vec3> {};

TEST_P(CameraDragHeading, DragHoldsTheHeightAndFoldsTheRiseIntoTheHeading) {
    Build(GetParam());
    // The south place looks along +z with a yaw of 0, giving the heading (0, 0, 1). The west place
    // looks along +x with a yaw of 90, giving (1, 0, 0). A fold wired to one fixed axis would pass
    // one case and fail the other.
    const float yaw = glm::radians(camT->EulerAngles().y);
    const glm::vec3 heading(std::sin(yaw), 0.0f, std::cos(yaw));
    const glm::vec2 from{200.0f, 400.0f};
    const glm::vec2 to{230.0f, 460.0f};
    Feed().PointerDown(from);
    driver.Frames(1);
    const glm::vec3 p = camT->Position();
    // The motion must be measured before the next frame, because TouchWorld uses the camera as it
    // stands and that frame moves it. It runs from the new point to the old one, so the ground
    // follows the finger.
    const glm::vec3 motion = TouchWorld(from) - TouchWorld(to);
    Feed().PointerMoved(to);
    driver.Frames(1);
    // The smoothed delta is read after the frame that applied it, so the factor is the one the
    // drag itself used.
    const float k = Time::SmoothDeltaTime() * 150.0f;
    // The gap is the height the camera would gain or lose if it moved freely. Sixty pixels up the
    // screen give a motion.y of about -0.47; with k at 2.5, for example, the gap is about -1.2, so
    // the camera stays at 25 and slides 1.2 further back against its heading.
    const float gap = p.y + motion.y * k - 25.0f;
    const glm::vec3 expected(p.x + motion.x * k + gap * heading.x, 25.0f,
                             p.z + motion.z * k + gap * heading.z);
    ExpectNear(camT->Position(), expected, 1e-4f);
    EXPECT_FLOAT_EQ(gm->gapY, gap);
    Feed().PointerUp(to);
    driver.Frames(1);
}

INSTANTIATE_TEST_SUITE_P(Headings, CameraDragHeading, ::testing::Values(SouthOfTown, WestOfTown));

class CameraEdge : public CameraScene, public ::testing::WithParamInterface<bool> {};

// The focus starts just inside the edge, north of the centre; a finger moving down the screen
// carries the camera north, past the edge.
TEST_P(CameraEdge, PastTheEdgeHalfThePaceAndTheReleaseSnapsBackInside) {
    const bool comesBackInside = GetParam();
    Build();
    // The reach of the town is 28, so a focus at 27.5 leaves half a unit before the edge.
    camT->SetPosition(SouthOfTown + glm::vec3(0.0f, 0.0f, 27.5f));
    const glm::vec2 from{270.0f, 600.0f};
    const glm::vec2 to{270.0f, 450.0f};
    Feed().PointerDown(from);
    driver.Frames(1);
    const glm::vec3 p = camT->Position();
    const glm::vec3 motion = TouchWorld(from) - TouchWorld(to);
    Feed().PointerMoved(to);
    driver.Frames(1);
    // Past the edge neither the time factor nor the fold into the heading applies. The 150 pixels
    // are about 1.19 units up and 0.85 north at touch depth, so the camera rises by about 0.59 and
    // goes 0.42 north.
    ExpectNear(camT->Position(), p + motion * 0.5f, 1e-4f, "half the raw motion, height too");
    if (comesBackInside) {
        // Going back to the starting point must restore the drag height of 25 as well, since the
        // step past the edge had lifted the camera.
        Feed().PointerMoved(from);
        driver.Frames(1);
        EXPECT_FLOAT_EQ(camT->Position().y, 25.0f);
        ASSERT_LT(glm::length(Focus()), 28.0f);
    }
    // The direction is kept before the release because the snap must run along the line to the
    // centre. It is compared in all three axes, so a sideways slip during the snap would fail.
    const glm::vec3 direction = glm::normalize(Focus());
    Feed().PointerUp(comesBackInside ? from : to);
    driver.Frames(1);
    driver.Advance(0.15);
    // The snap takes 0.15 seconds and ends one unit inside the reach of 28. It happens even when
    // the finger has already come back inside, so having been past the edge is enough to cause it.
    EXPECT_NEAR(glm::length(Focus()), 27.0f, 1e-3f);
    ExpectNear(glm::normalize(Focus()), direction, 1e-4f);
    EXPECT_FALSE(engine::Tweens::IsTweening(camT));
    EXPECT_EQ(gm->mainCamTargetTransform, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Release, CameraEdge, ::testing::Values(false, true), [](const auto& info) {
    return std::string(info.param ? "BackInside" : "StillOutside");
});

// ---- two fingers ------------------------------------------------------------------------------

struct FingersCase {
    const char* name;
    int fingers;
    glm::vec2 motion0, motion1;  // a third finger moves as the first
    bool turns, zooms, pans;
};

class CameraFingers : public CameraScene, public ::testing::WithParamInterface<FingersCase> {};

TEST_P(CameraFingers, TwoFingersTurnOrPinchOnlyWhenBothMove) {
    const FingersCase c = GetParam();
    Build();
    const std::array<glm::vec2, 3> start{glm::vec2(240, 800), glm::vec2(300, 800),
                                         glm::vec2(360, 800)};
    const std::array<glm::vec2, 3> motion{c.motion0, c.motion1, c.motion0};
    for (int i = 0; i < c.fingers; ++i) Feed().TouchDown(i, start[i]);
    driver.Frames(1);
    const glm::vec3 position = camT->Position();
    const glm::vec3 targetCamPosition = targetCam->Position();
    const float fieldOfView = cam->fieldOfView;
    for (int i = 0; i < c.fingers; ++i) Feed().TouchMoved(i, start[i] + motion[i]);
    driver.Frames(1);

    // Only the first finger's sideways travel sets the turn. Thirty pixels give 150 degrees times
    // the frame's delta, which is 2.5 degrees at a delta of 1/60.
    const float degrees = c.turns ? c.motion0.x * Time::SmoothDeltaTime() * 5.0f : 0.0f;
    // The turn is about the vertical axis through the town's centre, the world origin, so both
    // cameras' positions are rotated by it as well as the main camera's yaw.
    const glm::quat turn = glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
    EXPECT_NEAR(camT->EulerAngles().y, degrees, 1e-3f);
    ExpectNear(targetCam->Position(), turn * targetCamPosition, 1e-4f, "the portrait turns too");
    if (c.pans) {
        EXPECT_GT(glm::distance(camT->Position(), position), 0.01f);
    } else {
        ExpectNear(camT->Position(), turn * position, 1e-4f);
    }
    const float before2 = glm::length2(start[0] - start[1]);
    const float after2 = glm::length2(start[0] + motion[0] - start[1] - motion[1]);
    // In the Apart case the squared distance grows from 60 · 60 = 3600 to 120 · 120 = 14400, so
    // the view narrows by 1.08 degrees. The still-finger case also spreads the fingers, from 60 to
    // 100 pixels, yet must not zoom.
    const float narrowing = c.zooms ? (after2 - before2) * 0.0001f : 0.0f;
    EXPECT_NEAR(cam->fieldOfView, fieldOfView - narrowing, 1e-4f);
    for (int i = 0; i < c.fingers; ++i) Feed().TouchUp(i, start[i] + motion[i]);
    driver.Frames(1);
}

INSTANTIATE_TEST_SUITE_P(
    Touches, CameraFingers,
    ::testing::Values(FingersCase{"OneStillFingerOfTwo", 2, {0, 0}, {40, 0}, false, false, false},
                      FingersCase{"BothTheSameWay", 2, {30, 0}, {30, 0}, true, false, false},
                      FingersCase{"Apart", 2, {-30, 0}, {30, 0}, false, true, false},
                      FingersCase{"ThreeFingersDrag", 3, {30, 0}, {30, 0}, false, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Whole gestures add up: a turn by the first finger's total travel, a pinch by the change of the
// squared distance between the fingers, however the frames cut them.
TEST_F(CameraPress, WholeTurnAndPinchGesturesAddUp) {
    Build();
    driver.Turn(EmptyGround, 120.0f, 0.5);
    // The camera starts south of the town with a yaw of 0, so the yaw afterwards is the whole
    // turn. The sum over the frames can use one fixed delta because the driver's frames are
    // equally long.
    EXPECT_NEAR(camT->EulerAngles().y, 120.0f * driver.FrameDelta() * 5.0f, 1e-3f);
    EXPECT_NEAR(gm->sinY, std::sin(glm::radians(camT->EulerAngles().y)), 1e-5f)
        << "the release takes the new heading";
    EXPECT_FLOAT_EQ(cam->fieldOfView, StartFieldOfView);
    driver.Pinch(EmptyGround, 100.0f, 300.0f, 0.5);
    // The change is 90000 - 10000 = 80000 squared pixels, or 8 degrees, taking the view from 50 to
    // 42. That is well inside the lobby's 10 to 60, so no bound cuts the sum short.
    EXPECT_NEAR(cam->fieldOfView, StartFieldOfView - (300.0f * 300.0f - 100.0f * 100.0f) * 1e-4f,
                1e-3f);
    EXPECT_EQ(gm->mainCamTargetTransform, nullptr);
}

TEST_F(CameraPress, AfterTwoFingersTheRemainingFingerDoesNotDragUntilRelease) {
    Build();
    const glm::vec2 left{240.0f, 800.0f};
    const glm::vec2 right{300.0f, 800.0f};
    Feed().TouchDown(0, left);
    Feed().TouchDown(1, right);
    driver.Frames(1);
    Feed().TouchUp(1, right);
    driver.Frames(1);
    const glm::vec3 before = camT->Position();
    // The remaining finger travels 200 pixels in ten steps, the same path as the fresh drag below,
    // which does move the camera. Only the earlier second finger makes the difference.
    for (int step = 1; step <= 10; ++step) {
        Feed().TouchMoved(0, left + glm::vec2(0.0f, -20.0f * step));
        driver.Frames(1);
    }
    EXPECT_EQ(camT->Position(), before);
    Feed().TouchUp(0, left + glm::vec2(0.0f, -200.0f));
    driver.Frames(1);

    // A fresh press drags again.
    driver.Drag(left, left + glm::vec2(0.0f, -200.0f), 0.2);
    EXPECT_NE(camT->Position(), before);
}

// `low` and `high` must hold after every frame of the pinch, and `end` is the bound it runs into.
struct PinchCase {
    const char* name;
    bool stagePlay;
    float fromDistance, toDistance;
    float low, high, end;
};

class CameraPinch : public CameraScene, public ::testing::WithParamInterface<PinchCase> {};

TEST_P(CameraPinch, FieldOfViewStaysWithinTheBoundsOfTheMoment) {
    const PinchCase c = GetParam();
    Build();
    gm->_isStart = c.stagePlay;
    const glm::vec2 centre{270.0f, 800.0f};
    const glm::vec2 half{0.5f, 0.0f};
    Feed().TouchDown(0, centre - half * c.fromDistance);
    Feed().TouchDown(1, centre + half * c.fromDistance);
    for (int step = 0; step <= 40; ++step) {
        // Going from 40 to 1000 pixels asks for (1000000 - 1600) · 0.0001 = 99.8 degrees of
        // change, more than any of the ranges holds, so each case is sure to press against its
        // bound.
        const float distance = glm::mix(c.fromDistance, c.toDistance, step / 40.0f);
        Feed().TouchMoved(0, centre - half * distance);
        Feed().TouchMoved(1, centre + half * distance);
        driver.Frames(1);
        // The stage play cases start from a view of 50, above their upper bound of 40, so the very
        // first frame must already bring it inside.
        ASSERT_GE(cam->fieldOfView, c.low) << step;
        ASSERT_LE(cam->fieldOfView, c.high) << step;
    }
    EXPECT_FLOAT_EQ(cam->fieldOfView, c.end);
    Feed().TouchUp(0, centre - half * c.toDistance);
    Feed().TouchUp(1, centre + half * c.toDistance);
    driver.Frames(1);
}

INSTANTIATE_TEST_SUITE_P(Bounds, CameraPinch,
                         ::testing::Values(PinchCase{"LobbyApart", false, 40, 1000, 10, 60, 10},
                                           PinchCase{"LobbyTogether", false, 1000, 40, 10, 60, 60},
                                           PinchCase{"StagePlayApart", true, 40, 1000, 20, 40, 20},
                                           PinchCase{"StagePlayTogether", true, 1000, 40, 20, 40,
                                                     40}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the wheel --------------------------------------------------------------------------------

TEST_F(CameraPress, WheelZoomsUnlessTheCameraIsTweened) {
    Build();
    // A full step of the wheel is worth 10 degrees and the half step back 5, so the view goes from
    // 50 to 40 to 45.
    driver.Wheel(1.0f);
    EXPECT_FLOAT_EQ(cam->fieldOfView, StartFieldOfView - 10.0f);
    driver.Wheel(-0.5f);
    EXPECT_FLOAT_EQ(cam->fieldOfView, StartFieldOfView - 5.0f);
    // The delay of ten seconds keeps this tween from changing the view during the test. Its mere
    // existence must block the wheel, and once it is killed the next step takes the view from 45
    // to 35.
    engine::Tweens::FieldOfView(*cam, 20.0f, 1.0f).SetDelay(10.0f);
    driver.Wheel(1.0f);
    EXPECT_FLOAT_EQ(cam->fieldOfView, StartFieldOfView - 5.0f) << "a waiting zoom still counts";
    engine::Tweens::Kill(cam);
    driver.Wheel(1.0f);
    EXPECT_FLOAT_EQ(cam->fieldOfView, StartFieldOfView - 15.0f);
}

// ---- the frame budget -------------------------------------------------------------------------

TEST_F(CameraPress, WarmedUpGesturesAndFlightsAllocateNothing) {
    Build();
    int flights = 0;
    // The same gestures run twice: the first round lets buffers and pools grow, the second is
    // counted. A round narrows the view by 3 degrees with the pinch and 5 with the wheel, so the
    // second begins at 42, still far from the lobby's lower bound of 10.
    const auto play = [this, &flights] {
        driver.Drag({100.0f, 300.0f}, {160.0f, 360.0f}, 0.2);
        driver.Pinch(EmptyGround, 100.0f, 200.0f, 0.2);
        driver.Turn(EmptyGround, 30.0f, 0.2);
        driver.Wheel(0.5f);
        driver.Tap(ScreenOf(*neighbours[1]));
        // The flight takes half a second and so does the way back, so 0.6 seconds cover each with
        // some to spare.
        driver.Advance(0.6);
        // The result is only counted here and checked after Stop, which keeps the assertions
        // outside the counted stretch.
        if (gm->mainCamTargetTransform == &neighbours[1]->GetTransform()) ++flights;
        gm->mainCamTargetTransform = nullptr;
        driver.Advance(0.6);
    };
    play();
    ASSERT_EQ(flights, 1);
    // If the camera were still on its way back, the drag of the second round would be ignored and
    // the count would cover less than a full round.
    ASSERT_TRUE(gm->_cameraControlEnable) << "the flight went there and back";
    engine::test::AllocationCounter::Start();
    play();
    engine::test::AllocationCounter::Stop();
    EXPECT_EQ(engine::test::AllocationCounter::Count(), 0);
    EXPECT_EQ(flights, 2);
}

}  // namespace
}  // namespace game::test
