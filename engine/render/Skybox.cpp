// The sky's horizon and below-horizon colour rules.
#include "engine/render/Skybox.h"

#include <algorithm>

namespace engine {

glm::vec4 Skybox::HorizonColor() const {
    // The fallback is worked out on each call, so it follows changes to the top colour. By default
    // red 0.45 lightens to 0.45 + 0.55 * 0.55 = 0.7525.
    const glm::vec4 top = TopColor();
    const float t = std::clamp(horizonLightness, 0.0f, 1.0f);
    const glm::vec4 lightened(glm::mix(glm::vec3(top), glm::vec3(1.0f), t), top.a);
    return material.GetColorOr(HorizonColorName, lightened);
}

glm::vec4 Skybox::BelowColor() const {
    const glm::vec4 top = TopColor();
    const float shade = std::clamp(belowShade, 0.0f, 1.0f);
    // By default red 0.45 deepens to 0.387; alpha is kept.
    return material.GetColorOr(BelowColorName, glm::vec4(glm::vec3(top) * shade, top.a));
}

}  // namespace engine
