// Pixel access of captured pictures.
#include "engine/render/Picture.h"

#include <algorithm>

namespace engine {

// Pixels are packed row by row, three bytes each, and a negative size becomes zero. At and Set use
// the same index rule. Both test bounds and IsValid first, because the public fields can change
// after construction.
Picture::Picture(int w, int h, glm::u8vec3 fill) : width(std::max(w, 0)), height(std::max(h, 0)) {
    rgb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    for (std::size_t i = 0; i < rgb.size(); i += 3) {
        rgb[i] = fill.r;
        rgb[i + 1] = fill.g;
        rgb[i + 2] = fill.b;
    }
}

bool Picture::IsValid() const {
    return width > 0 && height > 0 &&
           rgb.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3;
}

glm::u8vec3 Picture::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height || !IsValid()) return glm::u8vec3(0);
    // In a picture 4 wide, x 1 and y 2 give (2 · 4 + 1) · 3 = 27, the pixel's red byte.
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

void Picture::Set(int x, int y, glm::u8vec3 color) {
    if (x < 0 || y < 0 || x >= width || y >= height || !IsValid()) return;
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
    rgb[i] = color.r;
    rgb[i + 1] = color.g;
    rgb[i + 2] = color.b;
}

}  // namespace engine
