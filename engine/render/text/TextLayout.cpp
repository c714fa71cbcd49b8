// Line breaking and alignment of interface text in layout pixels, handed back in local units.
#include "engine/render/text/TextLayout.h"

#include "engine/render/text/Utf8.h"

#include <algorithm>
#include <cmath>

namespace engine::text {
namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

bool InRange(char32_t c, char32_t low, char32_t high) {
    return c >= low && c <= high;
}

// Punctuation, small kana and marks that must not begin a line.
bool MayNotStartLine(char32_t c) {
    constexpr std::u32string_view kClosers =
        U"、。，．,.!?！？:;：；)）]］}｝」』〉》】〕〗〙〛’”…‥ー〜～・%％"
        U"ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶㇰㇱㇲㇳㇴㇵㇶㇷㇸㇹㇺㇻㇼㇽㇾㇿ々〻゛゜"
        U"ゝゞヽヾ";
    return kClosers.find(c) != std::u32string_view::npos;
}

// Opening brackets and quotes that must not end a line.
bool MayNotEndLine(char32_t c) {
    constexpr std::u32string_view kOpeners = U"(（[［{｛「『〈《【〔〖〘〚‘“";
    return kOpeners.find(c) != std::u32string_view::npos;
}

// Vowels and final consonants spelled as separate jamo belong to the syllable before them.
bool IsJamoTail(char32_t c) {
    return InRange(c, 0x1160, 0x11FF) || InRange(c, 0xD7B0, 0xD7FF);
}

// Pairs no line may be broken between, however long the word.
bool KeepsTogether(char32_t before, char32_t c) {
    return MayNotStartLine(c) || MayNotEndLine(before) || IsJamoTail(c);
}

FontMetrics Max(const FontMetrics& a, const FontMetrics& b) {
    return {std::max(a.ascent, b.ascent), std::max(a.descent, b.descent),
            std::max(a.lineSkip, b.lineSkip)};
}

FontMetrics Scaled(const FontMetrics& m, float scale) {
    return {m.ascent * scale, m.descent * scale, m.lineSkip * scale};
}

int Column(TextAnchor anchor) {
    return static_cast<int>(anchor) % 3;  // 0 left, 1 centre, 2 right
}

int Row(TextAnchor anchor) {
    return static_cast<int>(anchor) / 3;  // 0 upper, 1 middle, 2 lower
}

}  // namespace

bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == 0x3000;
}

bool IsHangul(char32_t c) {
    return InRange(c, 0x1100, 0x11FF) ||  // Hangul jamo
           InRange(c, 0x3130, 0x318F) ||  // Hangul compatibility jamo
           InRange(c, 0xA960, 0xA97F) ||  // Hangul jamo extended A
           InRange(c, 0xAC00, 0xD7FF) ||  // Hangul syllables, jamo extended B
           InRange(c, 0xFFA0, 0xFFDC);    // half-width Hangul
}

bool IsBreakableAnywhere(char32_t c) {
    if (IsHangul(c)) return false;
    return InRange(c, 0x2E80, 0x2FDF) ||  // CJK radicals
           InRange(c, 0x3000, 0x303F) ||  // CJK symbols and punctuation
           InRange(c, 0x3040, 0x30FF) ||  // hiragana, katakana
           InRange(c, 0x3100, 0x312F) ||  // bopomofo
           InRange(c, 0x31F0, 0x4DBF) ||  // katakana extensions, enclosed, Han extension A
           InRange(c, 0x4E00, 0x9FFF) ||  // Han
           InRange(c, 0xF900, 0xFAFF) ||  // Han compatibility
           InRange(c, 0xFF00, 0xFFEF) ||  // full-width and half-width forms
           InRange(c, 0x20000, 0x3FFFF);  // Han supplementary planes
}

TextLayouter::TextLayouter() {
    _styles.reserve(8);
    _chars.reserve(64);
    _lines.reserve(8);
}

TextExtent TextLayouter::Layout(std::span<const TextRun> runs, const LayoutSettings& settings,
                                IGlyphSource& glyphs, std::vector<PlacedGlyph>& out) {
    out.clear();
    _lines.clear();
    if (!(settings.pixelsPerUnit > 0.0f) || !std::isfinite(settings.pixelsPerUnit)) return {};
    Decode(runs, settings, glyphs);
    if (_chars.empty()) return {};
    const float width = settings.size.x * settings.pixelsPerUnit;
    BreakLines(settings.wrap && width > 0.0f ? width : 0.0f);
    return Place(runs, settings, out);
}

void TextLayouter::Decode(std::span<const TextRun> runs, const LayoutSettings& settings,
                          IGlyphSource& glyphs) {
    _styles.clear();
    _chars.clear();
    const std::size_t runCount = std::min<std::size_t>(runs.size(), 0xFFFF);
    for (std::size_t r = 0; r < runCount; ++r) {
        const TextRun& run = runs[r];
        const bool bold = run.bold || settings.bold;
        RunStyle style;
        const float pixels = run.Size(settings.fontSize) * settings.pixelsPerUnit;
        if (std::isfinite(pixels) && pixels >= 1.0f) {
            const int maxSize = std::max(settings.maxPixelSize, 1);
            style.pixelSize = std::min(static_cast<int>(std::lround(pixels)), maxSize);
            style.scale = pixels > static_cast<float>(maxSize) ? pixels / maxSize : 1.0f;
            style.metrics = Scaled(glyphs.Metrics(style.pixelSize, bold), style.scale);
        }
        _styles.push_back(style);
        const auto runIndex = static_cast<std::uint16_t>(r);
        for (std::size_t pos = 0; pos < run.text.size();) {
            char32_t c = NextCodepoint(run.text, pos);
            if (c == U'\r') continue;
            if (c == U'\n') {
                _chars.push_back({c, nullptr, 0.0f, runIndex});
                continue;
            }
            if (c == U'\t') c = U' ';
            if (style.pixelSize == 0) continue;
            const Glyph* glyph = glyphs.GetGlyph(c, style.pixelSize, bold);
            const float advance = glyph ? glyph->advance * style.scale : 0.0f;
            _chars.push_back({c, glyph, advance, runIndex});
        }
    }
}

