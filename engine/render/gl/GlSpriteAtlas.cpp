// Painting the sprite atlas on the CPU and uploading it in one go.
#include "engine/render/gl/GlSpriteAtlas.h"

#include "engine/core/Log.h"
#include "engine/render/text/ShelfPacker.h"

#include <cstdint>
#include <vector>

namespace engine {
namespace {

using gl::GLenum;

constexpr int kAtlasSize = 1024;
// Wide enough that the two smaller mip levels used for small icons keep sprites apart.
constexpr int kPadding = 4;
// Levels 0 to 2 are 1024, 512 and 256 texels wide, so a gap of 4 texels shrinks to 2 and then 1; a
// further level would leave less than a texel between sprites.
constexpr int kMipLevels = 3;
constexpr GLenum kTextureMaxLevel = 0x813D;
constexpr int kWhiteSize = 4;

}  // namespace

// The name stays 0 until Build creates the texture, so an atlas that was never built makes no GL
// call here.
GlSpriteAtlas::~GlSpriteAtlas() {
    if (_texture && gl::IsLoaded()) gl::DeleteTextures(1, &_texture);
}

// Can run again: the table is refilled and the same texture name gets new contents. A sprite that
// does not fit is skipped and the rest are still uploaded, so false does not mean the atlas is
// empty.
bool GlSpriteAtlas::Build() {
    using namespace gl;
    text::ShelfPacker packer(kAtlasSize, kAtlasSize, kPadding);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kAtlasSize) * kAtlasSize * 4, 0);
    const std::size_t stride = static_cast<std::size_t>(kAtlasSize) * 4;
    const float texel = 1.0f / static_cast<float>(kAtlasSize);
    bool complete = true;
    _sprites.clear();
    for (const Sprites::Recipe& recipe : Sprites::All()) {
        glm::ivec2 at;
        if (!packer.Pack({recipe.width, recipe.height}, at)) {
            Log::Error(
                "sprite '{}' ({}x{}) does not fit the sprite atlas; it draws as a plain rect",
                recipe.name, recipe.width, recipe.height);
            complete = false;
            continue;
        }
        // The pointer is the sprite's top-left pixel; the atlas stride steps down its rows. At (8,
        // 2) that is 2 * 4096 + 8 * 4 = 8224 bytes in.
        Sprites::Paint(recipe,
                       pixels.data() + static_cast<std::size_t>(at.y) * stride +
                           static_cast<std::size_t>(at.x) * 4,
                       stride);
        AtlasSprite sprite;
        sprite.uvMin = glm::vec2(at) * texel;
        sprite.uvMax = glm::vec2(at + glm::ivec2(recipe.width, recipe.height)) * texel;
        sprite.uvBorder = glm::vec2(static_cast<float>(recipe.border) * texel);
        sprite.borderUnits = recipe.borderUnits;
        sprite.sliced = recipe.Sliced();
        sprite.pixelSize = glm::vec2(recipe.width, recipe.height);
        // The key is a view that owns no characters, so the text behind the recipe's name must
        // outlive this table.
        _sprites[recipe.name] = sprite;
    }
    glm::ivec2 at;
    if (packer.Pack({kWhiteSize, kWhiteSize}, at)) {
        for (int y = 0; y < kWhiteSize; ++y)
            for (int x = 0; x < kWhiteSize * 4; ++x)
                pixels[static_cast<std::size_t>(at.y + y) * stride +
                       static_cast<std::size_t>(at.x) * 4 + static_cast<std::size_t>(x)] = 255;
        // Both corners on the block's middle: filtering never reaches its edges.
        const glm::vec2 middle = (glm::vec2(at) + kWhiteSize * 0.5f) * texel;
        // Equal corners keep the coordinate constant across a rect. A block at (100, 200) gives
        // (102, 202) / 1024, the point where its four middle texels meet.
        _white.uvMin = _white.uvMax = middle;
        _white.pixelSize = glm::vec2(kWhiteSize);
    }

    if (!_texture) GenTextures(1, &_texture);
    BindTexture(TEXTURE_2D, _texture);
    PixelStorei(UNPACK_ALIGNMENT, 4);
    TexImage2D(TEXTURE_2D, 0, static_cast<GLint>(RGBA8), kAtlasSize, kAtlasSize, 0, RGBA,
               UNSIGNED_BYTE, pixels.data());
    // Icons are painted at 128 px and often shown at 40: mipmaps keep them smooth.
    TexParameteri(TEXTURE_2D, kTextureMaxLevel, kMipLevels - 1);
    // Runs after level 0 is filled and the top level is set, so only levels 1 and 2 are generated.
    GenerateMipmap(TEXTURE_2D);
    TexParameteri(TEXTURE_2D, TEXTURE_MIN_FILTER, static_cast<GLint>(LINEAR_MIPMAP_LINEAR));
    TexParameteri(TEXTURE_2D, TEXTURE_MAG_FILTER, static_cast<GLint>(LINEAR));
    TexParameteri(TEXTURE_2D, TEXTURE_WRAP_S, static_cast<GLint>(CLAMP_TO_EDGE));
    TexParameteri(TEXTURE_2D, TEXTURE_WRAP_T, static_cast<GLint>(CLAMP_TO_EDGE));
    BindTexture(TEXTURE_2D, 0);
    // The GL check comes first so that it also runs when a sprite was left out.
    return CheckErrors("building the sprite atlas") && complete;
}

// The pointer leads into the table and is good only until the next Build clears it.
const AtlasSprite* GlSpriteAtlas::Find(std::string_view name) const {
    const auto found = _sprites.find(name);
    return found == _sprites.end() ? nullptr : &found->second;
}

}  // namespace engine
