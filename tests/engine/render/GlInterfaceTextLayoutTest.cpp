// The interface pass's text layout without a font library: UTF-8 decoding, line breaking for
// Latin, Korean (at spaces), Chinese and Japanese (between characters, with their punctuation
// rules) and mixes of them, alignment, spacing, markup sizes, and re-layouts that allocate nothing.
// Glyphs come from a made-up font whose atlas place is the code point, so lines can be read
// back from the placed quads.
#include "engine/render/text/ShelfPacker.h"
#include "engine/render/text/TextLayout.h"
#include "engine/render/text/Utf8.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace engine::text {
namespace {

// Latin letters are half a size wide, CJK a whole size, spaces a quarter. Glyph pictures are
// 0.8 × 1 size, drawn from 0.1 right of the pen up from the baseline.
class FakeFont : public IGlyphSource {
public:
    FontMetrics Metrics(int size, bool) override {
        const float s = static_cast<float>(size);
        return {0.8f * s, 0.2f * s, 1.2f * s};
    }
    const Glyph* GetGlyph(char32_t c, int size, bool bold) override {
        lastRequested = size;
        if (c == missing) return nullptr;
        const std::uint64_t key = (static_cast<std::uint64_t>(c) << 10) |
                                  (static_cast<std::uint64_t>(size) << 1) | (bold ? 1 : 0);
        auto found = glyphs.find(key);
        if (found != glyphs.end()) return &found->second;
        const float s = static_cast<float>(size);
        Glyph g;
        const bool wide = IsBreakableAnywhere(c) || IsHangul(c);
        g.advance = IsSpace(c) ? 0.25f * s : wide ? s : 0.5f * s;
        if (!IsSpace(c)) {
            g.offset = {0.1f * s, -0.8f * s};
            g.size = {0.8f * g.advance, s};
        }
        g.uvMin = {static_cast<float>(c), bold ? 1.0f : 0.0f};
        g.uvMax = g.uvMin;
        return &glyphs.emplace(key, g).first->second;
    }

    char32_t missing = 0;
    int lastRequested = 0;
    std::map<std::uint64_t, Glyph> glyphs;
};

std::string Utf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// The placed glyphs read back as lines of text, top to bottom (blanks are not placed).
std::vector<std::string> Lines(const std::vector<PlacedGlyph>& glyphs) {
    std::map<float, std::vector<const PlacedGlyph*>> rows;
    for (const PlacedGlyph& g : glyphs) rows[g.baseline].push_back(&g);
    std::vector<std::string> lines;
    for (auto& [baseline, row] : rows) {
        std::sort(row.begin(), row.end(),
                  [](const PlacedGlyph* a, const PlacedGlyph* b) { return a->min.x < b->min.x; });
        std::string line;
        for (const PlacedGlyph* g : row) line += Utf8(static_cast<char32_t>(g->uvMin.x));
        lines.push_back(line);
    }
    return lines;
}

// Every glyph, spaces too, is one 10 px cell with a picture filling it, so a line's cells can be
// counted by hand and its spaces read back from the gaps.
class FixedWidthFont : public IGlyphSource {
public:
    static constexpr float kCell = 10.0f;
    FontMetrics Metrics(int, bool) override { return {8.0f, 2.0f, 12.0f}; }
    const Glyph* GetGlyph(char32_t c, int, bool) override {
        auto found = glyphs.find(c);
        if (found != glyphs.end()) return &found->second;
        Glyph g;
        g.advance = kCell;
        if (!IsSpace(c)) {
            g.offset = {0.0f, -8.0f};
            g.size = {kCell, 10.0f};
        }
        g.uvMin = {static_cast<float>(c), 0.0f};
        g.uvMax = g.uvMin;
        return &glyphs.emplace(c, g).first->second;
    }

