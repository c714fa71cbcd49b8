// Fitting the 1080 × 1920 canvas into screens of every shape, and converting points both ways.
#include "UiTestScene.h"

namespace engine {
namespace {

// Resizes the screen or the canvas reference size and checks the scale, the root rect and the
// point conversions that follow from them. Canvas coordinates have their origin at the centre with
// y upwards, while screen coordinates start at the bottom-left corner. No frame is run between a
// change and its check, so the canvas has to answer from the current sizes. Points are compared
// within a small tolerance because conversions round.
void ExpectNear(glm::vec2 actual, glm::vec2 expected, float eps = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
}

class CanvasTest : public test::UiTestScene {};

TEST_F(CanvasTest, FitsTheScreenCentredWithBarsWhereTheShapeDiffers) {
    struct Case {
        int width, height;
        float scale;
        glm::vec2 canvasBottomLeftOnScreen;
    };
    // The scale is the smaller of width / 1080 and height / 1920, so the whole canvas fits. For
    // 1920 × 1080 that is 1080 / 1920 = 0.5625; the canvas is then 607.5 pixels wide, leaving
    // (1920 - 607.5) / 2 = 656.25 on either side.
    const Case cases[] = {
        {540, 960, 0.5f, {0, 0}},  // the phone shape: fills exactly
        {1080, 1920, 1.0f, {0, 0}},
        {1920, 1080, 0.5625f, {656.25f, 0}},  // a wide window: bars left and right
        {800, 960, 0.5f, {130, 0}},
        {540, 1200, 0.5f, {0, 120}},  // a taller phone: bars top and bottom
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        Screen::SetSize(c.width, c.height);
        EXPECT_FLOAT_EQ(canvas->ScaleFactor(), c.scale);
        const glm::vec2 centre(c.width / 2.0f, c.height / 2.0f);
        ExpectNear(canvas->ScreenToCanvas(centre), {0, 0});
        ExpectNear(canvas->CanvasToScreen({-540, -960}), c.canvasBottomLeftOnScreen);
        // The top-right corner mirrors the bottom-left one through the centre: for 800 × 960 it is
        // (800, 960) - (130, 0) = (670, 960).
        ExpectNear(canvas->CanvasToScreen({540, 960}), 2.0f * centre - c.canvasBottomLeftOnScreen);
        const glm::vec2 somewhere(123.0f, 45.0f);
        ExpectNear(canvas->CanvasToScreen(canvas->ScreenToCanvas(somewhere)), somewhere);
    }
}

TEST_F(CanvasTest, RootRectIsTheReferenceSizeAroundTheCentre) {
    const RectTransform& rect = canvas->Rect();
    EXPECT_EQ(&rect, Root().Rect());
    EXPECT_EQ(rect.Size(), glm::vec2(1080, 1920));
    const RectCorners corners = rect.CanvasRect();
    ExpectNear(corners[0], {-540, -960});
    ExpectNear(corners[2], {540, 960});
    EXPECT_EQ(canvasObject->Layer(), Layers::UI);

    // A child stretched over the canvas, bottom-left of the screen is its bottom-left corner.
    GameObject& full = Box("full", {0, 0}, {0, 0});
    // The box was made with zero size, so the full canvas size below comes from stretching.
    full.GetTransform().Rect()->Stretch();
    EXPECT_EQ(full.GetTransform().Rect()->Size(), glm::vec2(1080, 1920));
    EXPECT_TRUE(full.GetTransform().Rect()->ContainsScreenPoint({1, 1}));
    EXPECT_FALSE(full.GetTransform().Rect()->ContainsScreenPoint({-2, 1}));
}

TEST_F(CanvasTest, RefusesAnEmptyReferenceSize) {
    test::WarningLog warnings;
    // One zero side is enough to refuse the whole size; the previous one stays in force and a
    // single warning is logged.
    canvas->SetReferenceResolution({0, 1920});
    EXPECT_EQ(canvas->ReferenceResolution(), glm::vec2(1080, 1920));
    EXPECT_EQ(warnings.lines.size(), 1u);
    canvas->SetReferenceResolution({720, 1280});
    EXPECT_EQ(canvas->Rect().Size(), glm::vec2(720, 1280));
    // The scale follows the new reference without a frame: a 540 × 960 screen, for example, gives
    // 540 / 720 = 0.75.
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 0.75f);
}

TEST_F(CanvasTest, OfFindsTheOutermostCanvas) {
    GameObject& panel = Box("panel", {0, 0}, {10, 10});
    GameObject& inner = Box("inner", {0, 0}, {10, 10}, &panel.GetTransform());
    // This canvas is nearer to the leaf than the root one, so a search that stopped at the first
    // canvas found would return the wrong one.
    inner.AddComponent<Canvas>();
    GameObject& leaf = Box("leaf", {0, 0}, {10, 10}, &inner.GetTransform());
    EXPECT_EQ(Canvas::Of(leaf.GetTransform()), canvas);
    EXPECT_EQ(Canvas::Of(scene.CreateObject("world").GetTransform()), nullptr);
}

}  // namespace
}  // namespace engine
