// SDL events to the input feed, in screen points of the letterboxed picture.
#include "engine/platform/sdl/DesktopInput.h"

#include <SDL2/SDL_mouse.h>
#include <SDL2/SDL_touch.h>

namespace engine {

// ---- two fingers from a mouse ----------------------------------------------------------------

glm::vec2 TwoFingerMouse::SecondFingerAt(glm::vec2 first) const {
    // Mirrored reflects the finger through the anchor: with the anchor at (100, 200), a finger at
    // (130, 200) puts the second at (70, 200). With the default offset, Parallel puts it at (250,
    // 200) instead, whatever the anchor.
    return _mode == Mode::Mirrored ? 2.0f * _anchor - first : first + parallelOffset;
}

void TwoFingerMouse::Press(glm::vec2 point, Mode mode, InputFeed& feed) {
    // A press during a running pair lifts both old fingers first, so the feed gets an up for each
    // down. This has to come before the mode and anchor change, because the old second finger's
    // place is computed from them.
    if (_active) Release(point, feed);
    _active = true;
    _mode = mode;
    // Set before the touches go out, since SecondFingerAt reads it. In Mirrored mode both fingers
    // therefore start on the same point and part as the drag moves.
    _anchor = point;
    feed.TouchDown(FirstFinger, point);
    feed.TouchDown(SecondFinger, SecondFingerAt(point));
}

void TwoFingerMouse::Move(glm::vec2 point, InputFeed& feed) {
    if (!_active) return;
    feed.TouchMoved(FirstFinger, point);
    feed.TouchMoved(SecondFinger, SecondFingerAt(point));
}

void TwoFingerMouse::Release(glm::vec2 point, InputFeed& feed) {
    if (!_active) return;
    // Only the flag is cleared; mode and anchor stay, so the second finger lifts at the place that
    // matches the last drag position.
    _active = false;
    feed.TouchUp(FirstFinger, point);
    feed.TouchUp(SecondFinger, SecondFingerAt(point));
}

// ---- SDL events ------------------------------------------------------------------------------

glm::vec2 DesktopInput::MousePoint(int x, int y) const {
    // The middle of the pixel the mouse is over.
    return _letterbox.WindowToScreen({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
}

glm::vec2 DesktopInput::FingerPoint(float x, float y) const {
    // SDL gives touch positions as fractions of the window, so they are scaled to window units
    // first: 0.5 across an 800 wide window is 400.
    return _letterbox.WindowToScreen(glm::vec2(x, y) * glm::vec2(_letterbox.windowSize));
}

// Maps SDL's arbitrary finger ids to the small slot numbers the feed uses. Known ids are searched
// first, so a repeated down for the same finger gets its old slot back rather than a second one.
int DesktopInput::FingerSlot(SDL_FingerID id, bool claim) {
    for (int i = 0; i < MaxFingers; ++i)
        if (_fingerUsed[static_cast<std::size_t>(i)] &&
            _fingerIds[static_cast<std::size_t>(i)] == id)
            return i;
    // A motion or lift must not claim a slot: a finger that found none free when it went down
    // stays ignored until it is lifted.
    if (!claim) return -1;
    for (int i = 0; i < MaxFingers; ++i)
        if (!_fingerUsed[static_cast<std::size_t>(i)]) {
            _fingerUsed[static_cast<std::size_t>(i)] = true;
            _fingerIds[static_cast<std::size_t>(i)] = id;
            return i;
        }
    return -1;  // more fingers than a phone reports: ignored
}

void DesktopInput::MouseDown(glm::vec2 point, SDL_Keymod modifiers) {
    _mouseHeld = true;
    // Modifiers count only at the press. Moves and the release go by whether the pair is active,
    // so letting go of the key in the middle of a drag does not change the gesture.
    if (modifiers & (KMOD_LCTRL | KMOD_ALT)) {
        const auto mode = modifiers & KMOD_SHIFT ? TwoFingerMouse::Mode::Parallel
                                                 : TwoFingerMouse::Mode::Mirrored;
        _twoFingers.Press(point, mode, _feed);
        return;
    }
    _feed.PointerDown(point);
}

void DesktopInput::MouseUp(glm::vec2 point) {
    _mouseHeld = false;
    // The release goes the way the press went: an active pair means the pointer was never pressed,
    // so it gets no up.
    if (_twoFingers.Active()) {
        _twoFingers.Release(point, _feed);
        return;
    }
    _feed.PointerUp(point);
}

void DesktopInput::MouseMoved(glm::vec2 point) {
    if (_twoFingers.Active()) {
        _twoFingers.Move(point, _feed);
        return;
    }
    // Reached with the button up as well, so the feed also follows a hovering mouse.
    _feed.PointerMoved(point);
}

bool DesktopInput::Handle(const SDL_Event& event, SDL_Keymod modifiers) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // SDL also reports touches as a mouse; the touch events below already carry them.
            if (event.button.which == SDL_TOUCH_MOUSEID) return true;
            // Other buttons still count as handled input, but nothing reaches the feed.
            if (event.button.button != SDL_BUTTON_LEFT) return true;
            const glm::vec2 point = MousePoint(event.button.x, event.button.y);
            // A release is passed on only after a press seen here, so an up whose down went
            // elsewhere is dropped.
            if (event.type == SDL_MOUSEBUTTONDOWN)
                MouseDown(point, modifiers);
            else if (_mouseHeld)
                MouseUp(point);
            return true;
        }
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) return true;
            MouseMoved(MousePoint(event.motion.x, event.motion.y));
            return true;
        case SDL_MOUSEWHEEL: {
            if (event.wheel.which == SDL_TOUCH_MOUSEID) return true;
            float notches = event.wheel.preciseY;
            // With flipped scrolling SDL reports the opposite sign; negating it makes the same
            // sign mean the same direction under either setting.
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            // The wheel axis moves a tenth per notch, so one notch zooms the camera a degree.
            _feed.Wheel(notches * WheelAxisPerNotch);
            return true;
        }
        case SDL_FINGERDOWN: {
            const int slot = FingerSlot(event.tfinger.fingerId, true);
            if (slot >= 0) _feed.TouchDown(slot, FingerPoint(event.tfinger.x, event.tfinger.y));
            return true;
        }
        case SDL_FINGERMOTION: {
            const int slot = FingerSlot(event.tfinger.fingerId, false);
            if (slot >= 0) _feed.TouchMoved(slot, FingerPoint(event.tfinger.x, event.tfinger.y));
            return true;
        }
        case SDL_FINGERUP: {
            const int slot = FingerSlot(event.tfinger.fingerId, false);
            if (slot < 0) return true;
            _feed.TouchUp(slot, FingerPoint(event.tfinger.x, event.tfinger.y));
            // Freed only after the lift is reported under this slot; from here the next finger to
            // go down may take the same number.
            _fingerUsed[static_cast<std::size_t>(slot)] = false;
            return true;
        }
        default:
            return false;
    }
}

}  // namespace engine
