// The arc mover's frames and its arrival.
#include "game/economy/Parabola.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/routine/Waits.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>

namespace game {
namespace {

// 180 / π, since atan2 answers in radians.
constexpr float kDegreesPerRadian = 57.29578f;

}  // namespace

// The start is read once, before the first step, because the whole arc is measured from it and not
// from the moving position.
void Parabola::Start() {
    startPos = Current();
    Move();
}

void Parabola::Move() {
    StartRoutine("MoveUpdate", MoveUpdate());
}

glm::vec3 Parabola::Current() const {
    return isLocal ? GetTransform().LocalPosition() : GetTransform().Position();
}

engine::Routine Parabola::MoveUpdate() {
    while (!Step(engine::Time::DeltaTime())) co_await engine::WaitForNextFrame{};
}

bool Parabola::Step(float deltaTime) {
    // Worked out afresh in each step, so a targetPos changed on the way bends the rest of the arc.
    x0 = startPos.x;
    x1 = targetPos.x;
    dist = x1 - x0;
    if (dist == 0.0f) {
        // Without a horizontal way there is no arc to follow; go straight to the end.
        engine::Log::Warning("'{}' has an arc target straight above its start; placed there",
                             GetGameObject().Name());
        Arrived();
        return true;
    }
    const glm::vec3 p = Current();
    const float step = speed * deltaTime;
    const float left = x1 - p.x;
    // The last step lands exactly on the target, so arriving never waits on equal floats.
    const bool last = std::abs(left) <= step;
    // copysign gives the step the sign of the way left, so the arc runs in either direction: from
    // 10 toward 4 with a step of 0.5, the next x is 9.5.
    nextX = last ? x1 : p.x + std::copysign(step, left);
    const float along = std::clamp((nextX - x0) / dist, 0.0f, 1.0f);
    baseY = startPos.y + (targetPos.y - startPos.y) * along;
    // The product is zero at both ends and equals arcHeight halfway. With x0 = 0, x1 = 8,
    // arcHeight = 2 and nextX = 2 it gives 2 · 2 · (-6) / -16 = 1.5; at nextX = 4 it gives 2.
    arc = arcHeight * (nextX - x0) * (nextX - x1) / (-0.25f * dist * dist);
    nextPos = {nextX, last ? targetPos.y : baseY + arc, p.z};
    if (last) {
        Arrived();
        return true;
    }
    engine::Transform& t = GetTransform();
    const glm::vec3 world = t.Position();
    const float facing = std::atan2(nextPos.y - world.y, nextPos.x - world.x) * kDegreesPerRadian;
    t.SetEulerAngles({0.0f, 0.0f, facing});
    if (isLocal)
        t.SetLocalPosition(nextPos);
    else
        t.SetPosition(nextPos);
    return false;
}

void Parabola::Arrived() {
    engine::Transform& t = GetTransform();
    // Only x and y come from the target; the depth stays as it was.
    const glm::vec3 end(targetPos.x, targetPos.y, Current().z);
    if (isLocal)
        t.SetLocalPosition(end);
    else
        t.SetPosition(end);
    // Step returns true right after this, which ends MoveUpdate's loop before it can step a
    // removed object.
    GetGameObject().GetScene().Destroy(GetGameObject());
}

}  // namespace game
