// Headless GL: the offscreen SDL driver (EGL underneath) and a hidden surface.
#include "engine/render/gl/OffscreenGl.h"

#include "engine/core/Log.h"

#include <SDL2/SDL.h>

#include <cstdlib>

namespace engine {

std::unique_ptr<OffscreenGl> OffscreenGl::Create(std::string& whyNot, GlFlavour flavour) {
    std::unique_ptr<OffscreenGl> gl(new OffscreenGl());
    // The driver is read when video starts; a window system would only get in the way. If
    // video already runs (a window), a hidden window of that driver serves as well.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // SDL counts starts and stops of a subsystem, so every instance holds its own start.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        whyNot = fmt::format("SDL video does not start: {}", SDL_GetError());
        return nullptr;
    }
    gl->_startedVideo = true;
    GlSurfaceOptions options;
    options.title = "Lookabout (offscreen)";
    options.width = 64;
    options.height = 64;
    options.visible = false;
    options.resizable = false;
    options.vsync = false;
    options.flavour = flavour;
    gl->_surface = GlSurface::Create(options, whyNot);
    if (!gl->_surface) return nullptr;
    gl->_renderer =
        std::make_unique<GlRenderer>(gl->_surface->OpenGlEs(), GlRenderer::ScreenTarget::Offscreen);
    if (!gl->_renderer->IsReady()) {
        whyNot = "the renderer's shaders did not build (see the log)";
        return nullptr;
    }
    return gl;
}

OffscreenGl::~OffscreenGl() {
    if (_surface) _surface->MakeCurrent();
    _renderer.reset();
    _surface.reset();
    if (_startedVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void OffscreenGl::Render(Scene& scene) {
    if (_surface->MakeCurrent()) _renderer->Render(scene);
}

Picture OffscreenGl::Capture() {
    if (!_surface->MakeCurrent()) return {};
    return _renderer->Capture();
}

void OffscreenGl::SetOverlay(IOverlayPass* overlay) {
    _renderer->SetOverlay(overlay);
}

}  // namespace engine
