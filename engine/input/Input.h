// The input of one frame: the primary pointer (mouse button 0 or the first touch), the touches
// and the wheel axis. The platform (a window, or a script in tests) feeds events between frames;
// the frame loop freezes them into one snapshot that the whole frame reads.
#pragma once

#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <string_view>

namespace engine {

enum class TouchPhase : std::uint8_t { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};       // pixels, origin bottom-left
    glm::vec2 deltaPosition{0.0f};  // motion since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

// What the platform reports; accumulated until the next frame begins.
class InputFeed {
public:
    static constexpr int MaxTouches = 10;

    void PointerMoved(glm::vec2 screenPoint);
    void PointerDown(glm::vec2 screenPoint);
    void PointerUp(glm::vec2 screenPoint);
    void Wheel(float amount);  // positive: away from the player (zoom in)
    // Touches by finger id; a finger that goes down, moves and lifts in one frame still counts.
    void TouchDown(int fingerId, glm::vec2 screenPoint);
    void TouchMoved(int fingerId, glm::vec2 screenPoint);
    void TouchUp(int fingerId, glm::vec2 screenPoint);
    // When true, the first touch also drives the primary pointer (a phone has no mouse).
    void SetTouchDrivesPointer(bool enabled) { _touchDrivesPointer = enabled; }

private:
    friend class Input;
    struct Finger {
        int fingerId = -1;  // -1: slot free
        glm::vec2 position{0.0f};
        glm::vec2 previous{0.0f};
        bool down = false;
        bool beganThisFrame = false;
        bool endedThisFrame = false;
    };
    Finger* FindFinger(int fingerId);

    glm::vec2 _pointer{0.0f};
    bool _pointerHeld = false;
    bool _pointerWentDown = false;
    bool _pointerWentUp = false;
    float _wheel = 0.0f;
    bool _touchDrivesPointer = true;
    std::array<Finger, MaxTouches> _fingers{};
};

// The frozen snapshot, read through static accessors by game code.
class Input {
public:
    // Primary pointer: button 0 of the mouse or the first finger.
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    static glm::vec2 MousePosition();
    static int TouchCount();
    static Touch GetTouch(int index);
    // Only "Mouse ScrollWheel" is known; any other name reads 0.
    static float GetAxis(std::string_view name);

    // The frame loop's side.
    static InputFeed& Feed();
    static void BeginFrame();  // takes the snapshot from the feed
    static void Reset();       // nothing held, nothing pending (tests, scene restarts)

private:
    struct Snapshot {
        glm::vec2 pointer{0.0f};
        bool held = false;
        bool down = false;
        bool up = false;
        float wheel = 0.0f;
        int touchCount = 0;
        std::array<Touch, InputFeed::MaxTouches> touches{};
    };
    static Snapshot& Current();
};

}  // namespace engine
