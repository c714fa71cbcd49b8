// The size of the drawn picture in pixels, told by the platform (a window or the headless loop).
#pragma once

namespace engine {

class Screen {
public:
    static int Width() { return _width; }
    static int Height() { return _height; }
    static void SetSize(int width, int height) {
        _width = width > 0 ? width : 1;
        _height = height > 0 ? height : 1;
    }

private:
    static inline int _width = 540;  // a phone-shaped portrait window
    static inline int _height = 960;
};

}  // namespace engine
