// Markup parsing into styled runs, malformed tags shown as text, and text buffers that keep
// their capacity so a clock rewritten every frame allocates nothing.
#include "engine/ui/Text.h"

#include "UiTestScene.h"
#include "tests/support/AllocationCounter.h"

#include <sstream>

namespace engine {
namespace {

// One run as a line: text|#rrggbbaa or -|size|flags. Size is "40×0.5" or "×0.7".
std::string Describe(const TextRun& run) {
    std::ostringstream line;
    line << run.text << '|';
    // A run without a colour tag prints '-', so the expected lines need not repeat the base
    // colour.
    if (run.colored) {
        line << '#';
        // Channels are floats in 0..1. They are rounded, not cut off, so 128/255 prints as 80 even
        // if the product falls just short of 128.
        for (int i = 0; i < 4; ++i)
            line << fmt::format("{:02x}", static_cast<int>(std::lround(run.color[i] * 255.0f)));
    } else {
        line << '-';
    }
    line << '|';
    // Zero means that no absolute size is in force; the part before the x then stays blank and the
    // scale stands alone.
    if (run.absoluteSize > 0.0f) line << run.absoluteSize;
    line << 'x' << run.sizeScale << '|' << (run.bold ? "b" : "") << (run.italic ? "i" : "");
    return line.str();
}

// The runs point into the source, but Describe copies their text into strings, so the returned
// lines may outlive both.
std::vector<std::string> Parse(std::string_view source) {
    std::vector<TextRun> runs;
    ParseMarkup(source, runs);
    std::vector<std::string> lines;
    for (const TextRun& run : runs) lines.push_back(Describe(run));
    return lines;
}

// Holds the expected Describe lines in text order; an empty list means the source yields no run at
// all.
struct MarkupCase {
    const char* source;
    std::vector<std::string> runs;
};

class TextMarkup : public ::testing::TestWithParam<MarkupCase> {};

TEST_P(TextMarkup, ParsesIntoRuns) {
    EXPECT_EQ(Parse(GetParam().source), GetParam().runs) << GetParam().source;
}

// A percentage multiplies the scale in force and leaves the absolute size alone: 50% inside 40
// gives 40x0.5, and 50% inside 50% gives x0.25. Closing a tag brings back what held before it, and
// a tag left open lasts to the end of the text. A colour of six digits gets full alpha. A tag
// shown as text does not split its surroundings, so "a</color>b" stays one run.
INSTANTIATE_TEST_SUITE_P(
    Table, TextMarkup,
    ::testing::Values(
        MarkupCase{"", {}}, MarkupCase{"plain", {"plain|-|x1|"}},
        MarkupCase{"<color=orange>12</color> coins", {"12|#ffa500ff|x1|", " coins|-|x1|"}},
        MarkupCase{"Day <size=70%>3</size>", {"Day |-|x1|", "3|-|x0.7|"}},
        MarkupCase{"<size=40>big</size>", {"big|-|40x1|"}},
        MarkupCase{"<size=40>a<size=50%>b</size>c</size>",
                   {"a|-|40x1|", "b|-|40x0.5|", "c|-|40x1|"}},
        MarkupCase{"<size=50%><size=50%>q</size></size>", {"q|-|x0.25|"}},
        MarkupCase{"<color=#FF000080>half red", {"half red|#ff000080|x1|"}},
        MarkupCase{"<color=#00ff00>g", {"g|#00ff00ff|x1|"}},
        MarkupCase{"<color=\"red\">q</color>", {"q|#ff0000ff|x1|"}},
        MarkupCase{"<COLOR=Gray>x</COLOR>", {"x|#808080ff|x1|"}},
        MarkupCase{"<color=red>a<color=blue>b</color>c</color>d",
                   {"a|#ff0000ff|x1|", "b|#0000ffff|x1|", "c|#ff0000ff|x1|", "d|-|x1|"}},
        MarkupCase{"<b><i>x</i></b>y", {"x|-|x1|bi", "y|-|x1|"}},
        // Crossed tags: each kind closes its own.
        MarkupCase{"<b><color=red>x</b>y</color>", {"x|#ff0000ff|x1|b", "y|#ff0000ff|x1|"}},
        // Malformed or unknown: shown as they are.
        MarkupCase{"<foo>x", {"<foo>x|-|x1|"}}, MarkupCase{"a</color>b", {"a</color>b|-|x1|"}},
        MarkupCase{"<color=nosuch>x</color>", {"<color=nosuch>x</color>|-|x1|"}},
        MarkupCase{"<color=#12345>x", {"<color=#12345>x|-|x1|"}},
        MarkupCase{"<size=abc>x", {"<size=abc>x|-|x1|"}},
        MarkupCase{"<size=-5>x", {"<size=-5>x|-|x1|"}},
        MarkupCase{"3 < 4 > 2", {"3 < 4 > 2|-|x1|"}}, MarkupCase{"tail <b", {"tail <b|-|x1|"}},
        MarkupCase{"<<b>x", {"<|-|x1|", "x|-|x1|b"}},
        MarkupCase{"$5 <color=yellow>$</color>", {"$5 |-|x1|", "$|#ffff00ff|x1|"}}));

TEST(TextMarkupRuns, RunsViewTheSourceAndTakeTheBaseColour) {
    const std::string source = "a<color=red>b</color>";
    std::vector<TextRun> runs;
    ParseMarkup(source, runs, {0.1f, 0.2f, 0.3f, 1.0f});
    ASSERT_EQ(runs.size(), 2u);
    // Equal addresses prove that the run is a view and not a copy, so the source has to outlive
    // the runs.
    EXPECT_EQ(runs[0].text.data(), source.data());
    // Untagged text carries the base colour while its flag stays false, so it can still be told
    // from text coloured by a tag.
    EXPECT_EQ(runs[0].color, glm::vec4(0.1f, 0.2f, 0.3f, 1.0f));
    EXPECT_FALSE(runs[0].colored);
    // One letter plus the eleven characters of the tag puts "b" at offset 12.
    EXPECT_EQ(runs[1].text.data(), source.data() + 12);
    TextRun relative;
    relative.sizeScale = 0.7f;
    // Without an absolute size the argument is scaled: 100 × 0.7 = 70. With one the argument is
    // ignored: 40 × 0.5 = 20.
    EXPECT_FLOAT_EQ(relative.Size(100.0f), 70.0f);
    TextRun nested = relative;
    nested.sizeScale = 0.5f;
    nested.absoluteSize = 40.0f;
    EXPECT_FLOAT_EQ(nested.Size(100.0f), 20.0f);
}

TEST(TextMarkupRuns, DeepNestingBeyondTheLimitIsShownAsText) {
    std::string source;
    // One tag more than the limit: the earlier ones open and make the text bold, and the last
    // finds no room and stays in front of the x as plain characters.
    for (int i = 0; i < Text::MaxNesting + 1; ++i) source += "<b>";
    source += "x";
    std::vector<TextRun> runs;
    ParseMarkup(source, runs);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].text, "<b>x");
    EXPECT_TRUE(runs[0].bold);
}

