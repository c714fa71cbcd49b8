// Named colour properties of something drawn, such as the sky's "_Color1" that the game repaints
// as the day goes by.
#pragma once

#include <glm/glm.hpp>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Material {
public:
    Material() = default;

    bool HasColor(std::string_view name) const { return Find(name) != nullptr; }
    // A colour never set reads as opaque black (logged), as an unassigned property would draw.
    glm::vec4 GetColor(std::string_view name) const;
    // The colour, or fallback when it was never set (not logged: for optional properties).
    glm::vec4 GetColorOr(std::string_view name, const glm::vec4& fallback) const;
    // Repainting an existing property allocates nothing, so it can run every frame.
    void SetColor(std::string_view name, const glm::vec4& color);

private:
    const glm::vec4* Find(std::string_view name) const;

    std::vector<std::pair<std::string, glm::vec4>> _colors;
};

}  // namespace engine
