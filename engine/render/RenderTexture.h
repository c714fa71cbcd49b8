// A picture a camera draws into and an interface image shows (the target portrait, the close-up).
#pragma once

namespace engine {

class RenderTexture {
public:
    RenderTexture(int width, int height) : _width(width), _height(height) {}
    int Width() const { return _width; }
    int Height() const { return _height; }
    // The renderer's own handle for the texture, set when it first draws into it.
    unsigned rendererHandle = 0;

private:
    int _width;
    int _height;
};

}  // namespace engine
