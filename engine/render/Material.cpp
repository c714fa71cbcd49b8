// Colour property lookups by name; a handful per material, so a straight search.
#include "engine/render/Material.h"

#include "engine/core/Log.h"

namespace engine {

// The pointer leads into the vector, so it holds only until SetColor adds a new name.
const glm::vec4* Material::Find(std::string_view name) const {
    for (const auto& [key, color] : _colors)
        if (key == name) return &color;
    return nullptr;
}

glm::vec4 Material::GetColor(std::string_view name) const {
    if (const glm::vec4* color = Find(name)) return *color;
    Log::Warning("material has no colour '{}', reading black", name);
    return {0.0f, 0.0f, 0.0f, 1.0f};
}

glm::vec4 Material::GetColorOr(std::string_view name, const glm::vec4& fallback) const {
    const glm::vec4* color = Find(name);
    return color ? *color : fallback;
}

void Material::SetColor(std::string_view name, const glm::vec4& color) {
    // Overwriting in place keeps each name once in the list, which lets Find stop at its first
    // match.
    for (auto& [key, value] : _colors)
        if (key == name) {
            value = color;
            return;
        }
    // Growing the vector may move its entries, which ends the life of earlier pointers from Find.
    _colors.emplace_back(std::string(name), color);
}

}  // namespace engine
