// Shader compilation with readable error logs.
#include "engine/render/gl/GlProgram.h"

#include "engine/core/Log.h"

#include <string>

namespace engine::gl {
namespace {

// Builds a GL program from two GLSL bodies. Build puts a version prefix before each body, compiles
// both, links them and takes over the new program only once linking has succeeded, so a failed
// build leaves the old one in use. Failures go to the log with the driver's own text. Uniform
// locations belong to one linked program, so they have to be fetched again after a rebuild.
constexpr const char* kEsPrefix = "#version 300 es\nprecision highp float;\nprecision highp int;\n";
constexpr const char* kCorePrefix = "#version 330 core\n";

std::string ShaderLog(GLuint shader) {
    GLint length = 0;
    GetShaderiv(shader, INFO_LOG_LENGTH, &length);
    // The reported length includes the closing null. Without a message it can be 0, and one byte
    // is still allocated.
    std::string log(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
    GetShaderInfoLog(shader, length, nullptr, log.data());
    return log;
}

std::string ProgramLog(GLuint program) {
    GLint length = 0;
    GetProgramiv(program, INFO_LOG_LENGTH, &length);
    std::string log(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
    GetProgramInfoLog(program, length, nullptr, log.data());
    return log;
}

GLuint Compile(const char* name, GLenum stage, const char* body, bool openGlEs) {
    const GLuint shader = CreateShader(stage);
    const GLchar* parts[2] = {openGlEs ? kEsPrefix : kCorePrefix, body};
    ShaderSource(shader, 2, parts, nullptr);
    CompileShader(shader);
    GLint ok = 0;
    GetShaderiv(shader, COMPILE_STATUS, &ok);
    if (!ok) {
        Log::Error("shader '{}' ({}) does not compile:\n{}", name,
                   stage == VERTEX_SHADER ? "vertex" : "fragment", ShaderLog(shader));
        DeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

Program::~Program() {
    if (_id && IsLoaded()) DeleteProgram(_id);
}

bool Program::Build(const char* name, const char* vertexBody, const char* fragmentBody,
                    bool openGlEs) {
    // Both stages are compiled before either result is looked at, so one run logs the errors of
    // both.
    const GLuint vertex = Compile(name, VERTEX_SHADER, vertexBody, openGlEs);
    const GLuint fragment = Compile(name, FRAGMENT_SHADER, fragmentBody, openGlEs);
    if (!vertex || !fragment) {
        if (vertex) DeleteShader(vertex);
        if (fragment) DeleteShader(fragment);
        return false;
    }
    const GLuint program = CreateProgram();
    AttachShader(program, vertex);
    AttachShader(program, fragment);
    LinkProgram(program);
    // This only marks the shaders: GL keeps them while they are attached and frees them with the
    // program.
    DeleteShader(vertex);
    DeleteShader(fragment);
    GLint ok = 0;
    GetProgramiv(program, LINK_STATUS, &ok);
    if (!ok) {
        Log::Error("shader '{}' does not link:\n{}", name, ProgramLog(program));
        DeleteProgram(program);
        return false;
    }
    if (_id) DeleteProgram(_id);
    _id = program;
    return true;
}

GLint Program::Uniform(const char* name) const {
    return _id ? GetUniformLocation(_id, name) : -1;
}

}  // namespace engine::gl
