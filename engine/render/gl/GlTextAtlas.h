// The glyph atlas of the interface fonts: every glyph is drawn once per pixel size by the
// platform's rasteriser (see GlyphRasterizer.h) into one single-channel texture and reused from
// then on, so a clock rewritten every frame costs no drawing and no texture. A full atlas is
// cleared at the start of the next frame (Generation changes) and refilled with what is on screen.
// The GL context must be current whenever a glyph is asked for, and for the destructor.
#pragma once

#include "engine/render/gl/GlApi.h"
#include "engine/render/gl/GlyphRasterizer.h"
#include "engine/render/text/ShelfPacker.h"
#include "engine/render/text/TextLayout.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class GlTextAtlas final : public text::IGlyphSource {
public:
    static constexpr int MaxPixelSize = 160;

    // On the desktop the Noto Sans CJK collection in the usual places, or under
    // LOOKABOUT_FONT_DIR; paths are empty when nothing was found (and in the browser).
    static FontFiles FindFonts() { return FindFontFiles(); }

    // Opens the fonts; a missing regular font is logged once and every glyph is then absent
    // (texts draw nothing, the game runs on).
    explicit GlTextAtlas(const FontFiles& files, int atlasSize = 2048);
    // Draws with the given rasteriser instead of the platform's own.
    GlTextAtlas(std::unique_ptr<IGlyphRasterizer> rasterizer, int atlasSize = 2048);
    GlTextAtlas(const GlTextAtlas&) = delete;
    GlTextAtlas& operator=(const GlTextAtlas&) = delete;
    ~GlTextAtlas() override;

    bool HasFont() const { return _rasterizer->HasFace(); }
    // The face index chosen in the collection and its family name ("Noto Sans CJK KR").
    long FaceIndex() const { return _rasterizer->FaceIndex(); }
    const std::string& FamilyName() const { return _rasterizer->FamilyName(); }

    text::FontMetrics Metrics(int pixelSize, bool bold) override;
    const text::Glyph* GetGlyph(char32_t codepoint, int pixelSize, bool bold) override;

    // Once a frame before any glyph is asked for: clears the atlas if it ran full last frame.
    void BeginFrame();
    // Created on the first glyph drawn; 0 before.
    gl::GLuint Texture() const { return _texture; }
    int AtlasSize() const { return _atlasSize; }

    std::size_t GlyphCount() const { return _glyphs.size(); }
    // Changes whenever the atlas is cleared: layouts holding atlas places must be rebuilt.
    std::uint32_t Generation() const { return _generation; }
    int TexturesCreated() const { return _texturesCreated; }
    // Glyphs drawn into the atlas over its life.
    std::int64_t GlyphsRasterized() const { return _rasterized; }

private:
    bool EnsureTexture();
    // Packs the drawn glyph and uploads it; false when the atlas has no room left.
    bool Place(const RasterGlyph& drawn, text::Glyph& glyph);
    static std::uint64_t Key(char32_t codepoint, int pixelSize, bool bold) {
        return static_cast<std::uint64_t>(codepoint) |
               (static_cast<std::uint64_t>(pixelSize) << 21) |
               (static_cast<std::uint64_t>(bold) << 32);
    }

    std::unique_ptr<IGlyphRasterizer> _rasterizer;
    int _atlasSize;
    text::ShelfPacker _packer;
    gl::GLuint _texture = 0;
    std::unordered_map<std::uint64_t, text::Glyph> _glyphs;
    std::array<std::array<text::FontMetrics, MaxPixelSize + 1>, 2> _metrics{};
    std::array<std::array<bool, MaxPixelSize + 1>, 2> _metricsKnown{};
    std::vector<std::uint8_t> _staging;
    std::uint32_t _generation = 0;
    int _texturesCreated = 0;
    std::int64_t _rasterized = 0;
    bool _full = false;
    bool _fullLastFrame = false;
    bool _warnedThrashing = false;
};

}  // namespace engine
