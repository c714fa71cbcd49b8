// Laying interface text out: styled runs (from the markup) decoded from UTF-8, broken into
// lines at "\n" and wrapped to the rect width, aligned in the rect by one of the nine anchors.
// Latin and Korean wrap at the spaces between words (a Korean word is cut between syllables only
// when it is longer than the line); Chinese and Japanese wrap between any two characters. No line
// starts with closing punctuation, a small kana or a lengthening mark, and none ends with an
// opening bracket or quote. Glyph shapes and sizes come from a glyph source (the font atlas); the
// layout itself needs no font library.
#pragma once

#include "engine/ui/Text.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <span>
#include <vector>

namespace engine::text {

// Vertical measures of a font at one pixel size, in pixels.
struct FontMetrics {
    float ascent = 0.0f;    // baseline to the top of the line
    float descent = 0.0f;   // baseline to the bottom of the line (positive)
    float lineSkip = 0.0f;  // baseline to baseline
};

// One glyph of a font at one pixel size, in pixels, and where its picture is in the atlas.
struct Glyph {
    float advance = 0.0f;
    glm::vec2 offset{0.0f};  // the picture's top-left from the pen on the baseline, y down
    glm::vec2 size{0.0f};    // 0 for blanks
    glm::vec2 uvMin{0.0f};
    glm::vec2 uvMax{0.0f};
};

class IGlyphSource {
public:
    virtual ~IGlyphSource() = default;
    virtual FontMetrics Metrics(int pixelSize, bool bold) = 0;
    // Null when the glyph cannot be had (no font, a full atlas): it takes no room.
    virtual const Glyph* GetGlyph(char32_t codepoint, int pixelSize, bool bold) = 0;
};

struct LayoutSettings {
    float fontSize = 40.0f;      // local units
    float pixelsPerUnit = 1.0f;  // what one local unit is on the screen
    glm::vec2 size{0.0f};        // the rect, local units; a width of 0 or less never wraps
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1.0f;
    bool wrap = true;
    bool bold = false;  // every run bold (a bold font chosen for the whole text)
    // Pixel sizes above this are drawn from glyphs of this size, scaled up.
    int maxPixelSize = 160;
};

// A glyph's quad in local units from the rect's top-left corner, y growing downwards.
struct PlacedGlyph {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    glm::vec2 uvMin{0.0f};
    glm::vec2 uvMax{0.0f};
    glm::vec4 color{1.0f};
    float baseline = 0.0f;  // y of the glyph's baseline, for slanting italics about it
    bool italic = false;
    bool colored = false;  // the colour came from a tag, not from the text's own colour
};

struct TextExtent {
    glm::vec2 size{0.0f};  // of the laid-out block, local units
    int lines = 0;
};

class TextLayouter {
public:
    TextLayouter();

    // Lays the runs out into out (cleared first). Allocation-free once its buffers and out have
    // grown to the text's size.
    TextExtent Layout(std::span<const TextRun> runs, const LayoutSettings& settings,
                      IGlyphSource& glyphs, std::vector<PlacedGlyph>& out);

private:
    struct RunStyle {
        FontMetrics metrics;  // scaled to layout pixels
        float scale = 1.0f;   // layout pixels per glyph pixel
        int pixelSize = 0;    // 0: too small to draw
    };
    struct Char {
        char32_t codepoint;
        const Glyph* glyph;
        float advance;  // layout pixels
        std::uint16_t run;
    };
    struct Line {
        std::size_t begin;
        std::size_t end;
        float width;
        FontMetrics metrics;
    };

    void Decode(std::span<const TextRun> runs, const LayoutSettings& settings,
                IGlyphSource& glyphs);
    void BreakLines(float maxWidth);
    bool BreakAllowedBefore(std::size_t index) const;
    bool CutAllowedBefore(std::size_t index) const;
    void PushLine(std::size_t begin, std::size_t end, std::uint16_t emptyRun);
    TextExtent Place(std::span<const TextRun> runs, const LayoutSettings& settings,
                     std::vector<PlacedGlyph>& out) const;

    std::vector<RunStyle> _styles;
    std::vector<Char> _chars;
    std::vector<Line> _lines;
};

// Character classes the line breaker uses, exposed for tests and for callers that measure.
bool IsBreakableAnywhere(char32_t c);  // Han, kana, CJK punctuation, full-width forms
bool IsHangul(char32_t c);             // syllables and jamo: wrapped at spaces, like Latin
bool IsSpace(char32_t c);

}  // namespace engine::text
