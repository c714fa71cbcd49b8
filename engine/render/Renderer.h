// What draws a frame: the cameras' 3D pictures, then an overlay pass (the interface) on top.
// The window uses the OpenGL renderer; headless runs use NullRenderer.
#pragma once

#include "engine/platform/FrameLoop.h"
#include "engine/render/Picture.h"

namespace engine {

class Scene;

// A rect of framebuffer pixels, origin bottom-left.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PixelRect&) const = default;
};

// Where the overlay draws: the picture (the screen the game sees) inside the framebuffer.
struct OverlayTarget {
    PixelRect picture;
    unsigned framebuffer = 0;  // the GL framebuffer of the screen (0: the window's own)
    bool openGlEs = false;     // the context is OpenGL ES 3.0 rather than desktop OpenGL 3.3 core
};

// Drawn after every camera, into the screen. With OpenGL the context is current, the screen's
// framebuffer bound, the viewport set to the picture, depth test, culling, scissor and blending
// off, no program or vertex array bound. The pass may change any GL state; the renderer sets
// what it needs again next frame.
class IOverlayPass {
public:
    virtual ~IOverlayPass() = default;
    virtual void DrawOverlay(Scene& scene, const OverlayTarget& target) = 0;
};

class IRenderer : public IFrameRenderer {
public:
    // Draws every active camera in increasing depth, then the overlay.
    void Render(Scene& scene) override = 0;
    // The last frame drawn to the screen, at the screen's size. Call before the window swaps
    // (during the frame or its end-of-frame routines).
    virtual Picture Capture() = 0;
    // Null removes it. The pass must outlive its use.
    virtual void SetOverlay(IOverlayPass* overlay) = 0;
};

}  // namespace engine