bool TextLayouter::BreakAllowedBefore(std::size_t index) const {
    const char32_t before = _chars[index - 1].codepoint;
    const char32_t c = _chars[index].codepoint;
    if (IsSpace(c)) return false;  // lines break after spaces, which hang past the end
    if (IsSpace(before)) return true;
    if (KeepsTogether(before, c)) return false;
    return IsBreakableAnywhere(before) || IsBreakableAnywhere(c);
}

// Where a word too long for any line is cut, between two of its letters or syllables, still
// keeping a full stop or a small kana off the start of the next line when the word allows it.
bool TextLayouter::CutAllowedBefore(std::size_t index) const {
    const char32_t c = _chars[index].codepoint;
    return !IsSpace(c) && !KeepsTogether(_chars[index - 1].codepoint, c);
}

void TextLayouter::PushLine(std::size_t begin, std::size_t end, std::uint16_t emptyRun) {
    Line line{begin, end, 0.0f, {}};
    float pen = 0.0f;
    bool any = false;
    for (std::size_t i = begin; i < end; ++i) {
        const Char& c = _chars[i];
        pen += c.advance;
        if (!IsSpace(c.codepoint)) line.width = pen;
        line.metrics = any ? Max(line.metrics, _styles[c.run].metrics) : _styles[c.run].metrics;
        any = true;
    }
    if (!any) line.metrics = _styles[emptyRun].metrics;
    _lines.push_back(line);
}

void TextLayouter::BreakLines(float maxWidth) {
    const std::size_t count = _chars.size();
    std::size_t start = 0;
    std::size_t lastBreak = kNone;
    std::size_t lastCut = kNone;
    float pen = 0.0f;
    for (std::size_t i = 0; i < count; ++i) {
        const Char& c = _chars[i];
        if (c.codepoint == U'\n') {
            PushLine(start, i, c.run);
            start = i + 1;
            lastBreak = kNone;
            lastCut = kNone;
            pen = 0.0f;
            continue;
        }
        if (i > start && BreakAllowedBefore(i)) lastBreak = i;
        if (i > start && CutAllowedBefore(i)) lastCut = i;
        const bool overflows = maxWidth > 0.0f && i > start && !IsSpace(c.codepoint) &&
                               pen + c.advance > maxWidth + 0.01f;
        if (overflows) {
            // Back to the last place a line may end, or cut a word too long for any line.
            const std::size_t at = lastBreak != kNone ? lastBreak : lastCut != kNone ? lastCut : i;
            PushLine(start, at, c.run);
            start = at;
            while (start < count && IsSpace(_chars[start].codepoint)) ++start;
            lastBreak = kNone;
            lastCut = kNone;
            pen = 0.0f;
            i = start - 1;  // measure the new line from its first character
            continue;
        }
        pen += c.advance;
    }
    const std::uint16_t lastRun = _chars.back().run;
    PushLine(start, count, lastRun);
}

TextExtent TextLayouter::Place(std::span<const TextRun> runs, const LayoutSettings& settings,
                               std::vector<PlacedGlyph>& out) const {
    const float ppu = settings.pixelsPerUnit;
    const float spacing = std::isfinite(settings.lineSpacing) ? settings.lineSpacing : 1.0f;
    float blockHeight = 0.0f;
    float blockWidth = 0.0f;
    for (std::size_t k = 0; k < _lines.size(); ++k) {
        const FontMetrics& m = _lines[k].metrics;
        blockHeight += k == 0 ? m.ascent : m.lineSkip * spacing;
        blockWidth = std::max(blockWidth, _lines[k].width);
    }
    blockHeight += _lines.back().metrics.descent;

    const glm::vec2 box = settings.size * ppu;
    const int row = Row(settings.alignment);
    const int column = Column(settings.alignment);
    const float top = row == 0   ? 0.0f
                      : row == 1 ? (box.y - blockHeight) * 0.5f
                                 : box.y - blockHeight;
    float baseline = std::round(top);
    for (std::size_t k = 0; k < _lines.size(); ++k) {
        const Line& line = _lines[k];
        baseline += std::round(k == 0 ? line.metrics.ascent : line.metrics.lineSkip * spacing);
        const float free = box.x - line.width;
        float pen = std::round(column == 0 ? 0.0f : column == 1 ? free * 0.5f : free);
        for (std::size_t i = line.begin; i < line.end; ++i) {
            const Char& c = _chars[i];
            if (c.glyph && c.glyph->size.x > 0.0f && c.glyph->size.y > 0.0f) {
                const RunStyle& style = _styles[c.run];
                const TextRun& run = runs[c.run];
                PlacedGlyph placed;
                const glm::vec2 origin =
                    glm::vec2(std::round(pen), baseline) + c.glyph->offset * style.scale;
                placed.min = origin / ppu;
                placed.max = (origin + c.glyph->size * style.scale) / ppu;
                placed.uvMin = c.glyph->uvMin;
                placed.uvMax = c.glyph->uvMax;
                placed.color = run.color;
                placed.baseline = baseline / ppu;
                placed.italic = run.italic;
                placed.colored = run.colored;
                out.push_back(placed);
            }
            pen += c.advance;
        }
    }
    return {glm::vec2(blockWidth, blockHeight) / ppu, static_cast<int>(_lines.size())};
}

}  // namespace engine::text
