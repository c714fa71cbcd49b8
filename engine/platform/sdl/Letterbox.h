// Fitting the game's portrait picture into a window of any shape: the largest 9:16 rect,
// centred, black bars elsewhere; and the mapping of window points to screen points.
#pragma once

#include "engine/render/Renderer.h"

#include <glm/glm.hpp>

namespace engine {

struct Letterbox {
    static constexpr float PortraitAspect = 9.0f / 16.0f;  // width / height

    glm::ivec2 windowSize{1};    // window units, as SDL reports pointer positions
    glm::ivec2 drawableSize{1};  // framebuffer pixels (larger on high-density displays)
    PixelRect picture;           // in framebuffer pixels, origin bottom-left

    // Sizes below 1 count as 1; a non-positive aspect uses PortraitAspect.
    static Letterbox Fit(glm::ivec2 windowSize, glm::ivec2 drawableSize,
                         float aspect = PortraitAspect);

    // A point in window units from the window's top-left to a screen point: picture pixels
    // from the picture's bottom-left. Points in the bars land outside 0..size.
    glm::vec2 WindowToScreen(glm::vec2 windowPoint) const;
    glm::vec2 ScreenToWindow(glm::vec2 screenPoint) const;
};

}  // namespace engine
