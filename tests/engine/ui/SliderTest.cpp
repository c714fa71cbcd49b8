// Slider values kept in range and whole when asked, change notifications, and the fill rect.
#include "engine/ui/Slider.h"

#include "UiTestScene.h"

#include <cmath>

namespace engine {
namespace {

// Drives a Slider on a 400 by 40 bar through its setters and checks the value it keeps, the
// notifications it sends and the fill rect it lays out. Notifications land in one vector, through
// a handler added in the constructor, so a test can compare the history with what Value() reports.
// No test here runs a frame, so the value, the notifications and the rect must be up to date as
// soon as a setter returns.
class SliderTest : public test::UiTestScene {
protected:
    SliderTest() {
        slider.onValueChanged.Add([this](float value) { notified.push_back(value); });
    }
    // Members are built in this order: the bar has to exist before the slider is added to it, and
    // both before the constructor body adds its handler.
    GameObject& bar = Box("bar", {0, 0}, {400, 40});
    Slider& slider = bar.AddComponent<Slider>();
    std::vector<float> notified;
};

TEST_F(SliderTest, ValuesAreClampedAndRoundedWhenWhole) {
    struct Case {
        float min, max;
        bool whole;
        float given, kept;
    };
    // With whole numbers, 3.6 in 0..10 goes to the nearest, 4, while 12 stops at 10. The last row
    // has no width at all, so 9 can only become 2.
    const Case cases[] = {
        {0, 1, false, 0.25f, 0.25f},  {0, 1, false, 2.0f, 1.0f}, {0, 1, false, -1.0f, 0.0f},
        {0, 10, true, 3.4f, 3.0f},    {0, 10, true, 3.6f, 4.0f}, {0, 10, true, 12.0f, 10.0f},
        {-5, 5, false, -7.0f, -5.0f}, {2, 2, false, 9.0f, 2.0f},
    };
    for (const Case& c : cases) {
        // One slider serves the whole table, so limits and rounding are set before the value;
        // otherwise it would be judged by the previous row's settings.
        slider.SetRange(c.min, c.max);
        slider.SetWholeNumbers(c.whole);
        slider.SetValue(c.given);
        EXPECT_FLOAT_EQ(slider.Value(), c.kept) << c.given << " in " << c.min << ".." << c.max;
    }
}

TEST_F(SliderTest, NotifiesOnlyRealChanges) {
    slider.SetValue(0.5f);
    slider.SetValue(0.5f);
    slider.SetValue(3.0f);  // clamped to 1
    slider.SetValue(1.5f);  // clamped to 1 again: no change
    slider.SetValueWithoutNotify(0.2f);
    // Five calls leave two entries: 0.5 once, then 1 for the 3.0; the silent 0.2 shows in Value()
    // alone.
    EXPECT_EQ(notified, (std::vector<float>{0.5f, 1.0f}));
    EXPECT_FLOAT_EQ(slider.Value(), 0.2f);
    // Narrowing the range moves the value and says so.
    slider.SetRange(0.5f, 2.0f);
    // The silent 0.2 lies below the new minimum, so it is raised to 0.5 and the handler hears of
    // it.
    EXPECT_EQ(notified.back(), 0.5f);
}

TEST_F(SliderTest, BadRangesAndValuesAreRepairedWithAWarning) {
    test::WarningLog warnings;
    slider.SetRange(10.0f, 0.0f);
    EXPECT_EQ(slider.MinValue(), 0.0f);
    EXPECT_EQ(slider.MaxValue(), 10.0f);
    slider.SetValue(4.0f);
    // NaN compares false with everything and could slip through a plain clamp, so the slider has
    // to catch it and keep 4.
    slider.SetValue(std::nanf(""));
    EXPECT_EQ(slider.Value(), 4.0f);
    EXPECT_EQ(warnings.lines.size(), 2u);
}

TEST_F(SliderTest, FillRectSpansUpToTheValue) {
    GameObject& fill = Box("fill", {0, 0}, {0, 0}, &bar.GetTransform());
    RectTransform& rect = *fill.GetTransform().Rect();
    rect.Stretch();
    slider.fillRect = &rect;
    slider.SetRange(0.0f, 200.0f);
    slider.SetValue(50.0f);
    EXPECT_FLOAT_EQ(slider.NormalizedValue(), 0.25f);
    // The bar is centred on the canvas and spans x -200 to 200. 50 of 200 is a quarter, and a
    // quarter of 400 is 100, so the fill ends at -100.
    RectCorners corners = rect.CanvasRect();
    EXPECT_NEAR(corners[0].x, -200.0f, 1e-3f);  // starts at the bar's left edge
    EXPECT_NEAR(corners[2].x, -100.0f, 1e-3f);  // a quarter of the way along
    EXPECT_NEAR(corners[2].y, 20.0f, 1e-3f);

    slider.direction = SliderDirection::RightToLeft;
    // Now the fill grows from the right edge: half of 400 reaches from 200 back to 0.
    slider.SetNormalizedValue(0.5f);
    corners = rect.CanvasRect();
    EXPECT_NEAR(corners[0].x, 0.0f, 1e-3f);
    EXPECT_NEAR(corners[2].x, 200.0f, 1e-3f);
}

TEST_F(SliderTest, ClonesPointAtTheirOwnFillAndKeepNoHandlers) {
    GameObject& fill = Box("fill", {0, 0}, {0, 0}, &bar.GetTransform());
    slider.fillRect = fill.GetTransform().Rect();
    slider.SetValue(0.3f);
    GameObject& copy = scene.Instantiate(bar, &Root());
    Slider* cloned = copy.GetComponent<Slider>();
    ASSERT_NE(cloned, nullptr);
    EXPECT_FLOAT_EQ(cloned->Value(), 0.3f);
    // The reference has to follow the copied child. If it still named the original fill, moving
    // the clone would resize the wrong bar.
    EXPECT_EQ(cloned->fillRect, copy.GetTransform().GetChild(0).Rect());
    EXPECT_TRUE(cloned->onValueChanged.Empty());
    cloned->SetValue(0.9f);
    EXPECT_EQ(notified, (std::vector<float>{0.3f}));
}

}  // namespace
}  // namespace engine
