// Letterbox geometry.
#include "engine/platform/sdl/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Fits the largest picture of the wanted shape into the framebuffer and converts points between
// window and picture. Fit raises both sizes to at least 1, which the divisions in the two mappings
// rely on. Each mapping scales between window units and pixels, flips y and shifts by the
// picture's corner, and one undoes the other up to rounding.
Letterbox Letterbox::Fit(glm::ivec2 windowSize, glm::ivec2 drawableSize, float aspect) {
    if (!(aspect > 0.0f)) aspect = PortraitAspect;
    Letterbox box;
    box.windowSize = glm::max(windowSize, glm::ivec2(1));
    box.drawableSize = glm::max(drawableSize, glm::ivec2(1));
    const int w = box.drawableSize.x, h = box.drawableSize.y;
    // At 9:16 a 1920x1080 framebuffer gets a picture 608 wide (607.5 rounded) starting at x = 656.
    if (static_cast<float>(w) > static_cast<float>(h) * aspect) {
        // Wider than the picture: bars left and right.
        const int width = std::clamp(static_cast<int>(std::lround(h * aspect)), 1, w);
        box.picture = {(w - width) / 2, 0, width, h};
    } else {
        const int height = std::clamp(static_cast<int>(std::lround(w / aspect)), 1, h);
        box.picture = {0, (h - height) / 2, w, height};
    }
    return box;
}

glm::vec2 Letterbox::WindowToScreen(glm::vec2 windowPoint) const {
    const glm::vec2 scale = glm::vec2(drawableSize) / glm::vec2(windowSize);
    const glm::vec2 pixels = windowPoint * scale;  // from the top-left
    const float fromBottom = static_cast<float>(drawableSize.y) - pixels.y;
    return {pixels.x - static_cast<float>(picture.x), fromBottom - static_cast<float>(picture.y)};
}

glm::vec2 Letterbox::ScreenToWindow(glm::vec2 screenPoint) const {
    const glm::vec2 scale = glm::vec2(windowSize) / glm::vec2(drawableSize);
    const float x = screenPoint.x + static_cast<float>(picture.x);
    const float fromTop =
        static_cast<float>(drawableSize.y) - (screenPoint.y + static_cast<float>(picture.y));
    return glm::vec2(x, fromTop) * scale;
}

}  // namespace engine
