// An SDL window with an OpenGL context: desktop OpenGL 3.3 core where the driver has it, else
// OpenGL ES 3.0. LOOKABOUT_GL=es in the environment tries ES first; LOOKABOUT_GL=core tries
// only desktop OpenGL. SDL's video subsystem must be initialised before Create.
#pragma once

#include <glm/glm.hpp>

#include <memory>
#include <string>

struct SDL_Window;

namespace engine {

enum class GlFlavour { Any, Core, Es };

struct GlSurfaceOptions {
    std::string title = "Lookabout";
    int width = 540;
    int height = 960;
    bool visible = true;
    bool resizable = true;
    bool vsync = true;
    GlFlavour flavour = GlFlavour::Any;
};

class GlSurface {
public:
    // Null with whyNot filled in when no context of the flavour can be made.
    static std::unique_ptr<GlSurface> Create(const GlSurfaceOptions& options, std::string& whyNot);
    GlSurface(const GlSurface&) = delete;
    GlSurface& operator=(const GlSurface&) = delete;
    ~GlSurface();

    SDL_Window* Window() const { return _window; }
    bool OpenGlEs() const { return _openGlEs; }
    // "OpenGL ES 3.2 Mesa 22.3.6 on llvmpipe (…)"
    const std::string& Description() const { return _description; }

    // Makes this context current, reloading the GL functions if another context had them.
    bool MakeCurrent();
    void Swap();
    glm::ivec2 WindowSize() const;
    glm::ivec2 DrawableSize() const;

private:
    GlSurface() = default;
    static std::unique_ptr<GlSurface> TryCreate(const GlSurfaceOptions& options, bool es,
                                                std::string& whyNot);

    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    bool _openGlEs = false;
    std::string _description;
};

}  // namespace engine
