// Turning the platform's input events into one snapshot per frame.
#include "engine/input/Input.h"

namespace engine {
namespace {

// Platform events collect in one shared InputFeed, and BeginFrame copies them into the one
// Snapshot that the static accessors read. Presses, releases and wheel motion are latched between
// frames and cleared once copied, so an event shows in a single snapshot even if it came and went
// before the frame began. Fingers sit in fixed slots keyed by id, and while touch drives the
// pointer they feed PointerDown and PointerUp as well. BeginFrame has to run once per frame,
// before anything reads: a second run would wipe the presses of the first.
InputFeed& SharedFeed() {
    static InputFeed feed;
    return feed;
}

}  // namespace

InputFeed::Finger* InputFeed::FindFinger(int fingerId) {
    for (Finger& finger : _fingers)
        if (finger.fingerId == fingerId) return &finger;
    return nullptr;
}

void InputFeed::PointerMoved(glm::vec2 screenPoint) {
    _pointer = screenPoint;
}

void InputFeed::PointerDown(glm::vec2 screenPoint) {
    _pointer = screenPoint;
    // Only the change from up to down latches, so a repeated down while held is no second press.
    if (!_pointerHeld) _pointerWentDown = true;
    _pointerHeld = true;
}

void InputFeed::PointerUp(glm::vec2 screenPoint) {
    _pointer = screenPoint;
    if (_pointerHeld) _pointerWentUp = true;
    _pointerHeld = false;
}

void InputFeed::Wheel(float amount) {
    _wheel += amount;
}

void InputFeed::TouchDown(int fingerId, glm::vec2 screenPoint) {
    Finger* finger = FindFinger(fingerId);
    // Free slots carry the id -1, so this search finds one. A finger already known reuses its own
    // slot.
    if (!finger) finger = FindFinger(-1);
    if (!finger) return;  // more fingers than any phone reports: ignored
    // A second finger finds the pointer held and does not press it again.
    const bool first = _touchDrivesPointer && !_pointerHeld;
    *finger = Finger{fingerId, screenPoint, screenPoint, true, true, false};
    if (first) PointerDown(screenPoint);
}

void InputFeed::TouchMoved(int fingerId, glm::vec2 screenPoint) {
    Finger* finger = FindFinger(fingerId);
    // A lifted finger keeps its slot until BeginFrame, so finding the slot does not prove it is
    // down.
    if (!finger || !finger->down) return;
    finger->position = screenPoint;
    if (_touchDrivesPointer) {
        // The pointer follows the lowest-numbered finger that is down.
        for (const Finger& f : _fingers) {
            // The order is that of the slots: the walk ends at the first one down, and only its
            // motion moves the pointer.
            if (!f.down) continue;
            if (&f == finger) _pointer = screenPoint;
            break;
        }
    }
}

void InputFeed::TouchUp(int fingerId, glm::vec2 screenPoint) {
    Finger* finger = FindFinger(fingerId);
    if (!finger || !finger->down) return;
    finger->position = screenPoint;
    finger->down = false;
    finger->endedThisFrame = true;
    if (!_touchDrivesPointer) return;
    // The pointer lifts with the last finger: of two down, the first to lift leaves it held.
    bool anyDown = false;
    for (const Finger& f : _fingers) anyDown = anyDown || f.down;
    if (!anyDown) PointerUp(screenPoint);
}

Input::Snapshot& Input::Current() {
    static Snapshot snapshot;
    return snapshot;
}

InputFeed& Input::Feed() {
    return SharedFeed();
}

void Input::BeginFrame() {
    InputFeed& feed = SharedFeed();
    Snapshot& s = Current();
    s.pointer = feed._pointer;
    s.down = feed._pointerWentDown;
    s.up = feed._pointerWentUp;
    s.held = feed._pointerHeld || s.down;  // a press and release within one frame held once
    s.wheel = feed._wheel;
    s.touchCount = 0;
    for (InputFeed::Finger& finger : feed._fingers) {
        if (finger.fingerId < 0) continue;
        // Used slots are packed: fingers in slots 0 and 2 become touches 0 and 1.
        Touch& touch = s.touches[static_cast<std::size_t>(s.touchCount++)];
        touch.fingerId = finger.fingerId;
        touch.position = finger.position;
        touch.deltaPosition =
            finger.beganThisFrame ? glm::vec2(0.0f) : finger.position - finger.previous;
        // Ended is tested first, so a tap that began and ended within one frame reads Ended, not
        // Began.
        if (finger.endedThisFrame)
            touch.phase = TouchPhase::Ended;
        else if (finger.beganThisFrame)
            touch.phase = TouchPhase::Began;
        else
            touch.phase =
                touch.deltaPosition == glm::vec2(0.0f) ? TouchPhase::Stationary : TouchPhase::Moved;
        finger.previous = finger.position;
        finger.beganThisFrame = false;
        // The slot is freed only now, after its end has been reported.
        if (finger.endedThisFrame) finger = InputFeed::Finger{};
    }
    feed._pointerWentDown = false;
    feed._pointerWentUp = false;
    feed._wheel = 0.0f;
}

void Input::Reset() {
    // A fresh feed also turns touch driving the pointer back on.
    SharedFeed() = InputFeed{};
    Current() = Snapshot{};
}

bool Input::GetMouseButtonDown(int button) {
    return button == 0 && Current().down;
}
bool Input::GetMouseButton(int button) {
    return button == 0 && Current().held;
}
bool Input::GetMouseButtonUp(int button) {
    return button == 0 && Current().up;
}
glm::vec2 Input::MousePosition() {
    return Current().pointer;
}
int Input::TouchCount() {
    return Current().touchCount;
}

Touch Input::GetTouch(int index) {
    const Snapshot& s = Current();
    if (index < 0 || index >= s.touchCount) return Touch{};
    return s.touches[static_cast<std::size_t>(index)];
}

float Input::GetAxis(std::string_view name) {
    return name == "Mouse ScrollWheel" ? Current().wheel : 0.0f;
}

}  // namespace engine
