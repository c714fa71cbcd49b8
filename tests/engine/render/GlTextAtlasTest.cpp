// The glyph atlas over a rasteriser of the test's own: what it draws is packed, uploaded and
// kept; blanks take no room; a full atlas gives no glyph until the next frame clears it; a
// rasteriser without a face gives nothing at all.
#include "engine/render/gl/GlTextAtlas.h"

#include "tests/engine/render/GlTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace engine {
namespace {

// Every glyph is a solid square of its table's size; codepoints not in the table are blanks.
class SquareRasterizer final : public IGlyphRasterizer {
public:
    struct Calls {
        int draws = 0;
        int metrics = 0;
    };

    SquareRasterizer(Calls& calls, std::map<char32_t, int> sides, bool face = true)
        : _calls(calls), _sides(std::move(sides)), _face(face) {}

    bool HasFace() const override { return _face; }
    const std::string& FamilyName() const override { return _family; }
    long FaceIndex() const override { return 0; }
    text::FontMetrics Metrics(int pixelSize, bool) override {
        ++_calls.metrics;
        const float size = static_cast<float>(pixelSize);
        return {size * 0.75f, size * 0.25f, size * 1.25f};
    }
    void Draw(char32_t codepoint, int, bool, RasterGlyph& out) override {
        ++_calls.draws;
        out = RasterGlyph{};
        out.advance = 7.0f;
        const auto found = _sides.find(codepoint);
        if (found == _sides.end()) return;
        const int side = found->second;
        _ink.assign(static_cast<std::size_t>(side * side), 255);
        out.size = {side, side};
        out.offset = {1.0f, -static_cast<float>(side)};
        out.coverage = _ink.data();
    }

private:
    Calls& _calls;
    std::map<char32_t, int> _sides;
    bool _face;
    std::string _family = "squares";
    std::vector<std::uint8_t> _ink;
};

class GlTextAtlasTest : public ::testing::Test {
protected:
    static constexpr int kAtlas = 256;

    void SetUp() override {
        std::string whyNot;
        gl = test::SharedGl(GlFlavour::Any, whyNot);
        if (!gl) GTEST_SKIP() << "no GL context: " << whyNot;
        gl->MakeCurrent();
    }

    GlTextAtlas Atlas(std::map<char32_t, int> sides, bool face = true) {
        return GlTextAtlas(std::make_unique<SquareRasterizer>(calls, std::move(sides), face),
                           kAtlas);
    }

