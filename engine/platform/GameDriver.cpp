// Gestures as sequences of input events spread over frames.
#include "engine/platform/GameDriver.h"

#include "engine/input/Input.h"
#include "engine/platform/Runtime.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEventSystem.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Plays a player's gestures by feeding input events and running frames between them, so the game
// meets each stage of a gesture in a frame of its own. Timed gestures turn seconds into a number
// of steps and interpolate positions over them, with one extra frame for the press and one for the
// release. Press builds on this: it finds an object by name, checks that its middle can be
// reached, and taps there. A frame delta that is not above zero falls back to the default.
GameDriver::GameDriver(Runtime& runtime, float frameDelta)
    : _runtime(runtime), _frameDelta(frameDelta > 0.0f ? frameDelta : DefaultFrameDelta) {}

// Rounds up to whole frames: at 1/60 s, 0.11 s is about 6.6 and becomes 7. The small subtraction
// keeps a rounding error just above a whole number from adding a frame, and the minimum of 1 gives
// a gesture of zero length its one move.
int GameDriver::FramesFor(double seconds) const {
    return std::max(1, static_cast<int>(std::ceil(seconds / _frameDelta - 1e-6)));
}

void GameDriver::Frames(int count) {
    for (int i = 0; i < count; ++i) _runtime.RunFrame(_frameDelta);
}

void GameDriver::Advance(double seconds) {
    // Needed because FramesFor gives at least one frame, even for no time.
    if (seconds <= 0.0) return;
    Frames(FramesFor(seconds));
}

void GameDriver::Tap(glm::vec2 point) {
    InputFeed& feed = Input::Feed();
    feed.PointerMoved(point);
    feed.PointerDown(point);
    Frames(1);
    feed.PointerUp(point);
    Frames(1);
}

void GameDriver::Drag(glm::vec2 from, glm::vec2 to, double seconds) {
    InputFeed& feed = Input::Feed();
    feed.PointerDown(from);
    Frames(1);
    const int steps = FramesFor(seconds);
    for (int i = 1; i <= steps; ++i) {
        // The last step has i equal to steps, a fraction of exactly 1, so the pointer reaches the
        // end point before the release.
        feed.PointerMoved(glm::mix(from, to, static_cast<float>(i) / steps));
        Frames(1);
    }
    feed.PointerUp(to);
    Frames(1);
}

void GameDriver::Pinch(glm::vec2 centre, float fromDistance, float toDistance, double seconds) {
    InputFeed& feed = Input::Feed();
    // Each finger takes half the distance, so 100 to 200 pixels moves them from 50 to 100 either
    // side of the centre.
    const glm::vec2 half(0.5f, 0.0f);
    feed.TouchDown(0, centre - half * fromDistance);
    feed.TouchDown(1, centre + half * fromDistance);
    Frames(1);
    const int steps = FramesFor(seconds);
    for (int i = 1; i <= steps; ++i) {
        const float distance = glm::mix(fromDistance, toDistance, static_cast<float>(i) / steps);
        feed.TouchMoved(0, centre - half * distance);
        feed.TouchMoved(1, centre + half * distance);
        Frames(1);
    }
    feed.TouchUp(0, centre - half * toDistance);
    feed.TouchUp(1, centre + half * toDistance);
    Frames(1);
}

void GameDriver::Turn(glm::vec2 centre, float dx, double seconds) {
    InputFeed& feed = Input::Feed();
    // The fingers stay 120 pixels apart throughout, so the gesture carries no pinch.
    const glm::vec2 apart(60.0f, 0.0f);
    feed.TouchDown(0, centre - apart);
    feed.TouchDown(1, centre + apart);
    Frames(1);
    const int steps = FramesFor(seconds);
    for (int i = 1; i <= steps; ++i) {
        const glm::vec2 shift(dx * static_cast<float>(i) / steps, 0.0f);
        feed.TouchMoved(0, centre - apart + shift);
        feed.TouchMoved(1, centre + apart + shift);
        Frames(1);
    }
    const glm::vec2 shift(dx, 0.0f);
    feed.TouchUp(0, centre - apart + shift);
    feed.TouchUp(1, centre + apart + shift);
    Frames(1);
}

void GameDriver::Wheel(float amount) {
    Input::Feed().Wheel(amount);
    Frames(1);
}

bool GameDriver::ScreenPointOf(const GameObject& object, glm::vec2& out) const {
    const RectTransform* rect = object.GetTransform().Rect();
    const Canvas* canvas = Canvas::Of(object.GetTransform());
    if (!rect || !canvas) return false;
    const RectCorners corners = rect->CanvasRect();
    // Averaging the four corners gives the middle even when the rectangle is rotated.
    const glm::vec2 middle = (corners[0] + corners[1] + corners[2] + corners[3]) * 0.25f;
    out = canvas->CanvasToScreen(middle);
    return true;
}

bool GameDriver::Press(std::string_view name) {
    _lastError.clear();
    GameObject* object = _runtime.GetScene().FindByName(name);
    if (!object) {
        _lastError = "no object is named '" + std::string(name) + "'";
        return false;
    }
    if (!object->ActiveInHierarchy()) {
        _lastError = "'" + std::string(name) + "' is hidden";
        return false;
    }
    glm::vec2 point;
    if (!ScreenPointOf(*object, point)) {
        _lastError = "'" + std::string(name) + "' is not on the interface";
        return false;
    }
    const GameObject* top = UiEventSystem::RaycastFirst(point);
    // The topmost hit may be a descendant, such as a label inside a button; a hit outside the
    // object's hierarchy means something else would take the tap.
    if (!top || !top->GetTransform().IsChildOf(object->GetTransform())) {
        _lastError = "'" + std::string(name) + "' is covered by " +
                     (top ? "'" + top->Name() + "'" : std::string("nothing that takes input"));
        return false;
    }
    Tap(point);
    return true;
}

}  // namespace engine
