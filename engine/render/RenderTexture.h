// A picture a camera draws into and an interface image shows (the target portrait, the close-up),
// or a captured picture the interface shows as it is (a screenshot).
#pragma once

#include <cstdint>

namespace engine {

struct Picture;

class RenderTexture {
public:
    RenderTexture(int width, int height) : _width(width), _height(height) {}
    int Width() const { return _width; }
    int Height() const { return _height; }
    // The renderer's own handle for the texture, set when it first draws into it.
    unsigned rendererHandle = 0;

    // A picture to show instead of a camera's drawing; not owned. The renderer uploads it again
    // whenever pictureGeneration changes, so bump it with every new picture.
    const Picture* picture = nullptr;
    std::uint32_t pictureGeneration = 0;

private:
    int _width;
    int _height;
};

}  // namespace engine
