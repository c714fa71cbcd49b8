// A linked shader program from GLSL bodies that compile both as GLSL ES 3.00 and GLSL 3.30;
// the version line is chosen for the context at run time. Compile and link logs go to the log.
#pragma once

#include "engine/render/gl/GlApi.h"

namespace engine::gl {

class Program {
public:
    Program() = default;
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    ~Program();

    // False (logged with the driver's messages) when it does not compile or link.
    bool Build(const char* name, const char* vertexBody, const char* fragmentBody, bool openGlEs);
    GLuint Id() const { return _id; }
    // -1 (logged once per name at build time by the caller's choice) when absent.
    GLint Uniform(const char* name) const;

private:
    GLuint _id = 0;
};

}  // namespace engine::gl
