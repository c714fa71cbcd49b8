// Drives a running game the way a player would, one frame at a time: taps, drags, two-finger
// turns and pinches, the wheel, and presses of interface controls found by name. Time only moves
// with the frames it runs. Tests and the scripted play mode both use it.
#pragma once

#include <glm/glm.hpp>

#include <string>
#include <string_view>

namespace engine {

class Runtime;
class GameObject;

class GameDriver {
public:
    static constexpr float DefaultFrameDelta = 1.0f / 60.0f;

    explicit GameDriver(Runtime& runtime, float frameDelta = DefaultFrameDelta);

    void Frames(int count);
    // Whole frames until at least `seconds` have passed.
    void Advance(double seconds);

    // Screen points are pixels with the origin at the bottom left.
    void Tap(glm::vec2 point);
    void Drag(glm::vec2 from, glm::vec2 to, double seconds);
    // Two fingers either side of the centre, their distance going from one value to the other.
    void Pinch(glm::vec2 centre, float fromDistance, float toDistance, double seconds);
    // Two fingers side by side moving the same way by dx pixels.
    void Turn(glm::vec2 centre, float dx, double seconds);
    void Wheel(float amount);

    // Taps the centre of the interface object of that name. Fails (false, with the reason in
    // LastError) when there is no such shown object or something else lies on top of it.
    bool Press(std::string_view name);
    // Screen point of the middle of an interface object, if it is on a canvas.
    bool ScreenPointOf(const GameObject& object, glm::vec2& out) const;
    const std::string& LastError() const { return _lastError; }

    float FrameDelta() const { return _frameDelta; }

private:
    int FramesFor(double seconds) const;

    Runtime& _runtime;
    float _frameDelta;
    std::string _lastError;
};

}  // namespace engine
