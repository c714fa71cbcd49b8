// The tween service: values that move to an end value over a duration, with an ease, loops, a
// delay, start and completion steps. Tweens are pooled records; a warmed-up game allocates
// nothing per tween. Callers hold a TweenHandle, which goes quietly stale once its tween ends.
#pragma once

#include "engine/tween/Ease.h"
#include "engine/tween/InlineFunction.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>

namespace engine {

class Transform;
class GameObject;
class TweenService;

enum class LoopType : std::uint8_t {
    Restart,  // each loop starts again from the start value
    Yoyo,     // every other loop runs backwards
};

enum class RotateMode : std::uint8_t {
    Fast,          // to the end angles the shortest way (never more than 180 degrees)
    WorldAxisAdd,  // the end value is added to the current rotation, about world axes
    LocalAxisAdd,  // the same about the object's own axes
};

using TweenCallback = InlineFunction<void(), 48>;

// One tween as its creator sees it. Every setter returns the handle for chaining and does nothing
// on a stale handle. Settings take effect if made in the same frame the tween was created.
class TweenHandle {
public:
    TweenHandle() = default;

    TweenHandle& SetEase(Ease ease);
    // count -1 loops forever; 1 (the default) plays once.
    TweenHandle& SetLoops(int count, LoopType type = LoopType::Restart);
    TweenHandle& SetDelay(float seconds);
    // Runs on unscaled time: keeps moving while the game time scale is 0.
    TweenHandle& SetUnscaled(bool unscaled = true);
    // The end value is an offset from the start value rather than an absolute value.
    TweenHandle& SetRelative(bool relative = true);
    // Move tweens round positions to whole units.
    TweenHandle& SetSnapping(bool snapping = true);
    // Runs once, when the delay is over and the tween first moves its target. It runs before the
    // start values are read, so it may still place the target the tween then starts from.
    TweenHandle& OnStart(TweenCallback callback);
    // Runs once, after the last loop has set the end value (not when killed without completing).
    TweenHandle& OnComplete(TweenCallback callback);

    // Ends the tween; with complete, first sets its end value and runs its completion step.
    // Completing a tween still in its delay runs its start step first; an endless loop completes
    // at the end of the loop it is in (the end value, or the start value on a Yoyo's way back).
    // Safe from inside the tween's own steps.
    void Kill(bool complete = false);
    // True while the tween exists (delayed, running or looping).
    bool IsActive() const;
    // Seconds of this loop's progress (after the delay) and its duration.
    float Elapsed() const;
    float Duration() const;

    explicit operator bool() const { return IsActive(); }

private:
    friend class TweenService;
    TweenHandle(TweenService* service, std::uint32_t index, std::uint32_t generation)
        : _service(service), _index(index), _generation(generation) {}

    TweenService* _service = nullptr;
    std::uint32_t _index = 0;
    std::uint32_t _generation = 0;
};

// Generic float target: get and set through plain functions with a context pointer.
using FloatGetter = float (*)(void* context);
using FloatSetter = void (*)(void* context, float value);
using Vec2Getter = glm::vec2 (*)(void* context);
using Vec2Setter = void (*)(void* context, glm::vec2 value);
using Vec4Getter = glm::vec4 (*)(void* context);
using Vec4Setter = void (*)(void* context, glm::vec4 value);

// Ways to start a tween, on the current service (TweenService::Current()).
// `target` is what Kill(target) and IsTweening(target) match: the transform for transform
// tweens, the context object for generic ones.
namespace Tweens {

TweenHandle Move(Transform& transform, glm::vec3 end, float duration, bool snapping = false);
TweenHandle MoveX(Transform& transform, float end, float duration);
TweenHandle MoveY(Transform& transform, float end, float duration);
TweenHandle MoveZ(Transform& transform, float end, float duration);
TweenHandle LocalMove(Transform& transform, glm::vec3 end, float duration, bool snapping = false);
TweenHandle LocalMoveX(Transform& transform, float end, float duration);
TweenHandle LocalMoveY(Transform& transform, float end, float duration);
TweenHandle LocalMoveZ(Transform& transform, float end, float duration);
// Euler angles in degrees. Fast: world rotation to these angles the shortest way.
// WorldAxisAdd / LocalAxisAdd: turn by these angles (360 is a full turn, not none).
TweenHandle Rotate(Transform& transform, glm::vec3 eulerDegrees, float duration,
                   RotateMode mode = RotateMode::Fast);
TweenHandle LocalRotate(Transform& transform, glm::vec3 eulerDegrees, float duration,
                        RotateMode mode = RotateMode::Fast);
TweenHandle Scale(Transform& transform, float end, float duration);
TweenHandle Scale(Transform& transform, glm::vec3 end, float duration);
// Swings the local scale out by `punch` and back to where it was, `vibrato` swings over the
// duration; elasticity 0..1 is how far each swing goes back past the rest value.
TweenHandle PunchScale(Transform& transform, glm::vec3 punch, float duration, int vibrato = 10,
                       float elasticity = 1.0f);
TweenHandle PunchPosition(Transform& transform, glm::vec3 punch, float duration, int vibrato = 10,
                          float elasticity = 1.0f);
// Shakes the local position around where it was, `vibrato` shakes per second, randomness in
// degrees (0..180) of how far each shake direction may stray; ends back on the start.
TweenHandle ShakePosition(Transform& transform, float duration, glm::vec3 strength,
                          int vibrato = 10, float randomness = 90.0f, bool snapping = false,
                          bool fadeOut = true);

TweenHandle Float(void* target, FloatGetter get, FloatSetter set, float end, float duration);
TweenHandle Vector2(void* target, Vec2Getter get, Vec2Setter set, glm::vec2 end, float duration);
// Colours and other four-part values (r, g, b, a).
TweenHandle Vector4(void* target, Vec4Getter get, Vec4Setter set, glm::vec4 end, float duration);
// A float the caller owns; the pointer is the target.
TweenHandle Value(float* value, float end, float duration);

// Kills every tween on the target; with complete, each first jumps to its end and completes.
// Returns how many were killed.
int Kill(const void* target, bool complete = false);
bool IsTweening(const void* target);

}  // namespace Tweens

}  // namespace engine
