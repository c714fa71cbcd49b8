// The interface fonts (Noto Sans CJK through SDL_ttf: one face covering Hangul, kana, Han and
// Latin, regular and bold) and the glyph atlas: every glyph is drawn once per pixel size into
// one single-channel texture and reused from then on, so a clock rewritten every frame costs no
// drawing and no texture. A full atlas is cleared at the start of the next frame (Generation
// changes) and refilled with what is on screen.
// The GL context must be current whenever a glyph is asked for, and for the destructor.
#pragma once

#include "engine/render/gl/GlApi.h"
#include "engine/render/text/ShelfPacker.h"
#include "engine/render/text/TextLayout.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace engine {

struct FontFiles {
    std::filesystem::path regular;
    std::filesystem::path bold;  // empty or missing: the regular face made bold
};

class GlTextAtlas final : public text::IGlyphSource {
public:
    static constexpr int MaxPixelSize = 160;

    // The Noto Sans CJK collection in the usual places, or under LOOKABOUT_FONT_DIR. Paths are
    // empty when nothing was found.
    static FontFiles FindFonts();

    // Opens the fonts; a missing regular font is logged once and every glyph is then absent
    // (texts draw nothing, the game runs on).
    explicit GlTextAtlas(const FontFiles& files, int atlasSize = 2048);
    GlTextAtlas(const GlTextAtlas&) = delete;
    GlTextAtlas& operator=(const GlTextAtlas&) = delete;
    ~GlTextAtlas() override;

    bool HasFont() const { return _fonts[0] != nullptr; }
    // The face index chosen in the collection and its family name ("Noto Sans CJK KR").
    long FaceIndex() const { return _faceIndex; }
    const std::string& FamilyName() const { return _family; }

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
    TTF_Font* Font(int pixelSize, bool bold);
    bool EnsureTexture();
    bool Rasterize(TTF_Font& font, char32_t codepoint, text::Glyph& glyph);
    static std::uint64_t Key(char32_t codepoint, int pixelSize, bool bold) {
        return static_cast<std::uint64_t>(codepoint) |
               (static_cast<std::uint64_t>(pixelSize) << 21) |
               (static_cast<std::uint64_t>(bold) << 32);
    }

    std::array<TTF_Font*, 2> _fonts{nullptr, nullptr};
    std::array<int, 2> _fontSizes{0, 0};
    long _faceIndex = 0;
    std::string _family;
    bool _ttfStarted = false;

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
