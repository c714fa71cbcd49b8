// The ways the game starts tweens: each fills in a setup and hands it to the current service.
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenService.h"

#include <algorithm>
#include <cmath>

namespace engine::Tweens {
namespace {

// The transform is both target and object, so Kill and IsTweening given the transform's address
// match the tween. Fields not set here keep the defaults of TweenSetup, such as axis -1 and no
// snapping, until the caller overwrites them.
TweenSetup TransformSetup(TweenKind kind, Transform& transform, glm::vec3 end, float duration) {
    TweenSetup setup;
    setup.kind = kind;
    setup.target = &transform;
    setup.object = &transform;
    setup.end = glm::vec4(end, 0.0f);
    setup.duration = duration;
    return setup;
}

// Told apart from the public Move by its leading TweenKind, which picks world or local position.
TweenHandle Move(TweenKind kind, Transform& transform, glm::vec3 end, float duration, int axis,
                 bool snapping) {
    TweenSetup setup = TransformSetup(kind, transform, end, duration);
    setup.axis = axis;
    setup.snapping = snapping;
    return TweenService::Current().Start(setup);
}

// The axis indexes the vector, so it must be 0, 1 or 2; the -1 that stands for all axes elsewhere
// would read out of range. OnAxis(1, 5) gives (0, 5, 0), where the zeros are filler, not positions
// to reach.
glm::vec3 OnAxis(int axis, float value) {
    glm::vec3 v(0.0f);
    v[axis] = value;
    return v;
}

// A bad count does not refuse the tween: 0 or -3 is logged and becomes 1. There is no upper limit.
int CheckedVibrato(int vibrato, const char* what) {
    if (vibrato >= 1) return vibrato;
    Log::Warning("Tweens::{}: vibrato {} is below 1; using 1", what, vibrato);
    return 1;
}

// Out of range input is logged and replaced, so the tween still starts. With the range 0..180, 200
// becomes 180 and -5 becomes 0.
float Clamped(float value, float low, float high, const char* what, const char* name) {
    if (std::isfinite(value) && value >= low && value <= high) return value;
    // std::clamp would hand NaN back unchanged, since it compares false with both bounds, so
    // finiteness is tested first. Infinities take the same branch, which means negative infinity
    // yields high, not low.
    const float used = std::isfinite(value) ? std::clamp(value, low, high) : high;
    Log::Warning("Tweens::{}: {} {} is outside {}..{}; using {}", what, name, value, low, high,
                 used);
    return used;
}

// The punch travels in the setup's end field although it is an offset, not a destination. The what
// argument is used just to name the public function in warnings.
TweenHandle Punch(TweenKind kind, Transform& transform, glm::vec3 punch, float duration,
                  int vibrato, float elasticity, const char* what) {
    TweenSetup setup = TransformSetup(kind, transform, punch, duration);
    setup.vibrato = CheckedVibrato(vibrato, what);
    setup.shape = Clamped(elasticity, 0.0f, 1.0f, what, "elasticity");
    return TweenService::Current().Start(setup);
}

// The handle returned is default constructed and belongs to no tween.
TweenHandle Refused(const char* what) {
    Log::Warning("Tweens::{}: needs both a getter and a setter; no tween started", what);
    return {};
}

}  // namespace

TweenHandle Move(Transform& transform, glm::vec3 end, float duration, bool snapping) {
    return Move(TweenKind::Position, transform, end, duration, -1, snapping);
}
// The axis is given twice, to place the value and to restrict the tween. Both must agree, because
// the other components of end hold 0.
TweenHandle MoveX(Transform& transform, float end, float duration) {
    return Move(TweenKind::Position, transform, OnAxis(0, end), duration, 0, false);
}
TweenHandle MoveY(Transform& transform, float end, float duration) {
    return Move(TweenKind::Position, transform, OnAxis(1, end), duration, 1, false);
}
TweenHandle MoveZ(Transform& transform, float end, float duration) {
    return Move(TweenKind::Position, transform, OnAxis(2, end), duration, 2, false);
}
TweenHandle LocalMove(Transform& transform, glm::vec3 end, float duration, bool snapping) {
    return Move(TweenKind::LocalPosition, transform, end, duration, -1, snapping);
}
TweenHandle LocalMoveX(Transform& transform, float end, float duration) {
    return Move(TweenKind::LocalPosition, transform, OnAxis(0, end), duration, 0, false);
}
TweenHandle LocalMoveY(Transform& transform, float end, float duration) {
    return Move(TweenKind::LocalPosition, transform, OnAxis(1, end), duration, 1, false);
}
TweenHandle LocalMoveZ(Transform& transform, float end, float duration) {
    return Move(TweenKind::LocalPosition, transform, OnAxis(2, end), duration, 2, false);
}

// The angles are stored in degrees as given; no quaternion is built here, as the meaning of end
// depends on the kind and rotate mode.
TweenHandle Rotate(Transform& transform, glm::vec3 eulerDegrees, float duration, RotateMode mode) {
    TweenSetup setup = TransformSetup(TweenKind::Rotation, transform, eulerDegrees, duration);
    setup.rotateMode = mode;
    return TweenService::Current().Start(setup);
}

TweenHandle LocalRotate(Transform& transform, glm::vec3 eulerDegrees, float duration,
                        RotateMode mode) {
    TweenSetup setup = TransformSetup(TweenKind::LocalRotation, transform, eulerDegrees, duration);
    setup.rotateMode = mode;
    return TweenService::Current().Start(setup);
}

// Uniform scale: 2 becomes (2, 2, 2). The explicit vec3 selects the other overload, so this does
// not call itself.
TweenHandle Scale(Transform& transform, float end, float duration) {
    return Scale(transform, glm::vec3(end), duration);
}
TweenHandle Scale(Transform& transform, glm::vec3 end, float duration) {
    return TweenService::Current().Start(
        TransformSetup(TweenKind::LocalScale, transform, end, duration));
}

TweenHandle PunchScale(Transform& transform, glm::vec3 punch, float duration, int vibrato,
                       float elasticity) {
    return Punch(TweenKind::PunchScale, transform, punch, duration, vibrato, elasticity,
                 "PunchScale");
}
TweenHandle PunchPosition(Transform& transform, glm::vec3 punch, float duration, int vibrato,
                          float elasticity) {
    return Punch(TweenKind::PunchPosition, transform, punch, duration, vibrato, elasticity,
                 "PunchPosition");
}

// Duration comes before strength here, unlike the punches, where the vector comes first.
TweenHandle ShakePosition(Transform& transform, float duration, glm::vec3 strength, int vibrato,
                          float randomness, bool snapping, bool fadeOut) {
    TweenSetup setup = TransformSetup(TweenKind::ShakePosition, transform, strength, duration);
    setup.vibrato = CheckedVibrato(vibrato, "ShakePosition");
    // The shape field carries degrees of randomness for a shake but elasticity 0..1 for a punch,
    // hence the different range.
    setup.shape = Clamped(randomness, 0.0f, 180.0f, "ShakePosition", "randomness");
    setup.snapping = snapping;
    setup.fadeOut = fadeOut;
    return TweenService::Current().Start(setup);
}

// Both accessors are checked now because they are first needed later, when the start value is
// read. The target is not checked: it is passed on as the accessors' context and is also the key
// that Kill matches.
TweenHandle Float(void* target, FloatGetter get, FloatSetter set, float end, float duration) {
    if (get == nullptr || set == nullptr) return Refused("Float");
    TweenSetup setup;
    setup.kind = TweenKind::Float;
    setup.target = target;
    setup.object = target;
    // Assigning f makes it the active member of the union. It must correspond to the kind set
    // above, since the kind is what tells which member may be read.
    setup.access.f = {get, set};
    setup.end = glm::vec4(end, 0.0f, 0.0f, 0.0f);
    setup.duration = duration;
    return TweenService::Current().Start(setup);
}

// Same scheme as Float, with the pair stored in v2 and the unused z and w of end left at 0.
TweenHandle Vector2(void* target, Vec2Getter get, Vec2Setter set, glm::vec2 end, float duration) {
    if (get == nullptr || set == nullptr) return Refused("Vector2");
    TweenSetup setup;
    setup.kind = TweenKind::Vector2;
    setup.target = target;
    setup.object = target;
    setup.access.v2 = {get, set};
    setup.end = glm::vec4(end, 0.0f, 0.0f);
    setup.duration = duration;
    return TweenService::Current().Start(setup);
}

TweenHandle Vector4(void* target, Vec4Getter get, Vec4Setter set, glm::vec4 end, float duration) {
    if (get == nullptr || set == nullptr) return Refused("Vector4");
    TweenSetup setup;
    setup.kind = TweenKind::Vector4;
    setup.target = target;
    setup.object = target;
    setup.access.v4 = {get, set};
    setup.end = end;
    setup.duration = duration;
    return TweenService::Current().Start(setup);
}

// The float's own address is the key for Kill and IsTweening. The tween keeps that pointer, so the
// float must stay alive until the tween has ended or been killed.
TweenHandle Value(float* value, float end, float duration) {
    if (value == nullptr) {
        Log::Warning("Tweens::Value: no float to tween; no tween started");
        return {};
    }
    TweenSetup setup;
    setup.kind = TweenKind::Value;
    setup.target = value;
    setup.object = value;
    setup.end = glm::vec4(end, 0.0f, 0.0f, 0.0f);
    setup.duration = duration;
    return TweenService::Current().Start(setup);
}

// The target must be the address the tween was started with: the transform itself rather than its
// GameObject, the accessor context, or the float. The search covers the current service, so tweens
// started while another one was set are not found.
int Kill(const void* target, bool complete) {
    return TweenService::Current().Kill(target, complete);
}

bool IsTweening(const void* target) {
    return TweenService::Current().IsTweening(target);
}

}  // namespace engine::Tweens
