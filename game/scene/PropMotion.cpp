// Spinning, bobbing and swaying about a resting pose, driven by game time.
#include "game/scene/PropMotion.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/time/Time.h"

#include <glm/gtc/constants.hpp>

#include <cmath>

namespace game {

void PropMotion::SetRestPose(const glm::vec3& position, const glm::quat& rotation) {
    _restPosition = position;
    _restRotation = rotation;
    _restSet = true;
}

void PropMotion::Awake() {
    if (_restSet) return;
    SetRestPose(GetTransform().LocalPosition(), GetTransform().LocalRotation());
}

void PropMotion::Update() {
    _elapsed += engine::Time::DeltaTime();
    const float t = _elapsed + phase;
    glm::quat rotation = _restRotation;
    const float axisLength = glm::length(spinAxis);
    if (spinDegreesPerSecond != 0.0f && axisLength > 1e-6f) {
        // Wrapped so the angle keeps its precision however long the game runs.
        const float degrees = std::fmod(spinDegreesPerSecond * t, 360.0f);
        rotation = glm::angleAxis(glm::radians(degrees), spinAxis / axisLength) * rotation;
    }
    const float wave = std::sin(glm::two_pi<float>() * bobPerSecond * t);
    if (swayDegrees != 0.0f)
        rotation = rotation * glm::angleAxis(glm::radians(swayDegrees * wave), glm::vec3(0, 0, 1));
    GetTransform().SetLocalRotation(rotation);
    GetTransform().SetLocalPosition(_restPosition + glm::vec3(0.0f, bobHeight * wave, 0.0f));
}

}  // namespace game
