// An arc mover for effect objects: from where it starts, along a parabola of `arcHeight` over the
// straight line, to `targetPos`, facing along its motion; the object is removed on arrival.
#pragma once

#include "engine/core/Component.h"
#include "engine/routine/Routine.h"

#include <glm/glm.hpp>

namespace game {

class Parabola : public engine::Cloneable<Parabola> {
public:
    bool isLocal = false;       // work in the parent's frame instead of world space
    glm::vec2 targetPos{0.0f};  // end point
    float speed = 10.0f;        // horizontal units per second
    float arcHeight = 1.0f;     // the arc's top above the straight line
    glm::vec3 startPos{0.0f};
    glm::vec3 nextPos{0.0f};
    float x0 = 0.0f, x1 = 0.0f, dist = 0.0f;
    float nextX = 0.0f, baseY = 0.0f, arc = 0.0f;

    // One frame of the arc; true once the object has arrived (and is gone).
    bool Step(float deltaTime);
    void Move();

protected:
    void Start() override;

private:
    engine::Routine MoveUpdate();
    void Arrived();
    glm::vec3 Current() const;
};

}  // namespace game
