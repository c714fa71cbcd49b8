// One gold coin of a collect's burst: it leaps out from where the coins were collected, then
// curves toward the lobby's gold counter and lands when it rises past the counter's height, which
// gives the counter a punch. All positions are in the coin container's frame, which is the frame
// the gold icon's parent stands in.
#pragma once

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"

#include <glm/glm.hpp>

namespace game {

class Coin : public engine::Cloneable<Coin> {
public:
    glm::vec2 targetPosition{0.0f};  // landing point, fixed at the first launch
    float speed = 100.0f;            // container units per second
    float curve = 3.0f;              // largest turn per frame, in degrees
    glm::vec3 target{0.0f};          // unit direction to targetPosition
    float dot = 0.0f;                // up · target
    float angle = 0.0f;              // degrees: the angle to the target, then the new z rotation
    glm::vec3 cross{0.0f};           // up × target; its z sign gives the turning side

    // The angle between the coin's up and `to`, in degrees; safe for any rounding of the dot
    // product (acos of a value a hair past 1 is no number).
    static float AngleFromUp(glm::vec3 up, glm::vec3 to);
    // One frame of the flight: turn at most `curve` degrees toward the target, move along up.
    // Returns true when the coin has landed (it is back in the pool then).
    bool FlightStep(float deltaTime);
    bool IsFlying() const { return _flying; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    // The flight runs as this per-frame step rather than as a routine, so a burst of twenty coins
    // starts no coroutine frames and a warm lobby allocates nothing while coins fly.
    void Update() override;

private:
    void Launch();
    void Land();
    bool TargetFromHere(glm::vec3& direction) const;

    bool _hasTarget = false;
    bool _flying = false;
    engine::TweenHandle _leap;
};

}  // namespace game