    OffscreenGl* gl = nullptr;
    SquareRasterizer::Calls calls;
};

TEST_F(GlTextAtlasTest, DrawnGlyphsArePackedOnceAndKept) {
    GlTextAtlas atlas = Atlas({{U'A', 100}, {U'B', 100}});
    const text::Glyph* a = atlas.GetGlyph(U'A', 20, false);
    ASSERT_NE(a, nullptr);
    // The first square goes to the top-left, inside a pixel of padding: 1..101 of 256.
    EXPECT_FLOAT_EQ(a->uvMin.x, 1.0f / 256.0f);
    EXPECT_FLOAT_EQ(a->uvMin.y, 1.0f / 256.0f);
    EXPECT_FLOAT_EQ(a->uvMax.x, 101.0f / 256.0f);
    EXPECT_EQ(a->size, glm::vec2(100.0f));
    EXPECT_EQ(a->offset, glm::vec2(1.0f, -100.0f));
    EXPECT_FLOAT_EQ(a->advance, 7.0f);
    // The second sits beside it on the same shelf, past both paddings: 103.
    const text::Glyph* b = atlas.GetGlyph(U'B', 20, false);
    ASSERT_NE(b, nullptr);
    EXPECT_FLOAT_EQ(b->uvMin.x, 103.0f / 256.0f);
    EXPECT_FLOAT_EQ(b->uvMin.y, 1.0f / 256.0f);
    // Asked again, in any order, they are not drawn again; another size or weight is.
    EXPECT_EQ(atlas.GetGlyph(U'A', 20, false), a);
    EXPECT_EQ(atlas.GetGlyph(U'B', 20, false), b);
    EXPECT_EQ(calls.draws, 2);
    EXPECT_NE(atlas.GetGlyph(U'A', 20, true), nullptr);
    EXPECT_NE(atlas.GetGlyph(U'A', 21, false), nullptr);
    EXPECT_EQ(calls.draws, 4);
    EXPECT_EQ(atlas.GlyphsRasterized(), 4);
    EXPECT_EQ(atlas.TexturesCreated(), 1);
}

TEST_F(GlTextAtlasTest, BlanksKeepTheirAdvanceAndTakeNoRoom) {
    GlTextAtlas atlas = Atlas({});
    const text::Glyph* space = atlas.GetGlyph(U' ', 20, false);
    ASSERT_NE(space, nullptr);
    EXPECT_FLOAT_EQ(space->advance, 7.0f);
    EXPECT_EQ(space->size, glm::vec2(0.0f));
    EXPECT_EQ(atlas.GetGlyph(U' ', 20, false), space);
    EXPECT_EQ(calls.draws, 1);
    EXPECT_EQ(atlas.GlyphsRasterized(), 0);
    EXPECT_EQ(atlas.TexturesCreated(), 0);
}

TEST_F(GlTextAtlasTest, AFullAtlasGivesNoGlyphUntilTheNextFrameClearsIt) {
    // Squares of 100 with their padding take 102, on shelves of 104: two shelves of two.
    GlTextAtlas atlas = Atlas({{U'1', 100}, {U'2', 100}, {U'3', 100}, {U'4', 100}, {U'5', 100}});
    for (char32_t c : {U'1', U'2', U'3', U'4'}) ASSERT_NE(atlas.GetGlyph(c, 20, false), nullptr);
    const std::uint32_t generation = atlas.Generation();
    EXPECT_EQ(atlas.GetGlyph(U'5', 20, false), nullptr);
    // Full, it draws nothing more this frame, and keeps what it holds.
    const int draws = calls.draws;
    EXPECT_EQ(atlas.GetGlyph(U'5', 20, false), nullptr);
    EXPECT_EQ(calls.draws, draws);
    EXPECT_NE(atlas.GetGlyph(U'1', 20, false), nullptr);
    atlas.BeginFrame();
    EXPECT_EQ(atlas.Generation(), generation + 1);
    EXPECT_EQ(atlas.GlyphCount(), 0u);
    const text::Glyph* five = atlas.GetGlyph(U'5', 20, false);
    ASSERT_NE(five, nullptr);
    EXPECT_FLOAT_EQ(five->uvMin.x, 1.0f / 256.0f);
    // A frame that did not fill it leaves it as it is.
    atlas.BeginFrame();
    atlas.BeginFrame();
    EXPECT_EQ(atlas.Generation(), generation + 1);
}

TEST_F(GlTextAtlasTest, MetricsAreAskedOncePerSizeAndWeight) {
    GlTextAtlas atlas = Atlas({});
    EXPECT_FLOAT_EQ(atlas.Metrics(40, false).ascent, 30.0f);
    EXPECT_FLOAT_EQ(atlas.Metrics(40, false).lineSkip, 50.0f);
    atlas.Metrics(40, true);
    atlas.Metrics(40, true);
    EXPECT_EQ(calls.metrics, 2);
    // Sizes out of range are not asked for at all.
    EXPECT_FLOAT_EQ(atlas.Metrics(0, false).ascent, 0.0f);
    EXPECT_FLOAT_EQ(atlas.Metrics(GlTextAtlas::MaxPixelSize + 1, false).ascent, 0.0f);
    EXPECT_EQ(calls.metrics, 2);
}

TEST_F(GlTextAtlasTest, WithoutAFaceNothingIsDrawn) {
    GlTextAtlas atlas = Atlas({{U'A', 10}}, false);
    EXPECT_FALSE(atlas.HasFont());
    EXPECT_EQ(atlas.GetGlyph(U'A', 20, false), nullptr);
    EXPECT_FLOAT_EQ(atlas.Metrics(20, false).lineSkip, 0.0f);
    EXPECT_EQ(calls.draws + calls.metrics, 0);
}

}  // namespace
}  // namespace engine
