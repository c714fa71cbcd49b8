// Scroll view motion: normalised positions, following the finger, coasting with the deceleration
// rate, rubber-banding past an end and springing back, clamped ends and a bad layout.
#include "engine/ui/ScrollRect.h"

#include "UiTestScene.h"

#include <cmath>

namespace engine {
namespace {

// A 600 × 800 viewport with a tall list pinned to its top (content top at viewport top, y 400).
class ScrollRectTest : public test::UiTestScene {
protected:
    static constexpr float Top = 400.0f;

    ScrollRectTest() {
        scroll.viewport = view.GetTransform().Rect();
        RectTransform& rect = *content.GetTransform().Rect();
        rect.SetAnchors({0.5f, 1}, {0.5f, 1});
        rect.pivot = {0.5f, 1};
        rect.SetAnchoredPosition({0, 0});
        scroll.content = &rect;
    }

    float ContentY() const { return content.GetTransform().LocalPosition().y; }
    void SetContentHeight(float height) { content.GetTransform().Rect()->sizeDelta.y = height; }

    // Drags from `from` by `step` per frame for `frames` frames, holding the pointer down.
    void DragBy(glm::vec2 from, glm::vec2 step, int frames) {
        Down(from);
        for (int i = 1; i <= frames; ++i) MoveTo(from + step * static_cast<float>(i));
    }

    GameObject& view = Box("view", {0, 0}, {600, 800});
    ScrollRect& scroll = view.AddComponent<ScrollRect>();
    GameObject& content = Box("content", {0, 0}, {600, 2000}, &view.GetTransform());
};

TEST_F(ScrollRectTest, NormalisedPositionRunsFromTopToBottom) {
    Go();
    EXPECT_FLOAT_EQ(ContentY(), Top);
    EXPECT_FLOAT_EQ(scroll.VerticalNormalizedPosition(), 1.0f);
    struct Case {
        float normalised, contentY;
    };
    // 2000 of content in 800 of view: 1200 to scroll through.
    for (const Case c : {Case{0.0f, Top + 1200}, Case{0.5f, Top + 600}, Case{0.25f, Top + 900},
                         Case{1.0f, Top}, Case{-3.0f, Top + 1200}}) {
        scroll.SetVerticalNormalizedPosition(c.normalised);
        EXPECT_FLOAT_EQ(ContentY(), c.contentY) << c.normalised;
        EXPECT_FLOAT_EQ(scroll.VerticalNormalizedPosition(), std::clamp(c.normalised, 0.0f, 1.0f));
    }
    SetContentHeight(500);  // shorter than the view: it rests at the top
    EXPECT_FLOAT_EQ(scroll.VerticalNormalizedPosition(), 1.0f);
}

TEST_F(ScrollRectTest, DraggingMovesTheContentWithTheFingerOnItsAxisOnly) {
    Go();
    DragBy({0, -200}, {10, 30}, 10);
    EXPECT_TRUE(scroll.IsDragging());
    EXPECT_FLOAT_EQ(ContentY(), Top + 300);
    EXPECT_FLOAT_EQ(content.GetTransform().LocalPosition().x, 0.0f);  // not horizontal
    EXPECT_NEAR(scroll.VerticalNormalizedPosition(), 1.0f - 300.0f / 1200.0f, 1e-5f);
    EXPECT_GT(scroll.Velocity().y, 0.0f);
}

TEST_F(ScrollRectTest, ReleasedContentCoastsAndSlowsByTheDecelerationRate) {
    SetContentHeight(20000);  // no end in reach
    Go();
    DragBy({0, -300}, {0, 30}, 12);
    Up({0, 60});
    const float releasedAt = ContentY();
    const float speed = scroll.Velocity().y;
    ASSERT_GT(speed, 500.0f);
    Seconds(1.0);
    EXPECT_GT(ContentY(), releasedAt + 100.0f);
    EXPECT_NEAR(scroll.Velocity().y, speed * 0.135f, speed * 0.01f);
    Seconds(5.0);
    EXPECT_EQ(scroll.Velocity().y, 0.0f);
}

TEST_F(ScrollRectTest, PullingPastTheTopStretchesLessThanTheFingerAndSpringsBack) {
    Go();
    DragBy({0, 200}, {0, -30}, 10);  // 300 downwards at the top
    const float overshoot = Top - ContentY();
    EXPECT_GT(overshoot, 50.0f);
    EXPECT_LT(overshoot, 300.0f);
    Up({0, -100});
    Seconds(1.0);
    EXPECT_NEAR(ContentY(), Top, 0.01f);
    EXPECT_FLOAT_EQ(scroll.VerticalNormalizedPosition(), 1.0f);
}

TEST_F(ScrollRectTest, ACoastPastTheBottomSpringsBackToIt) {
    Go();
    scroll.SetVerticalNormalizedPosition(0.1f);
    DragBy({0, -300}, {0, 40}, 10);
    Up({0, 100});
    Seconds(2.0);
    EXPECT_NEAR(scroll.VerticalNormalizedPosition(), 0.0f, 1e-4f);
    EXPECT_EQ(scroll.Velocity().y, 0.0f);
}

TEST_F(ScrollRectTest, ClampedContentStopsAtItsEnds) {
    scroll.movementType = MovementType::Clamped;
    Go();
    DragBy({0, 200}, {0, -30}, 10);
    EXPECT_FLOAT_EQ(ContentY(), Top);
    Up({0, -100});
    scroll.SetVerticalNormalizedPosition(0.05f);
    DragBy({0, -300}, {0, 60}, 10);
    Up({0, 300});
    Seconds(1.0);
    EXPECT_FLOAT_EQ(ContentY(), Top + 1200);
}

TEST_F(ScrollRectTest, ContentOutsideItsViewportIsLeftAloneWithAWarning) {
    test::WarningLog warnings;
    content.GetTransform().SetParent(&Root());
    const float y = ContentY();
    Go();
    scroll.BeginDrag(ScreenOf({0, 0}));
    scroll.Drag(ScreenOf({0, 300}));
    scroll.SetVerticalNormalizedPosition(0.0f);
    EXPECT_FALSE(scroll.IsDragging());
    EXPECT_FLOAT_EQ(ContentY(), y);
    EXPECT_EQ(warnings.lines.size(), 1u);
}

}  // namespace
}  // namespace engine
