// A captured frame: RGB bytes, top row first, as screenshots and picture checks want them.
#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace engine {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // width · height · 3 bytes

    Picture() = default;
    // A picture of the given size filled with one colour.
    Picture(int w, int h, glm::u8vec3 fill = glm::u8vec3(0));

    bool Empty() const { return width <= 0 || height <= 0; }
    // Size and byte count agree.
    bool IsValid() const;
    // Pixel at column x, row y counted from the top; black outside the picture.
    glm::u8vec3 At(int x, int y) const;
    // Pixel at a screen point (origin bottom-left, as taps and cameras count).
    glm::u8vec3 AtScreenPoint(int x, int y) const { return At(x, height - 1 - y); }
    void Set(int x, int y, glm::u8vec3 color);
};

}  // namespace engine
