// A coin's launch, its curving flight to the gold counter and its landing.
#include "game/economy/Coin.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/time/Random.h"
#include "engine/time/Time.h"
#include "game/economy/ObjectPoolManager.h"
#include "game/ui/UIManager.h"

#include <algorithm>
#include <cmath>

namespace game {
namespace {

constexpr float kDegreesPerRadian = 57.29578f;
constexpr float kLeapDistance = 6.0f;
constexpr float kLeapSeconds = 0.5f;

}  // namespace

// Both vectors must have unit length for the dot product to be a cosine. The clamp stops a
// rounding result such as 1.0000001 from turning acos into NaN. The angle is 0 to 180 degrees and
// has no side.
float Coin::AngleFromUp(glm::vec3 up, glm::vec3 to) {
    return std::acos(std::clamp(glm::dot(up, to), -1.0f, 1.0f)) * kDegreesPerRadian;
}

// The way to the landing point from where the coin is; false when it is already there.
bool Coin::TargetFromHere(glm::vec3& direction) const {
    const glm::vec3 local = GetTransform().LocalPosition();
    const glm::vec3 d(targetPosition.x - local.x, targetPosition.y - local.y, -local.z);
    const float length = glm::length(d);
    if (!(length > 0.0f)) return false;
    direction = d / length;
    return true;
}

void Coin::OnEnable() {
    Launch();
}

// The leap has to end with the coin, because its completion sets _flying and would start a flight
// on a coin already put away.
void Coin::OnDisable() {
    _flying = false;
    _leap.Kill();
}

void Coin::Launch() {
    engine::Transform& t = GetTransform();
    const UIManager* ui = UIManager::Instance();
    // The icon's place is worked out once and kept for later launches. It adds the parent's local
    // position to the icon's, which matches the coin's frame only while both containers share one.
    // Without an icon nothing is kept, and the next launch tries again.
    if (!_hasTarget && ui && ui->lobbyGoldIconTransform) {
        const engine::Transform& icon = *ui->lobbyGoldIconTransform;
        glm::vec3 at = icon.LocalPosition();
        if (const engine::Transform* parent = icon.Parent()) at += parent->LocalPosition();
        targetPosition = {at.x, at.y};
        _hasTarget = true;
    }
    // A reused coin still has the turn it landed with; every launch starts upright.
    t.SetLocalEulerAngles(glm::vec3(0.0f));
    const glm::vec3 local = t.LocalPosition();
    const glm::vec3 d(targetPosition.x - local.x, targetPosition.y - local.y, -local.z);
    if (!TargetFromHere(target)) {
        _flying = true;  // nowhere to fly: it lands on its first step
        return;
    }
    // Speed grows with distance: 600 units away gives 900 per second, so a straight flight would
    // take about two thirds of a second from anywhere.
    speed = glm::length(d) * 1.5f;
    dot = std::clamp(glm::dot(t.Up(), target), -1.0f, 1.0f);
    angle = AngleFromUp(t.Up(), target);

    const bool left = engine::Random::Range(0, 2) == 0;
    const float offset =
        left ? engine::Random::Range(-40.0f, -25.0f) : engine::Random::Range(25.0f, 40.0f);
    // A negative turn leans right, toward a target on that side. With the target 30 degrees to the
    // right, an offset of 30 gives -60 and one of -30 gives 0, so the coin starts off to one side
    // and has to curve back.
    const float turn = targetPosition.x > local.x ? -(offset + angle) : offset + angle;
    t.SetEulerAngles({0.0f, 0.0f, turn});
    angle = turn;
    curve = std::abs(offset) * 0.25f;

    glm::vec3 leap(engine::Random::Range(-1.0f, 1.0f), engine::Random::Range(-1.0f, 1.0f), 0.0f);
    const float leapLength = glm::length(leap);
    leap = leapLength > 0.0f ? leap / leapLength * kLeapDistance : glm::vec3(0.0f);
    _flying = false;
    _leap = engine::Tweens::Move(t, t.Position() + leap, kLeapSeconds).OnComplete([this] {
        _flying = true;
    });
}

void Coin::Update() {
    if (_flying) FlightStep(engine::Time::DeltaTime());
}

bool Coin::FlightStep(float deltaTime) {
    engine::Transform& t = GetTransform();
    if (!TargetFromHere(target)) {
        Land();
        return true;
    }
    const glm::vec3 up = t.Up();
    dot = glm::dot(up, target);
    // Each step turns by at most `curve` degrees and never past the target: with curve 8 and 3
    // degrees left, it turns 3. The sign of cross.z picks the side. When already aligned, the last
    // angle is kept.
    if (dot < 1.0f) {
        const float toTarget = AngleFromUp(up, target);
        cross = glm::cross(up, target);
        const float m = std::min(curve, toTarget);
        angle = t.EulerAngles().z + (cross.z < 0.0f ? -m : m);
    }
    t.SetEulerAngles({0.0f, 0.0f, angle});
    t.SetLocalPosition(t.LocalPosition() + t.Up() * deltaTime * speed);
    // Rising above the target's height ends the flight, whatever the sideways distance, so a coin
    // can't circle the counter.
    if (targetPosition.y < t.LocalPosition().y) {
        Land();
        return true;
    }
    return false;
}

void Coin::Land() {
    _flying = false;
    if (ObjectPoolManager* pool = ObjectPoolManager::Instance())
        pool->PushToPoolGoldCoin(&GetGameObject());
    if (UIManager* ui = UIManager::Instance()) ui->PunchGoldCounter();
}

}  // namespace game
