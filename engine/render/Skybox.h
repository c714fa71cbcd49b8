// The sky round the floating town: deepest overhead ("_Color1"), a band of light haze at the
// horizon that the distant town fades into when fog is on, and deeper again below the horizon,
// where the camera mostly looks past the island's edge.
#pragma once

#include "engine/core/Component.h"
#include "engine/render/Material.h"

#include <glm/glm.hpp>

#include <string_view>

namespace engine {

class Skybox : public Cloneable<Skybox> {
public:
    static constexpr std::string_view TopColorName = "_Color1";
    // Optional; without it the horizon is the top colour lightened by horizonLightness.
    static constexpr std::string_view HorizonColorName = "_Color2";
    // Optional; without it the sky below the horizon is the top colour deepened by belowShade.
    static constexpr std::string_view BelowColorName = "_Color3";

    Material material;
    float horizonLightness = 0.55f;  // 0: same as the top, 1: white
    float belowShade = 0.86f;        // multiplies the top colour far below the horizon
    bool fog = true;
    float fogStart = 45.0f;  // distance from the camera where the fog begins
    float fogEnd = 160.0f;   // where the town has become horizon colour

    Skybox() { material.SetColor(TopColorName, {0.45f, 0.72f, 0.98f, 1.0f}); }
    Skybox(const Skybox& other) = default;

    glm::vec4 TopColor() const { return material.GetColorOr(TopColorName, glm::vec4(0, 0, 0, 1)); }
    glm::vec4 HorizonColor() const;
    glm::vec4 BelowColor() const;
};

}  // namespace engine