    std::map<char32_t, Glyph> glyphs;
};

// Lines of fixed-width glyphs read back with a space for each empty cell between glyphs.
std::vector<std::string> CellLines(const std::vector<PlacedGlyph>& glyphs) {
    std::map<float, std::map<int, char32_t>> rows;
    for (const PlacedGlyph& g : glyphs) {
        const int cell = static_cast<int>(std::lround(g.min.x / FixedWidthFont::kCell));
        rows[g.baseline][cell] = static_cast<char32_t>(g.uvMin.x);
    }
    std::vector<std::string> lines;
    for (const auto& [baseline, cells] : rows) {
        std::string line;
        int next = 0;
        for (const auto& [cell, c] : cells) {
            line.append(static_cast<std::size_t>(std::max(cell - next, 0)), ' ');
            line += Utf8(c);
            next = cell + 1;
        }
        lines.push_back(line);
    }
    return lines;
}

class TextLayoutTest : public ::testing::Test {
protected:
    const std::vector<PlacedGlyph>& LayOut(std::string_view source,
                                           const LayoutSettings& settings) {
        ParseMarkup(source, runs, glm::vec4(1.0f));
        extent = layouter.Layout(runs, settings, font, placed);
        return placed;
    }
    static LayoutSettings Settings(float width, TextAnchor anchor = TextAnchor::UpperLeft) {
        LayoutSettings s;
        s.fontSize = 20.0f;
        s.size = {width, 200.0f};
        s.alignment = anchor;
        return s;
    }

