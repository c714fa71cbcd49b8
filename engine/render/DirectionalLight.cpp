// The light's usable direction.
#include "engine/render/DirectionalLight.h"

#include <cmath>

namespace engine {

glm::vec3 DirectionalLight::Direction() const {
    const float length = glm::length(direction);
    // The finite test is needed for NaN, which would slip past the length comparison and be
    // returned.
    if (!std::isfinite(length) || length < 1e-6f) return {0.0f, -1.0f, 0.0f};
    return direction / length;
}

}  // namespace engine
