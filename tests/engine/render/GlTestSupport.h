// One offscreen OpenGL renderer per flavour for the whole test run, made the first time a test
// asks (SDL's offscreen driver on Mesa's software renderer) and closed when the run ends, plus
// colour checks for pictures.
#pragma once

#include "engine/render/Picture.h"
#include "engine/render/gl/OffscreenGl.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>

namespace engine::test {

// The offscreen renderers the tests share, one per flavour. They are closed when the test run
// ends (a test environment's tear-down), while SDL and Mesa are still up: closing them in the
// process's static destruction could come after the libraries' own statics are gone.
class SharedGlContexts : public ::testing::Environment {
public:
    // Registered with the test run on first use; the run owns it.
    static SharedGlContexts& Instance() {
        static SharedGlContexts* const instance = [] {
            auto* made = new SharedGlContexts;
            ::testing::AddGlobalTestEnvironment(made);
            return made;
        }();
        return *instance;
    }

    // Null with the reason when no context of that flavour can be made on this machine.
    OffscreenGl* Get(GlFlavour flavour, std::string& whyNot) {
        Entry& entry = _entries[flavour];
        if (!entry.tried) {
            entry.tried = true;
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
            setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
            entry.gl = OffscreenGl::Create(entry.whyNot, flavour);
        }
        whyNot = entry.whyNot;
        return entry.gl.get();
    }

    void TearDown() override { _entries.clear(); }

private:
    SharedGlContexts() = default;

    struct Entry {
        std::unique_ptr<OffscreenGl> gl;
        std::string whyNot;
        bool tried = false;
    };
    std::map<GlFlavour, Entry> _entries;
};

// Made the first time a test asks; null with the reason when there can be none.
inline OffscreenGl* SharedGl(GlFlavour flavour, std::string& whyNot) {
    return SharedGlContexts::Instance().Get(flavour, whyNot);
}

inline const char* FlavourName(GlFlavour flavour) {
    return flavour == GlFlavour::Es ? "Es" : flavour == GlFlavour::Core ? "Core" : "Any";
}

inline bool Near(glm::u8vec3 actual, glm::vec3 expected, int tolerance) {
    const glm::ivec3 want(glm::round(glm::clamp(expected, 0.0f, 1.0f) * 255.0f));
    const glm::ivec3 diff = glm::abs(glm::ivec3(actual) - want);
    return diff.x <= tolerance && diff.y <= tolerance && diff.z <= tolerance;
}

inline std::string Describe(glm::u8vec3 c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) +
           ")";
}

// Mostly one channel: that channel well above both others.
inline bool Dominant(glm::u8vec3 c, int channel) {
    const int v = c[channel];
    return v > 120 && v > 2 * c[(channel + 1) % 3] && v > 2 * c[(channel + 2) % 3];
}

}  // namespace engine::test
