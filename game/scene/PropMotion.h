// Gentle endless motion for scene pieces that live: a ferris wheel or windmill turning, ducks
// bobbing on the pond, the selection arrow bouncing over a neighbour, the coin balloon swaying.
#pragma once

#include "engine/core/Component.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace game {

class PropMotion : public engine::Cloneable<PropMotion> {
public:
    glm::vec3 spinAxis{0.0f, 1.0f, 0.0f};  // in the parent's space
    float spinDegreesPerSecond = 0.0f;
    float bobHeight = 0.0f;  // up and down around the resting place, in local units
    float bobPerSecond = 1.0f;
    float swayDegrees = 0.0f;  // a rock to and fro about the local z axis
    float phase = 0.0f;        // seconds into the motion, so copies do not move in step

    PropMotion() = default;
    PropMotion(const PropMotion& other) = default;

    // Where the motion is measured from: the local pose when it starts, unless set.
    void SetRestPose(const glm::vec3& position, const glm::quat& rotation);
    float Elapsed() const { return _elapsed; }

protected:
    void Awake() override;
    void Update() override;

private:
    glm::vec3 _restPosition{0.0f};
    glm::quat _restRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool _restSet = false;
    float _elapsed = 0.0f;
};

}  // namespace game
