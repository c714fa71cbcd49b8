// Packing drawn glyphs into the atlas and uploading them, for whichever rasteriser drew them.
#include "engine/render/gl/GlTextAtlas.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

// Turns requests for glyphs into places in one texture, drawing each glyph on its first request.
// GetGlyph looks in the map, has the rasteriser draw what is missing and passes inked glyphs to
// Place, which packs and uploads them. When Place fails it sets _full, which refuses new glyphs
// until BeginFrame empties the map and the packer.
GlTextAtlas::GlTextAtlas(const FontFiles& files, int atlasSize)
    : GlTextAtlas(MakeGlyphRasterizer(files), atlasSize) {}

GlTextAtlas::GlTextAtlas(std::unique_ptr<IGlyphRasterizer> rasterizer, int atlasSize)
    : _rasterizer(std::move(rasterizer)),
      _atlasSize(std::clamp(atlasSize, 256, 4096)),
      _packer(_atlasSize, _atlasSize, 1) {
    _glyphs.reserve(2048);
    _staging.reserve(64 * 1024);
}

GlTextAtlas::~GlTextAtlas() {
    if (_texture && gl::IsLoaded()) gl::DeleteTextures(1, &_texture);
}

text::FontMetrics GlTextAtlas::Metrics(int pixelSize, bool bold) {
    if (!HasFont() || pixelSize < 1 || pixelSize > MaxPixelSize) return {};
    const std::size_t b = bold ? 1 : 0;
    const std::size_t s = static_cast<std::size_t>(pixelSize);
    // Metrics do not depend on the atlas, so they outlive its clearing.
    if (!_metricsKnown[b][s]) {
        _metrics[b][s] = _rasterizer->Metrics(pixelSize, bold);
        _metricsKnown[b][s] = true;
    }
    return _metrics[b][s];
}

const text::Glyph* GlTextAtlas::GetGlyph(char32_t codepoint, int pixelSize, bool bold) {
    if (!HasFont() || pixelSize < 1 || pixelSize > MaxPixelSize || codepoint > 0x10FFFF)
        return nullptr;
    // The checks above keep the key's fields apart: a codepoint up to 0x10FFFF fits the 21 bits
    // below the size.
    const std::uint64_t key = Key(codepoint, pixelSize, bold);
    if (const auto found = _glyphs.find(key); found != _glyphs.end()) return &found->second;
    // A full atlas keeps what it has until the next frame clears it.
    if (_full) return nullptr;
    RasterGlyph drawn;
    _rasterizer->Draw(codepoint, pixelSize, bold, drawn);
    text::Glyph glyph;
    glyph.advance = drawn.advance;
    // Nothing inked is a blank of its advance.
    if (drawn.size.x > 0 && drawn.size.y > 0 && drawn.coverage && !Place(drawn, glyph))
        return nullptr;
    // Map entries stay put when others are added, so the pointer holds until BeginFrame clears the
    // map.
    return &_glyphs.emplace(key, glyph).first->second;
}

bool GlTextAtlas::Place(const RasterGlyph& drawn, text::Glyph& glyph) {
    const glm::ivec2 size = drawn.size;
    glm::ivec2 at;
    if (!_packer.Pack(size, at) || !EnsureTexture()) {
        _full = true;
        return false;
    }
    // The picture with a clear ring round it, so stale neighbours never bleed in.
    const int w = size.x + 2;
    const int h = size.y + 2;
    // A 10x12 glyph stages 12x14 = 168 bytes; placed at (1, 1), it uploads from (0, 0). The zeroed
    // ring matters because clearing the atlas does not wipe the texture.
    _staging.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    for (int y = 0; y < size.y; ++y)
        std::copy_n(drawn.coverage + static_cast<std::ptrdiff_t>(y) * size.x, size.x,
                    _staging.begin() + (y + 1) * w + 1);
    gl::BindTexture(gl::TEXTURE_2D, _texture);
    // Rows are tightly packed; at GL's default alignment of 4, a row of 13 bytes would be read as
    // 16.
    gl::PixelStorei(gl::UNPACK_ALIGNMENT, 1);
    gl::TexSubImage2D(gl::TEXTURE_2D, 0, at.x - 1, at.y - 1, w, h, gl::RED, gl::UNSIGNED_BYTE,
                      _staging.data());
    const float texel = 1.0f / static_cast<float>(_atlasSize);
    glyph.offset = drawn.offset;
    glyph.size = glm::vec2(size);
    glyph.uvMin = glm::vec2(at) * texel;
    // With a 2048 atlas, a glyph 10 wide at x = 1 spans u from 1/2048 to 11/2048, leaving the ring
    // outside.
    glyph.uvMax = glm::vec2(at + size) * texel;
    ++_rasterized;
    return true;
}

bool GlTextAtlas::EnsureTexture() {
    using namespace gl;
    if (_texture) return true;
    if (!IsLoaded()) return false;
    GenTextures(1, &_texture);
    ++_texturesCreated;
    const std::vector<std::uint8_t> clear(
        static_cast<std::size_t>(_atlasSize) * static_cast<std::size_t>(_atlasSize), 0);
    BindTexture(TEXTURE_2D, _texture);
    PixelStorei(UNPACK_ALIGNMENT, 1);
    TexImage2D(TEXTURE_2D, 0, static_cast<GLint>(R8), _atlasSize, _atlasSize, 0, RED, UNSIGNED_BYTE,
               clear.data());
    // There is just one mip level, and GL's default minifying filter expects mipmaps.
    TexParameteri(TEXTURE_2D, TEXTURE_MIN_FILTER, static_cast<GLint>(LINEAR));
    TexParameteri(TEXTURE_2D, TEXTURE_MAG_FILTER, static_cast<GLint>(LINEAR));
    TexParameteri(TEXTURE_2D, TEXTURE_WRAP_S, static_cast<GLint>(CLAMP_TO_EDGE));
    TexParameteri(TEXTURE_2D, TEXTURE_WRAP_T, static_cast<GLint>(CLAMP_TO_EDGE));
    return CheckErrors("creating the glyph atlas");
}

void GlTextAtlas::BeginFrame() {
    if (!_full) {
        _fullLastFrame = false;
        return;
    }
    // Warns once, when two frames in a row fill the atlas: clearing did not help, so one frame
    // needs more than it holds.
    if (_fullLastFrame && !_warnedThrashing) {
        Log::Warning(
            "the glyph atlas ({0}x{0}) cannot hold the glyphs of one frame; some text "
            "is missing",
            _atlasSize);
        _warnedThrashing = true;
    }
    _glyphs.clear();
    _packer.Reset();
    ++_generation;
    _full = false;
    _fullLastFrame = true;
}

}  // namespace engine
