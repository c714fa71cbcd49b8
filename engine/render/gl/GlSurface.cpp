// Window and context creation through SDL, with the fallback from desktop OpenGL to ES.
#include "engine/render/gl/GlSurface.h"

#include "engine/core/Log.h"
#include "engine/render/gl/GlApi.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace engine {
namespace {

// Opens an SDL window with a GL context, trying one or two flavours in order until one works.
// Create walks the list from FlavourOrder, and TryCreate sets the attributes, opens window and
// context, then calls MakeCurrent to load the GL functions. Those functions are shared by the
// whole process, so gLoadedFor notes which surface they were last loaded for, and MakeCurrent
// reloads them when another surface takes over.
const GlSurface* gLoadedFor = nullptr;

void* Lookup(const char* name) {
    return SDL_GL_GetProcAddress(name);
}

// True stands for ES, false for desktop core. The environment counts only when the caller left the
// flavour at Any; an unknown value warns and falls through to {false, true}, core before ES.
std::vector<bool> FlavourOrder(GlFlavour flavour) {
    const char* env = std::getenv("LOOKABOUT_GL");
    if (flavour == GlFlavour::Any && env) {
        if (std::strcmp(env, "es") == 0) return {true, false};
        if (std::strcmp(env, "core") == 0) return {false};
        Log::Warning("LOOKABOUT_GL='{}' is neither 'es' nor 'core'; trying both", env);
    }
    switch (flavour) {
        case GlFlavour::Core:
            return {false};
        case GlFlavour::Es:
            return {true};
        default:
            return {false, true};
    }
}

std::string GlString(gl::GLenum name) {
    const gl::GLubyte* text = gl::GetString(name);
    return text ? reinterpret_cast<const char*>(text) : "?";
}

}  // namespace

std::unique_ptr<GlSurface> GlSurface::Create(const GlSurfaceOptions& options, std::string& whyNot) {
    whyNot.clear();
    for (bool es : FlavourOrder(options.flavour)) {
        std::string reason;
        if (auto surface = TryCreate(options, es, reason)) {
            whyNot.clear();
            return surface;
        }
        // With both flavours failing, the reasons are joined in the order tried, as in "OpenGL 3.3
        // core: no context (...); OpenGL ES 3.0: no window (...)".
        whyNot += (whyNot.empty() ? "" : "; ") + reason;
    }
    return nullptr;
}

std::unique_ptr<GlSurface> GlSurface::TryCreate(const GlSurfaceOptions& options, bool es,
                                                std::string& whyNot) {
    const char* flavourName = es ? "OpenGL ES 3.0" : "OpenGL 3.3 core";
    // SDL keeps these attributes between calls. Without the reset, the forward-compatible flag of
    // a failed core attempt would carry over into the ES one. They must be set before the window
    // is created.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    if (!es) SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    std::unique_ptr<GlSurface> surface(new GlSurface());
    surface->_openGlEs = es;
    surface->_window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         options.width, options.height, flags);
    if (!surface->_window) {
        whyNot = fmt::format("{}: no window ({})", flavourName, SDL_GetError());
        return nullptr;
    }
    surface->_context = SDL_GL_CreateContext(surface->_window);
    if (!surface->_context) {
        whyNot = fmt::format("{}: no context ({})", flavourName, SDL_GetError());
        return nullptr;  // the destructor closes the window
    }
    // Must come before the swap interval and the GetString calls, which act on the current context
    // through loaded functions.
    if (!surface->MakeCurrent()) {
        whyNot = fmt::format("{}: the GL functions could not be loaded", flavourName);
        return nullptr;
    }
    if (SDL_GL_SetSwapInterval(options.vsync ? 1 : 0) != 0 && options.vsync)
        Log::Warning("vsync is not available: {}", SDL_GetError());
    surface->_description = fmt::format("{} on {}", GlString(gl::VERSION), GlString(gl::RENDERER));
    Log::Info("graphics: {}", surface->_description);
    return surface;
}

GlSurface::~GlSurface() {
    // A later surface could be allocated at this same address and would otherwise pass for the one
    // already loaded.
    if (gLoadedFor == this) gLoadedFor = nullptr;
    if (_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
    if (_window) SDL_DestroyWindow(_window);
}

bool GlSurface::MakeCurrent() {
    if (SDL_GL_MakeCurrent(_window, static_cast<SDL_GLContext>(_context)) != 0) {
        Log::Error("GL context cannot be made current: {}", SDL_GetError());
        return false;
    }
    // Two surfaces used in turn reload at each switch; repeated calls on one surface skip the
    // load.
    if (gLoadedFor == this && gl::IsLoaded()) return true;
    if (!gl::Load(&Lookup)) return false;
    gLoadedFor = this;
    return true;
}

void GlSurface::Swap() {
    SDL_GL_SwapWindow(_window);
}

glm::ivec2 GlSurface::WindowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(_window, &w, &h);
    return {w, h};
}

// In pixels, while WindowSize is in screen units: at a display scale of 2, a 540x960 window can
// have a 1080x1920 drawable.
glm::ivec2 GlSurface::DrawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    return {w, h};
}

}  // namespace engine
