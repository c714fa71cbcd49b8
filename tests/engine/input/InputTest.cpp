// The per-frame input snapshot: pointer edges, touches with their motions, the wheel axis.
#include "engine/input/Input.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Feeds raw pointer, touch and wheel events and checks the snapshot that game code reads. Events
// gather in the feed, and Input::BeginFrame turns them into the state for one frame, so each test
// feeds first, begins a frame, then reads. Edges and wheel movement last for that one frame, while
// held buttons and fingers carry over. The state is static and shared between tests, so the
// fixture resets it before and after each one.
class InputTest : public ::testing::Test {
protected:
    InputTest() { Input::Reset(); }
    ~InputTest() override { Input::Reset(); }
    // Bound before the constructor body calls Reset, so the tests rely on the feed staying the
    // same object through a reset.
    InputFeed& feed = Input::Feed();
};

TEST_F(InputTest, PointerEdgesLastOneFrame) {
    feed.PointerDown({10, 20});
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::MousePosition(), glm::vec2(10, 20));

    feed.PointerMoved({30, 40});
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::MousePosition(), glm::vec2(30, 40));

    feed.PointerUp({30, 40});
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    // No new event is fed: beginning another frame is enough to clear the release edge.
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(1)) << "only the primary button exists";
}

TEST_F(InputTest, PressAndReleaseWithinOneFrameIsSeen) {
    feed.PointerDown({5, 5});
    feed.PointerUp({5, 5});
    Input::BeginFrame();
    // Both edges show in the same frame, so a tap shorter than a frame is not lost.
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(InputTest, TouchesReportMotionSinceLastFrameAndDriveThePointer) {
    feed.TouchDown(7, {100, 100});
    feed.TouchDown(9, {200, 100});
    Input::BeginFrame();
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(0, 0));
    EXPECT_TRUE(Input::GetMouseButtonDown(0)) << "the first finger is the primary pointer";

    feed.TouchMoved(7, {110, 95});
    Input::BeginFrame();
    // Measured from the position in the previous frame: (110, 95) less (100, 100) gives (10, -5).
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(10, -5));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::MousePosition(), glm::vec2(110, 95));

    feed.TouchUp(9, {200, 100});
    Input::BeginFrame();
    // A lifted finger keeps its slot for the frame that reports Ended; the count drops only at the
    // next BeginFrame.
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
    EXPECT_FALSE(Input::GetMouseButtonUp(0)) << "the pointer lifts with the last finger";
    Input::BeginFrame();
    EXPECT_EQ(Input::TouchCount(), 1);

    feed.TouchUp(7, {110, 95});
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    Input::BeginFrame();
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_EQ(Input::GetTouch(5).fingerId, 0) << "out of range reads an empty touch";
}

// The pointer is the lowest-numbered finger still down: another finger's motion leaves it, and
// once the first lifts the next one down carries it without a new press.
TEST_F(InputTest, OnlyThePointerFingerMovesThePointer) {
    feed.TouchDown(3, {100, 100});
    feed.TouchDown(4, {300, 300});
    Input::BeginFrame();
    feed.TouchMoved(4, {320, 280});
    Input::BeginFrame();
    // Finger 3 holds the pointer, so finger 4's motion shows only in its own touch.
    EXPECT_EQ(Input::MousePosition(), glm::vec2(100, 100));
    EXPECT_EQ(Input::GetTouch(1).deltaPosition, glm::vec2(20, -20));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);

    feed.TouchUp(3, {100, 100});
    Input::BeginFrame();
    // The hold passes from finger 3 to finger 4 without a release or press edge, so a drag is not
    // broken in two.
    EXPECT_TRUE(Input::GetMouseButton(0)) << "a finger is still down";
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    feed.TouchMoved(4, {330, 270});
    Input::BeginFrame();
    EXPECT_EQ(Input::MousePosition(), glm::vec2(330, 270));
    EXPECT_FALSE(Input::GetMouseButtonDown(0)) << "no second press for the same hold";
}

TEST_F(InputTest, AFingerDownMovedAndUpInOneFrameEndsOnce) {
    feed.TouchDown(1, {50, 60});
    feed.TouchMoved(1, {55, 60});
    feed.TouchUp(1, {58, 61});
    Input::BeginFrame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    // The last position wins, yet the delta stays zero because there is no earlier frame to
    // measure from.
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(58, 61));
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(0, 0)) << "it began this frame";
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    Input::BeginFrame();
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
}

TEST_F(InputTest, TouchesLeaveThePointerAloneWhenTheyDoNotDriveIt) {
    // With this off, touches are still counted, but button and position come from the pointer
    // events alone.
    feed.SetTouchDrivesPointer(false);
    feed.PointerMoved({5, 5});
    feed.TouchDown(0, {200, 200});
    Input::BeginFrame();
    EXPECT_EQ(Input::TouchCount(), 1);
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::MousePosition(), glm::vec2(5, 5));
    feed.TouchUp(0, {200, 200});
    // A release without an earlier press must not produce an up edge.
    feed.PointerUp({5, 5});  // no press to end
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
}

TEST_F(InputTest, WheelAxisSumsThisFrameOnly) {
    feed.Wheel(0.1f);
    feed.Wheel(0.2f);
    Input::BeginFrame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.3f);
    // Other axis names read as zero, even in a frame where the wheel moved.
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    Input::BeginFrame();
    EXPECT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.0f);
}

TEST_F(InputTest, MoreFingersThanSlotsAreIgnored) {
    // Three more fingers than there are slots; the surplus must leave the count at the limit.
    for (int i = 0; i < InputFeed::MaxTouches + 3; ++i) feed.TouchDown(i, {float(i), 0});
    Input::BeginFrame();
    EXPECT_EQ(Input::TouchCount(), InputFeed::MaxTouches);
}

}  // namespace
}  // namespace engine