TEST(TextMarkupRuns, ParsingIntoAWarmVectorAllocatesNothing) {
    const std::string source = "<color=orange>12:30</color> <size=70%>left <b>now</b></size>";
    std::vector<TextRun> runs;
    // This first parse may allocate while the vector grows; the hundred counted ones then have to
    // manage with that storage.
    ParseMarkup(source, runs);
    const std::size_t count = runs.size();
    const TextRun* storage = runs.data();
    {
        test::AllocationCounter::Scope counting;
        for (int i = 0; i < 100; ++i) ParseMarkup(source, runs);
    }
    EXPECT_EQ(test::AllocationCounter::Count(), 0);
    EXPECT_EQ(runs.size(), count);
    // The same address shows that the parser refilled the vector in place instead of swapping in
    // another.
    EXPECT_EQ(runs.data(), storage);
}

class TextTest : public test::UiTestScene {
protected:
    // The last argument leaves the Image off, so the Text shares its object with no other graphic.
    Text& text = Box("clock", {0, 0}, {300, 80}, nullptr, false).AddComponent<Text>();
};

TEST_F(TextTest, SetTextReusesTheBufferWhenItFits) {
    // These 37 characters are longer than both texts set in the loop, the longest of which has 23,
    // so the buffer need not grow again.
    text.SetText("a longer text to grow the buffer once");
    const char* buffer = text.GetText().data();
    const std::size_t capacity = text.GetText().capacity();
    {
        test::AllocationCounter::Scope counting;
        for (int second = 0; second < 120; ++second) {
            // Counts from 00:00 to 01:59; second 75, for example, gives 01:15. Formatting has to
            // write straight into the kept buffer, as a temporary string could allocate.
            text.SetTextFormat("{:02}:{:02}", second / 60, second % 60);
            text.SetText(second % 2 ? "tick" : "<color=red>tock</color>");
        }
    }
    EXPECT_EQ(test::AllocationCounter::Count(), 0);
    EXPECT_EQ(text.GetText().data(), buffer);
    EXPECT_EQ(text.GetText().capacity(), capacity);
    // The last second is 119, an odd number, so the plain word is what remains.
    EXPECT_EQ(text.GetText(), "tick");
}

TEST_F(TextTest, VersionChangesOnlyWithTheText) {
    text.SetText("12:00");
    const std::uint32_t version = text.Version();
    // Setting equal text has to leave the version alone, so that a new version means new text.
    text.SetText("12:00");
    EXPECT_EQ(text.Version(), version);
    text.SetText("12:01");
    EXPECT_NE(text.Version(), version);
}

TEST_F(TextTest, BuildRunsHonoursTheRichTextSwitch) {
    text.color = {0, 0, 1, 1};
    text.SetText("<b>x</b>");
    std::vector<TextRun> runs;
    text.BuildRuns(runs);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].text, "x");
    EXPECT_EQ(runs[0].color, text.color);
    text.richText = false;
    // The same vector goes in again and still ends with one run, so its contents are replaced, not
    // added to. The switch acts on this build without the text being set again.
    text.BuildRuns(runs);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].text, "<b>x</b>");
    EXPECT_FALSE(runs[0].bold);
}

}  // namespace
}  // namespace engine
