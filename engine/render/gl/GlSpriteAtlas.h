// The generated interface sprites painted once into one RGBA texture (premultiplied alpha), and
// where each one sits in it, so a whole interface draws from a single texture. Also holds a
// solid white block that plain rects and untextured fills sample.
// The GL context must be current for Build and the destructor.
#pragma once

#include "engine/render/gl/GlApi.h"
#include "engine/ui/Sprites.h"

#include <glm/glm.hpp>

#include <string_view>
#include <unordered_map>

namespace engine {

struct AtlasSprite {
    // Texture coordinates, v growing downwards (top row of the sprite at uvMin.y).
    glm::vec2 uvMin{0.0f};
    glm::vec2 uvMax{0.0f};
    // 9-slice border as a fraction of the texture, and its drawn size in local units.
    glm::vec2 uvBorder{0.0f};
    float borderUnits = 0.0f;
    bool sliced = false;
    glm::vec2 pixelSize{0.0f};
};

class GlSpriteAtlas {
public:
    GlSpriteAtlas() = default;
    GlSpriteAtlas(const GlSpriteAtlas&) = delete;
    GlSpriteAtlas& operator=(const GlSpriteAtlas&) = delete;
    ~GlSpriteAtlas();

    // Paints every sprite and uploads the texture; false (logged) when they do not all fit.
    bool Build();
    gl::GLuint Texture() const { return _texture; }

    // Null when no sprite has this name.
    const AtlasSprite* Find(std::string_view name) const;
    // The solid white block: plain rects.
    const AtlasSprite& White() const { return _white; }

private:
    std::unordered_map<std::string_view, AtlasSprite> _sprites;
    AtlasSprite _white;
    gl::GLuint _texture = 0;
};

}  // namespace engine
