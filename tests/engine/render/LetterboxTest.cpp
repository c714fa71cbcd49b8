// The desktop window's letterbox: the 9:16 picture inside any window, and window points mapped
// to screen points (picture pixels from the bottom-left).
#include "engine/platform/sdl/Letterbox.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// The window size is in window units and the drawable in pixels; the expected picture is in
// drawable pixels.
struct FitCase {
    const char* name;
    glm::ivec2 window;
    glm::ivec2 drawable;
    PixelRect picture;
};

TEST(Letterbox, PictureIsTheLargestCentredPortraitRect) {
    // The 1080x960 window is too wide: 960 * 9 / 16 = 540, and the 540 left over makes two bars of
    // 270. At 1001x1000 the width 562.5 rounds to 563, leaving 219 on each side. An empty window
    // still gives a 1x1 picture, so its size is never zero.
    const FitCase cases[] = {
        {"exact", {540, 960}, {540, 960}, {0, 0, 540, 960}},
        {"wide window: bars left and right", {1080, 960}, {1080, 960}, {270, 0, 540, 960}},
        {"tall window: bars top and bottom", {540, 1200}, {540, 1200}, {0, 120, 540, 960}},
        {"high density", {540, 960}, {1080, 1920}, {0, 0, 1080, 1920}},
        {"odd sizes round", {1001, 1000}, {1001, 1000}, {219, 0, 563, 1000}},
        {"empty window", {0, 0}, {0, 0}, {0, 0, 1, 1}},
    };
    for (const FitCase& c : cases) {
        const Letterbox box = Letterbox::Fit(c.window, c.drawable);
        EXPECT_EQ(box.picture, c.picture)
            << c.name << ": got " << box.picture.x << "," << box.picture.y << " "
            << box.picture.width << "x" << box.picture.height;
    }
}

struct PointCase {
    const char* name;
    glm::vec2 window;
    glm::vec2 screen;
};

// Window y runs down from the top and screen y up from the bottom, so the mapping takes off the
// bar and flips y: (540, 480) becomes (540 - 270, 960 - 480). Points in a bar aren't clamped,
// hence the -270.
TEST(Letterbox, WindowPointsMapIntoThePictureFromTheBottomLeft) {
    const Letterbox wide = Letterbox::Fit({1080, 960}, {1080, 960});
    const PointCase wideCases[] = {
        {"picture's top-left", {270, 0}, {0, 960}},
        {"picture's bottom-right", {810, 960}, {540, 0}},
        {"window centre", {540, 480}, {270, 480}},
        {"in the left bar", {0, 480}, {-270, 480}},
    };
    for (const PointCase& c : wideCases) {
        const glm::vec2 got = wide.WindowToScreen(c.window);
        EXPECT_NEAR(glm::length(got - c.screen), 0.0f, 1e-4f)
            << c.name << ": " << got.x << "," << got.y;
        // Mapping back must return the starting point, even for one in the bar.
        EXPECT_NEAR(glm::length(wide.ScreenToWindow(got) - c.window), 0.0f, 1e-4f) << c.name;
    }
    const Letterbox tall = Letterbox::Fit({540, 1200}, {540, 1200});
    // The top bar is 120 high, so window y 120 is the picture's top edge and 1080 its bottom.
    EXPECT_EQ(tall.WindowToScreen({0, 120}), glm::vec2(0, 960));
    EXPECT_EQ(tall.WindowToScreen({540, 1080}), glm::vec2(540, 0));
    // Window units are half the pixels on a high-density display.
    const Letterbox dense = Letterbox::Fit({540, 960}, {1080, 1920});
    // Each window unit is two pixels here: x is 270 * 2 = 540, and y is 1920 - 480 * 2 = 960.
    EXPECT_EQ(dense.WindowToScreen({270, 480}), glm::vec2(540, 960));
    EXPECT_EQ(dense.WindowToScreen({540, 0}), glm::vec2(1080, 1920));
}

}  // namespace
}  // namespace engine