    FakeFont font;
    TextLayouter layouter;
    std::vector<TextRun> runs;
    std::vector<PlacedGlyph> placed;
    TextExtent extent;
};

struct DecodeCase {
    const char* name;
    std::string bytes;
    std::vector<char32_t> codepoints;
};

TEST(Utf8Test, DecodesEveryLengthAndReplacesMalformedBytes) {
    const char32_t bad = ReplacementCharacter;
    const DecodeCase cases[] = {
        {"ascii", "Ab", {U'A', U'b'}},
        {"two bytes", "\xC3\xA9", {0xE9}},
        {"hangul", "\xEA\xB0\x80", {0xAC00}},
        {"four bytes", "\xF0\x9F\x98\x80", {0x1F600}},
        {"lone continuation",
         "\x80"
         "a",
         {bad, U'a'}},
        {"cut off", "\xEA\xB0", {bad, bad}},
        {"broken sequence",
         "\xEA"
         "a",
         {bad, U'a'}},
        {"overlong slash", "\xC0\xAF", {bad, bad}},
        {"surrogate", "\xED\xA0\x80", {bad, bad, bad}},
        {"past the last plane", "\xF4\x90\x80\x80", {bad, bad, bad, bad}},
    };
    for (const DecodeCase& c : cases) {
        std::vector<char32_t> decoded;
        for (std::size_t pos = 0; pos < c.bytes.size();)
            decoded.push_back(NextCodepoint(c.bytes, pos));
        EXPECT_EQ(decoded, c.codepoints) << c.name;
    }
    std::size_t end = 2;
    EXPECT_EQ(NextCodepoint("ab", end), 0u);
    EXPECT_EQ(end, 2u);
}

struct WrapCase {
    const char* name;
    const char* text;
    float width;
    std::vector<std::string> lines;
};

// Sizes at font size 20: Latin 10 wide, CJK 20, spaces 5.
TEST_F(TextLayoutTest, WrapsLatinAtSpacesAndCjkAnywhereButBeforeClosingMarks) {
    const WrapCase cases[] = {
        {"fits", "hello world", 200.0f, {"helloworld"}},
        {"at the space", "hello world", 70.0f, {"hello", "world"}},
        {"trailing space hangs", "hello world", 50.0f, {"hello", "world"}},
        {"word longer than a line", "abcdefghij", 45.0f, {"abcd", "efgh", "ij"}},
        {"hard breaks without wrapping", "a\nb\n\nc", 0.0f, {"a", "b", "c"}},
        {"hangul", "안녕하세요", 50.0f, {"안녕", "하세", "요"}},
        {"no line starts with a full stop", "你好。世界", 50.0f, {"你", "好。", "世界"}},
        {"small kana stay with their syllable", "あきゃ", 50.0f, {"あ", "きゃ"}},
        {"latin then han", "Hi 你好", 35.0f, {"Hi", "你", "好"}},
        {"no line ends on an opening bracket", "あ「い」", 60.0f, {"あ", "「い」"}},
        {"zero width never wraps", "hello world", 0.0f, {"helloworld"}},
    };
    for (const WrapCase& c : cases) {
        LayOut(c.text, Settings(c.width));
        EXPECT_EQ(Lines(placed), c.lines) << c.name;
    }
}

// Each case in 10 px cells: a width of 50 holds five characters; a space at a line's end hangs
// past it.
TEST(TextLayoutBreakingTest, KoreanWrapsAtSpacesAndChineseAndJapaneseBetweenCharacters) {
    const WrapCase cases[] = {
        // Korean: words stay whole.
        {"korean sentence at its spaces",
         "나는 오늘 학교에 가요",
         50.0f,
         {"나는 오늘", "학교에", "가요"}},
        {"korean line filled exactly",
         "나는 오늘 학교에 가요",
         60.0f,
         {"나는 오늘", "학교에 가요"}},
        {"korean word longer than the line",
         "안녕하세요여러분",
         30.0f,
         {"안녕하", "세요여", "러분"}},
        {"long korean word after a short one",
         "네 안녕하세요여러분",
         40.0f,
         {"네", "안녕하세", "요여러분"}},
        {"cut word keeps its full stop", "안녕하세요.", 50.0f, {"안녕하세", "요."}},
        {"korean with a number", "사과 12개를 샀어요", 50.0f, {"사과", "12개를", "샀어요"}},
        {"korean with latin", "게임 OK버튼을 눌러요", 60.0f, {"게임", "OK버튼을", "눌러요"}},
        {"korean breaks after its exclamation mark", "좋아요! 가요", 60.0f, {"좋아요!", "가요"}},
        {"cut word keeps its question mark", "정말요? 네", 30.0f, {"정말", "요?", "네"}},
        // Chinese: between any two characters, punctuation kept in its place.
        {"no line starts with a comma", "你好，世界", 20.0f, {"你", "好，", "世界"}},
        {"no line starts with a full stop", "我们走吧。", 40.0f, {"我们走", "吧。"}},
        {"no line ends on an opening bracket", "我说（好）", 30.0f, {"我说", "（好）"}},
        {"latin word inside chinese", "我爱Lookabout游戏", 90.0f, {"我爱", "Lookabout", "游戏"}},
        // Japanese: small kana and the lengthening mark stay with the kana before them.
        {"no line starts with a lengthening mark", "コーヒーです", 30.0f, {"コー", "ヒーで", "す"}},
        {"no line starts with a small kana", "あきゃく", 20.0f, {"あ", "きゃ", "く"}},
        {"no line starts with a closing quote", "あい」う", 20.0f, {"あ", "い」", "う"}},
    };
    FixedWidthFont font;
    TextLayouter layouter;
    std::vector<TextRun> runs;
    std::vector<PlacedGlyph> placed;
    for (const WrapCase& c : cases) {
        ParseMarkup(c.text, runs, glm::vec4(1.0f));
        LayoutSettings settings;
        settings.fontSize = 10.0f;
        settings.size = {c.width, 200.0f};
        layouter.Layout(runs, settings, font, placed);
        EXPECT_EQ(CellLines(placed), c.lines) << c.name;
    }
}

TEST_F(TextLayoutTest, EmptyLinesStillTakeTheirHeight) {
    LayOut("a\n\nb", Settings(0.0f));
    ASSERT_EQ(extent.lines, 3);
    ASSERT_EQ(placed.size(), 2u);
    // Baselines at 16 and 16 + 2 × 24.
    EXPECT_FLOAT_EQ(placed[0].baseline, 16.0f);
    EXPECT_FLOAT_EQ(placed[1].baseline, 64.0f);
    EXPECT_FLOAT_EQ(extent.size.y, 64.0f + 4.0f);
}

struct AnchorCase {
    TextAnchor anchor;
    float left;  // of the first glyph's picture in a 200 × 100 box
    float top;
};

TEST_F(TextLayoutTest, NineAnchorsPlaceTheBlockInTheRect) {
    // "ab": 20 wide; the block is 16 + 4 = 20 high; pictures start 2 right of the pen.
    const AnchorCase cases[] = {
        {TextAnchor::UpperLeft, 2, 0},      {TextAnchor::UpperCenter, 92, 0},
        {TextAnchor::UpperRight, 182, 0},   {TextAnchor::MiddleLeft, 2, 40},
        {TextAnchor::MiddleCenter, 92, 40}, {TextAnchor::MiddleRight, 182, 40},
        {TextAnchor::LowerLeft, 2, 80},     {TextAnchor::LowerCenter, 92, 80},
        {TextAnchor::LowerRight, 182, 80},
    };
    for (const AnchorCase& c : cases) {
        LayoutSettings settings = Settings(200.0f, c.anchor);
        settings.size.y = 100.0f;
        LayOut("ab", settings);
        ASSERT_EQ(placed.size(), 2u);
        EXPECT_FLOAT_EQ(placed[0].min.x, c.left) << static_cast<int>(c.anchor);
        EXPECT_FLOAT_EQ(placed[0].min.y, c.top) << static_cast<int>(c.anchor);
    }
}

TEST_F(TextLayoutTest, EachLineIsAlignedOnItsOwn) {
    LayOut("abcd\nab", Settings(100.0f, TextAnchor::UpperRight));
    ASSERT_EQ(placed.size(), 6u);
    EXPECT_FLOAT_EQ(placed[0].min.x, 60.0f + 2.0f);  // 40 wide
    EXPECT_FLOAT_EQ(placed[4].min.x, 80.0f + 2.0f);  // 20 wide
}

TEST_F(TextLayoutTest, LineSpacingStretchesTheGapBetweenBaselines) {
    for (float spacing : {1.0f, 2.0f}) {
        LayoutSettings settings = Settings(0.0f);
        settings.lineSpacing = spacing;
        LayOut("a\nb", settings);
        ASSERT_EQ(placed.size(), 2u);
        EXPECT_FLOAT_EQ(placed[1].baseline - placed[0].baseline, 24.0f * spacing);
    }
}

TEST_F(TextLayoutTest, MarkupSizesColoursAndStylesReachTheGlyphs) {
    LayOut("a<size=50%>b</size><color=#ff0000><i>c</i></color><b>d</b>", Settings(0.0f));
    ASSERT_EQ(placed.size(), 4u);
    EXPECT_FLOAT_EQ(placed[0].max.y - placed[0].min.y, 20.0f);
    EXPECT_FLOAT_EQ(placed[1].max.y - placed[1].min.y, 10.0f);
    // Both sit on one baseline; the small one takes half the room.
    EXPECT_FLOAT_EQ(placed[1].baseline, placed[0].baseline);
    EXPECT_FLOAT_EQ(placed[2].min.x - placed[1].min.x, 5.0f - 1.0f + 2.0f);
    EXPECT_TRUE(placed[2].colored);
    EXPECT_TRUE(placed[2].italic);
    EXPECT_EQ(placed[2].color, glm::vec4(1, 0, 0, 1));
    EXPECT_FALSE(placed[0].colored);
    EXPECT_EQ(placed[3].uvMin.y, 1.0f);  // asked for in bold
    EXPECT_EQ(placed[0].uvMin.y, 0.0f);
}

TEST_F(TextLayoutTest, PixelsPerUnitAndLargeSizes) {
    LayoutSettings settings = Settings(0.0f);
    settings.pixelsPerUnit = 2.0f;  // 40 px glyphs, handed back in units
    LayOut("a", settings);
    EXPECT_EQ(font.lastRequested, 40);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_FLOAT_EQ(placed[0].max.y - placed[0].min.y, 20.0f);

    settings.maxPixelSize = 16;  // drawn from 16 px glyphs scaled by 2.5
    LayOut("a", settings);
    EXPECT_EQ(font.lastRequested, 16);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_FLOAT_EQ(placed[0].max.y - placed[0].min.y, 20.0f);
}

TEST_F(TextLayoutTest, MissingGlyphsTakeNoRoomAndBadSettingsDrawNothing) {
    font.missing = U'b';
    LayOut("abc", Settings(0.0f));
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_FLOAT_EQ(placed[1].min.x - placed[0].min.x, 10.0f);
    LayoutSettings broken = Settings(100.0f);
    broken.pixelsPerUnit = 0.0f;
    EXPECT_TRUE(LayOut("abc", broken).empty());
    broken = Settings(100.0f);
    broken.fontSize = 0.2f;  // under a pixel
    EXPECT_TRUE(LayOut("abc", broken).empty());
    EXPECT_TRUE(LayOut("", Settings(100.0f)).empty());
}

TEST_F(TextLayoutTest, LayingOutAChangingClockAllocatesNothingOnceWarm) {
    std::string clock;
    clock.reserve(32);
    const LayoutSettings settings = Settings(300.0f, TextAnchor::MiddleCenter);
    for (int s = 0; s < 10; ++s) {
        clock = "0 : " + std::to_string(10 + s);
        LayOut(clock, settings);
    }
    test::AllocationCounter::Start();
    for (int s = 0; s < 60; ++s) {
        clock.assign("0 : ");
        clock.push_back(static_cast<char>('0' + s / 10));
        clock.push_back(static_cast<char>('0' + s % 10));
        LayOut(clock, settings);
    }
    test::AllocationCounter::Stop();
    EXPECT_EQ(test::AllocationCounter::Count(), 0);
    EXPECT_EQ(Lines(placed), std::vector<std::string>{"0:59"});
}

TEST_F(TextLayoutTest, RewrappingAChangingKoreanLineAllocatesNothingOnceWarm) {
    std::string line;
    line.reserve(64);
    const LayoutSettings settings = Settings(80.0f);  // four Hangul syllables a line
    const auto count = [&line](int n) {
        line.assign("이웃 ");
        line.push_back(static_cast<char>('0' + n));
        line.append("명이 기다려요");
    };
    for (int n = 0; n < 10; ++n) {  // the made-up font makes each digit's glyph once
        count(n);
        LayOut(line, settings);
    }
    test::AllocationCounter::Start();
    for (int n = 0; n < 10; ++n) {
        count(n);
        LayOut(line, settings);
    }
    test::AllocationCounter::Stop();
    EXPECT_EQ(test::AllocationCounter::Count(), 0);
    // "이웃 9명" is 75 wide and 이 would end past 80: the word goes down whole, and so does the
    // next one; "기다려요" fills its line exactly.
    EXPECT_EQ(Lines(placed), (std::vector<std::string>{"이웃", "9명이", "기다려요"}));
}

TEST(ShelfPackerTest, PacksWithoutOverlapUntilFullThenStartsOver) {
    ShelfPacker packer(64, 64, 1);
    std::vector<std::pair<glm::ivec2, glm::ivec2>> placedRects;
    glm::ivec2 at;
    int packed = 0;
    while (packer.Pack({10, 12}, at)) {
        placedRects.push_back({at, at + glm::ivec2(10, 12)});
        ++packed;
        ASSERT_LT(packed, 100);
    }
    EXPECT_EQ(packed, 5 * 4);  // 12 + 2 wide in 64, 16 high rows (rounded up) in 64
    for (std::size_t i = 0; i < placedRects.size(); ++i) {
        EXPECT_GE(placedRects[i].first.x, 1);
        EXPECT_LE(placedRects[i].second.x, 63);
        for (std::size_t j = i + 1; j < placedRects.size(); ++j) {
            const bool apart = placedRects[i].second.x < placedRects[j].first.x ||
                               placedRects[j].second.x < placedRects[i].first.x ||
                               placedRects[i].second.y < placedRects[j].first.y ||
                               placedRects[j].second.y < placedRects[i].first.y;
            EXPECT_TRUE(apart) << i << " and " << j;
        }
    }
    EXPECT_FALSE(packer.Pack({80, 4}, at));
    packer.Reset();
    EXPECT_TRUE(packer.Pack({10, 12}, at));
    EXPECT_EQ(at, glm::ivec2(1, 1));
}

}  // namespace
}  // namespace engine::text
