// The real renderer without a window: SDL's offscreen video driver, a hidden surface and the GL
// renderer drawing the screen into a framebuffer of its own, for headless captures, picture
// tests and benchmarks. Any screen size works, independent of the hidden window.
#pragma once

#include "engine/render/Renderer.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/gl/GlSurface.h"

#include <memory>
#include <string>

namespace engine {

class OffscreenGl final : public IRenderer {
public:
    // Starts SDL video on the offscreen driver if SDL video is not running yet. Null with
    // whyNot filled in when no GL context can be made.
    static std::unique_ptr<OffscreenGl> Create(std::string& whyNot,
                                               GlFlavour flavour = GlFlavour::Any);
    ~OffscreenGl() override;

    GlRenderer& Renderer() { return *_renderer; }
    GlSurface& Surface() { return *_surface; }
    bool OpenGlEs() const { return _surface->OpenGlEs(); }

    // Each makes the context current first, so several of these can live side by side.
    void Render(Scene& scene) override;
    Picture Capture() override;
    void SetOverlay(IOverlayPass* overlay) override;
    bool MakeCurrent() { return _surface->MakeCurrent(); }

private:
    OffscreenGl() = default;

    std::unique_ptr<GlSurface> _surface;
    std::unique_ptr<GlRenderer> _renderer;
    bool _startedVideo = false;
};

}  // namespace engine
