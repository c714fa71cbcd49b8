// The sun of a town: one direction for the whole scene, plus the ambient fill that keeps the
// shaded sides pastel instead of dark.
#pragma once

#include "engine/core/Component.h"

#include <glm/glm.hpp>

namespace engine {

class DirectionalLight : public Cloneable<DirectionalLight> {
public:
    // Where the light travels (from the sun toward the ground); need not be unit length.
    glm::vec3 direction{0.35f, -1.0f, 0.55f};
    glm::vec3 color{1.0f, 0.97f, 0.92f};
    float intensity = 0.75f;
    // Light from the sky on up-facing sides; down-facing sides get groundAmbient.
    glm::vec3 ambientColor{0.58f, 0.60f, 0.66f};
    glm::vec3 groundAmbient{0.45f, 0.42f, 0.42f};
    // The soft bright edge on round shapes that makes them read as cute and plump.
    float rimStrength = 0.18f;

    DirectionalLight() = default;
    DirectionalLight(const DirectionalLight& other) = default;

    // The unit direction, or straight down when direction is zero or not finite.
    glm::vec3 Direction() const;
};

}  // namespace engine
