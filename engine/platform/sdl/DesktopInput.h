// Desktop input for a phone game: the left mouse button is the finger, the wheel zooms, real
// touch screens report touches, and a mouse can stand in for two fingers: hold Left Ctrl (or
// Alt) and drag, and a second finger mirrors the first around where the drag began (pinch:
// drag away from or toward that point); add Shift and the second finger moves alongside the
// first instead (a two-finger turn or pan).
#pragma once

#include "engine/input/Input.h"
#include "engine/platform/sdl/Letterbox.h"

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_keycode.h>

#include <array>
#include <cstdint>

namespace engine {

// Two touches from one mouse drag, in screen points.
class TwoFingerMouse {
public:
    enum class Mode { Mirrored, Parallel };
    static constexpr int FirstFinger = 0;
    static constexpr int SecondFinger = 1;

    // In Parallel mode the second finger keeps this offset from the first.
    glm::vec2 parallelOffset{120.0f, 0.0f};

    void Press(glm::vec2 point, Mode mode, InputFeed& feed);
    void Move(glm::vec2 point, InputFeed& feed);
    void Release(glm::vec2 point, InputFeed& feed);
    bool Active() const { return _active; }
    glm::vec2 SecondFingerAt(glm::vec2 first) const;

private:
    bool _active = false;
    Mode _mode = Mode::Mirrored;
    glm::vec2 _anchor{0.0f};
};

class DesktopInput {
public:
    // How far the "Mouse ScrollWheel" axis moves for one notch of the wheel.
    static constexpr float WheelAxisPerNotch = 0.1f;

    explicit DesktopInput(InputFeed& feed) : _feed(feed) {}

    void SetLetterbox(const Letterbox& letterbox) { _letterbox = letterbox; }
    const Letterbox& GetLetterbox() const { return _letterbox; }

    // Feeds the event if it is input; modifiers are the keys held (SDL_GetModState()).
    // True when the event was input.
    bool Handle(const SDL_Event& event, SDL_Keymod modifiers);

private:
    static constexpr int MaxFingers = InputFeed::MaxTouches;

    int FingerSlot(SDL_FingerID id, bool claim);
    glm::vec2 MousePoint(int x, int y) const;
    glm::vec2 FingerPoint(float x, float y) const;
    void MouseDown(glm::vec2 point, SDL_Keymod modifiers);
    void MouseUp(glm::vec2 point);
    void MouseMoved(glm::vec2 point);

    InputFeed& _feed;
    Letterbox _letterbox;
    TwoFingerMouse _twoFingers;
    bool _mouseHeld = false;
    std::array<SDL_FingerID, MaxFingers> _fingerIds{};
    std::array<bool, MaxFingers> _fingerUsed{};
};

}  // namespace engine
