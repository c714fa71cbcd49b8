// The run-time loaded GL function table.
#include "engine/render/gl/GlApi.h"

#include "engine/core/Log.h"

#include <string>

namespace engine::gl {

// Turns each entry of the shared list into a null pointer definition, so GetError becomes
// GLenum(*GetError) () = nullptr.
#define LOOKABOUT_GL_DEFINE(ret, name, params) ret(*name) params = nullptr;
LOOKABOUT_GL_FUNCTIONS(LOOKABOUT_GL_DEFINE)
#undef LOOKABOUT_GL_DEFINE

namespace {
bool gLoaded = false;
int gErrorsLogged = 0;
constexpr int kMaxErrorsLogged = 40;

const char* ErrorName(GLenum error) {
    switch (error) {
        case INVALID_ENUM:
            return "invalid enum";
        case INVALID_VALUE:
            return "invalid value";
        case INVALID_OPERATION:
            return "invalid operation";
        case OUT_OF_MEMORY:
            return "out of memory";
        case INVALID_FRAMEBUFFER_OPERATION:
            return "invalid framebuffer operation";
        default:
            return "unknown error";
    }
}
}  // namespace

bool Load(ProcLookup lookup) {
    // Cleared first, so a failed reload leaves the table marked unusable even if an earlier load
    // had succeeded.
    gLoaded = false;
    if (!lookup) {
        Log::Error("OpenGL functions not loaded: no lookup function");
        return false;
    }
    std::string missing;
// A missing name is noted and the lookups go on, so one log line names all the gaps instead of
// just the first.
#define LOOKABOUT_GL_LOAD(ret, name, params)                    \
    name = reinterpret_cast<ret(*) params>(lookup("gl" #name)); \
    if (!name) missing += missing.empty() ? "gl" #name : ", gl" #name;
    LOOKABOUT_GL_FUNCTIONS(LOOKABOUT_GL_LOAD)
#undef LOOKABOUT_GL_LOAD
    if (!missing.empty()) {
        Log::Error("OpenGL functions missing: {}", missing);
        return false;
    }
    gLoaded = true;
    return true;
}

bool IsLoaded() {
    return gLoaded;
}

bool CheckErrors(const char* where) {
    // Without a loaded table GetError may be null, so the answer is false with no GL call made.
    if (!gLoaded) return false;
    bool clean = true;
    // A lost context can report the same error forever; stop after a bounded number.
    for (int i = 0; i < 16; ++i) {
        // GetError hands back one pending error and clears it, hence the loop.
        const GLenum error = GetError();
        if (error == NO_ERROR) break;
        clean = false;
        // Errors 1 to 40 are logged, the 41st writes the closing notice, and later ones just raise
        // the count.
        if (gErrorsLogged < kMaxErrorsLogged)
            Log::Error("OpenGL error 0x{:04x} ({}) at {}", error, ErrorName(error), where);
        else if (gErrorsLogged == kMaxErrorsLogged)
            Log::Error("OpenGL errors keep coming; no more are logged");
        ++gErrorsLogged;
    }
    return clean;
}

}  // namespace engine::gl
