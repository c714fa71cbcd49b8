// SDL events turned into the game's input: the mouse as the finger, the wheel, real touches,
// and the mouse standing in for two fingers while Left Ctrl or Alt is held.
#include "engine/input/Input.h"
#include "engine/platform/sdl/DesktopInput.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

namespace engine {
namespace {

// Feeds hand-made SDL events to the input translator and reads the result through the static
// Input. Events become visible at the next BeginFrame, so each test sends first, begins a frame
// and then checks. Input is shared, so it is reset before and after every test.
class DesktopInputEvents : public ::testing::Test {
protected:
    DesktopInputEvents() : input(Input::Feed()) {
        Input::Reset();
        // A wide window: the picture sits 270 units in from the left.
        input.SetLetterbox(Letterbox::Fit({1080, 960}, {1080, 960}));
    }
    ~DesktopInputEvents() override { Input::Reset(); }

    // Coordinates are window pixels counted from the top left, as SDL gives them, not the
    // picture's points.
    void Mouse(Uint32 type, int x, int y, SDL_Keymod mods = KMOD_NONE,
               Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        // SDL_Event is a union, so the position must go into the member that matches the type.
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.which = which;
        } else {
            e.button.x = x;
            e.button.y = y;
            e.button.button = button;
            e.button.which = which;
        }
        // Handle returns true even for mouse events that have no effect, such as the right button
        // or ones made from touches.
        EXPECT_TRUE(input.Handle(e, mods));
    }
    // SDL gives finger positions as fractions of the whole window, 0 to 1 with y downwards, so the
    // side bars count too.
    void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        EXPECT_TRUE(input.Handle(e, KMOD_NONE));
    }
    void Wheel(int y, bool flipped) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = y;
        // Both the whole and the precise amount are filled in, as SDL does for a real wheel.
        e.wheel.preciseY = static_cast<float>(y);
        e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
        EXPECT_TRUE(input.Handle(e, KMOD_NONE));
    }

    DesktopInput input;
};

void ExpectAt(glm::vec2 actual, glm::vec2 expected, const char* what) {
    EXPECT_NEAR(glm::length(actual - expected), 0.0f, 1e-4f)
        << what << ": (" << actual.x << ", " << actual.y << ")";
}

TEST_F(DesktopInputEvents, LeftButtonIsThePointerInScreenPoints) {
    // The picture starts at x 270 and its y runs upwards, so the pixel's middle is 540 - 270 + 0.5
    // = 270.5 and 960 - 480 - 0.5 = 479.5.
    Mouse(SDL_MOUSEBUTTONDOWN, 540, 480);
    // The right button must not move the pointer, so the position checked below is still that of
    // the first press.
    Mouse(SDL_MOUSEBUTTONDOWN, 700, 100, KMOD_NONE, SDL_BUTTON_RIGHT);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    ExpectAt(Input::MousePosition(), {270.5f, 479.5f}, "pointer");  // the middle of the pixel
    EXPECT_EQ(Input::TouchCount(), 0);
    Mouse(SDL_MOUSEMOTION, 560, 400);
    Mouse(SDL_MOUSEBUTTONUP, 560, 400);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    ExpectAt(Input::MousePosition(), {290.5f, 559.5f}, "released");
}

TEST_F(DesktopInputEvents, MouseEventsMadeUpFromTouchesAreSkipped) {
    // SDL marks mouse events it makes from touches with this id; taking them as well would count a
    // finger twice.
    Mouse(SDL_MOUSEBUTTONDOWN, 540, 480, KMOD_NONE, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(DesktopInputEvents, WheelNotchesAwayFromThePlayerArePositive) {
    struct Case {
        int y;
        bool flipped;
        float axis;
    };
    for (const Case& c : {Case{1, false, 0.1f}, Case{1, true, -0.1f}, Case{-2, false, -0.2f}}) {
        Wheel(c.y, c.flipped);
        // Each frame starts the axis afresh: the second case reads -0.1, not the sum of both
        // notches.
        Input::BeginFrame();
        EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), c.axis)
            << c.y << (c.flipped ? " flipped" : "");
    }
}

TEST_F(DesktopInputEvents, FingersBecomeTouchesWithSmallIds) {
    // Half of 1080 is 540, less the 270 bar gives 270, and half the height gives 480. No half
    // pixel is added for fingers.
    Finger(SDL_FINGERDOWN, 1234567, 0.5f, 0.5f);
    Finger(SDL_FINGERDOWN, 99, 0.25f, 1.0f);
    Input::BeginFrame();
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    ExpectAt(Input::GetTouch(0).position, {270, 480}, "first");
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    ExpectAt(Input::GetTouch(1).position, {0, 0}, "second");  // the picture's bottom-left
    Finger(SDL_FINGERMOTION, 1234567, 0.5f, 0.25f);
    Finger(SDL_FINGERUP, 99, 0.25f, 1.0f);
    Input::BeginFrame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    ExpectAt(Input::GetTouch(0).deltaPosition, {0, 240}, "moved up");
    // A lifted finger stays in the list for one frame as Ended.
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
    Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f);  // takes the freed small id
    Input::BeginFrame();
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
}

struct TwoFingerCase {
    const char* name;
    SDL_Keymod mods;
    int touches;  // 0: the plain pointer
    // True if the second finger keeps beside the first; false if it mirrors the first around the
    // point of the press.
    bool parallel;
};

TEST_F(DesktopInputEvents, HeldCtrlOrAltTurnsADragIntoTwoFingers) {
    const TwoFingerCase cases[] = {
        {"left ctrl", KMOD_LCTRL, 2, false},
        {"left alt", KMOD_LALT, 2, false},
        {"right alt", KMOD_RALT, 2, false},
        {"shift and ctrl", SDL_Keymod(KMOD_LCTRL | KMOD_LSHIFT), 2, true},
        {"right ctrl", KMOD_RCTRL, 0, false},
    };
    const glm::vec2 start{270.5f, 479.5f}, moved{330.5f, 519.5f};
    for (const TwoFingerCase& c : cases) {
        // Clears what the previous case left, so the touch count belongs to this case alone.
        Input::Reset();
        Mouse(SDL_MOUSEBUTTONDOWN, 540, 480, c.mods);
        Input::BeginFrame();
        ASSERT_EQ(Input::TouchCount(), c.touches) << c.name;
        Mouse(SDL_MOUSEMOTION, 600, 440, c.mods);
        Input::BeginFrame();
        if (c.touches == 0) {
            ExpectAt(Input::MousePosition(), moved, c.name);
            continue;
        }
        // The drag is (60, 40). Beside, the second finger is at (450.5, 519.5); mirrored, it is at
        // (210.5, 439.5).
        const glm::vec2 second = c.parallel ? moved + glm::vec2(120, 0) : 2.0f * start - moved;
        ExpectAt(Input::GetTouch(0).position, moved, c.name);
        ExpectAt(Input::GetTouch(1).position, second, c.name);
        if (c.parallel) ExpectAt(Input::GetTouch(1).deltaPosition, moved - start, c.name);
        Mouse(SDL_MOUSEBUTTONUP, 600, 440, c.mods);
        Input::BeginFrame();
        // One button release ends both fingers together, and the next frame drops them.
        EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended) << c.name;
        EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended) << c.name;
        Input::BeginFrame();
        EXPECT_EQ(Input::TouchCount(), 0) << c.name;
    }
}

}  // namespace
}  // namespace engine
