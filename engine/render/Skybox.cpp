// The sky's horizon colour rule.
#include "engine/render/Skybox.h"

#include <algorithm>

namespace engine {

glm::vec4 Skybox::HorizonColor() const {
    const glm::vec4 top = TopColor();
    const float t = std::clamp(horizonLightness, 0.0f, 1.0f);
    const glm::vec4 lightened(glm::mix(glm::vec3(top), glm::vec3(1.0f), t), top.a);
    return material.GetColorOr(HorizonColorName, lightened);
}

}  // namespace engine
