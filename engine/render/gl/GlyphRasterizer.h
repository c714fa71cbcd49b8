// What draws the interface's glyphs for the atlas: a face (or two, regular and bold) that gives
// line metrics and draws one glyph at a time as single-channel coverage. The atlas packs and
// uploads what it draws. The desktop draws with SDL_ttf from the Noto Sans CJK files; the
// browser draws with the phone's own sans-serif on an offscreen canvas. Each platform's build
// has exactly one, made by MakeGlyphRasterizer.
#pragma once

#include "engine/render/text/TextLayout.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace engine {

struct FontFiles {
    std::filesystem::path regular;
    std::filesystem::path bold;  // empty or missing: the regular face made bold
};

// One glyph as drawn: its advance, and its coverage trimmed to the inked pixels.
struct RasterGlyph {
    float advance = 0.0f;
    glm::vec2 offset{0.0f};  // the coverage's top-left from the pen on the baseline, y down
    glm::ivec2 size{0};      // 0 across: nothing inked (a space, or a glyph the face lacks)
    const std::uint8_t* coverage = nullptr;  // size.x · size.y bytes, top row first; valid
                                             // until the next Draw
};

class IGlyphRasterizer {
public:
    virtual ~IGlyphRasterizer() = default;

    // False when no face could be had: every glyph is then absent.
    virtual bool HasFace() const = 0;
    // The face's family name ("Noto Sans CJK KR"), and its index in a collection (0 otherwise).
    virtual const std::string& FamilyName() const = 0;
    virtual long FaceIndex() const = 0;

    virtual text::FontMetrics Metrics(int pixelSize, bool bold) = 0;
    // Draws the glyph at that size; what the face lacks comes back with nothing inked.
    virtual void Draw(char32_t codepoint, int pixelSize, bool bold, RasterGlyph& out) = 0;
};

// The font files this platform draws from (none where the platform has faces of its own).
FontFiles FindFontFiles();
// This platform's rasteriser on those files; it logs what it could not open.
std::unique_ptr<IGlyphRasterizer> MakeGlyphRasterizer(const FontFiles& files);

}  // namespace engine
