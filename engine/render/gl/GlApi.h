// The OpenGL functions and constants the game uses, loaded at run time through the platform's
// lookup (SDL_GL_GetProcAddress). Only what OpenGL ES 3.0 and desktop OpenGL 3.3 core both have,
// so one binary draws on either. Call as gl::Clear(...) once Load has succeeded for the context.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine::gl {

using GLenum = unsigned int;
using GLboolean = unsigned char;
using GLbitfield = unsigned int;
using GLint = int;
using GLuint = unsigned int;
using GLsizei = int;
using GLfloat = float;
using GLchar = char;
using GLubyte = unsigned char;
using GLintptr = std::ptrdiff_t;
using GLsizeiptr = std::ptrdiff_t;

// ---- constants -------------------------------------------------------------------------------
inline constexpr GLenum NO_ERROR = 0;
// CheckErrors has words for the five codes from here down; another code is still logged with its
// number, as an unknown error.
inline constexpr GLenum INVALID_ENUM = 0x0500;
inline constexpr GLenum INVALID_VALUE = 0x0501;
// Means the call did not suit the current state, so the cause is often an earlier bind or enable
// rather than the call itself.
inline constexpr GLenum INVALID_OPERATION = 0x0502;
// GL's state is undefined after this one, so what is drawn later cannot be relied on.
inline constexpr GLenum OUT_OF_MEMORY = 0x0505;
// Comes from drawing to, clearing or reading a framebuffer that is not complete;
// CheckFramebufferStatus tells this beforehand.
inline constexpr GLenum INVALID_FRAMEBUFFER_OPERATION = 0x0506;

// These names go to GetString, which needs a current context. The text it returns belongs to GL
// and must not be freed.
inline constexpr GLenum VENDOR = 0x1F00;
inline constexpr GLenum RENDERER = 0x1F01;
inline constexpr GLenum VERSION = 0x1F02;
inline constexpr GLenum SHADING_LANGUAGE_VERSION = 0x8B8C;

// The buffer bits can be or-ed into one mask for Clear or BlitFramebuffer. Clear obeys the write
// masks, so depth is not cleared while DepthMask is off.
inline constexpr GLbitfield DEPTH_BUFFER_BIT = 0x00000100;
inline constexpr GLbitfield STENCIL_BUFFER_BIT = 0x00000400;
inline constexpr GLbitfield COLOR_BUFFER_BIT = 0x00004000;

// Platform headers may define FALSE and TRUE as macros, which would break constants of those
// names; the underscore avoids the clash. The values 0 and 1 also fit the GLboolean parameters
// they are passed to.
inline constexpr GLenum FALSE_ = 0;
inline constexpr GLenum TRUE_ = 1;
// Takes three vertices per triangle and shares none, so a quad drawn without indices needs six.
inline constexpr GLenum TRIANGLES = 0x0004;
// Each vertex after the second makes a triangle with the two before it: n vertices give n - 2
// triangles, so a quad needs four.
inline constexpr GLenum TRIANGLE_STRIP = 0x0005;
// As blend factors ZERO and ONE have the same type and values as FALSE_ and TRUE_, so the compiler
// does not notice when they are mixed up.
inline constexpr GLenum ZERO = 0;
inline constexpr GLenum ONE = 1;
inline constexpr GLenum SRC_ALPHA = 0x0302;
// Paired with ONE as the source factor, this blends colours that already contain their alpha:
// white at half cover arrives as 0.5 and gives 0.5 + 0.5 * destination.
inline constexpr GLenum ONE_MINUS_SRC_ALPHA = 0x0303;
// CullFace takes the side to drop; which side counts as the front is decided separately by
// FrontFace with CW or CCW.
inline constexpr GLenum FRONT = 0x0404;
inline constexpr GLenum BACK = 0x0405;
// Winding is judged on screen, after all transforms. A matrix that flips handedness, as
// RenderItem::mirrored records, turns counter-clockwise triangles clockwise.
inline constexpr GLenum CW = 0x0900;
inline constexpr GLenum CCW = 0x0901;
// At equal depth LESS keeps what was drawn first, while LEQUAL lets the later fragment through,
// including one lying exactly at the cleared depth.
inline constexpr GLenum LESS = 0x0201;
inline constexpr GLenum LEQUAL = 0x0203;

// Switches for Enable and Disable. They hold until changed, across draws and frames, so a pass
// that turns one on has to account for whoever draws next.
inline constexpr GLenum CULL_FACE = 0x0B44;
inline constexpr GLenum DEPTH_TEST = 0x0B71;
// Unlike the other switches in this group, dithering is on in a new context.
inline constexpr GLenum DITHER = 0x0BD0;
inline constexpr GLenum BLEND = 0x0BE2;
// The scissor box also limits Clear, so leaving it on would make a later clear cover just part of
// the target.
inline constexpr GLenum SCISSOR_TEST = 0x0C11;
// PolygonOffset's values have no effect on filled triangles until this is enabled.
inline constexpr GLenum POLYGON_OFFSET_FILL = 0x8037;

// GetIntegerv writes four integers for this name, so the destination must have room for x, y,
// width and height.
inline constexpr GLenum VIEWPORT = 0x0BA2;
// Row alignment of pixels read from memory, 4 by default. Tightly packed rows need 1 unless their
// byte length divides by 4: a 10-pixel RED row has 10 bytes, but GL would step 12.
inline constexpr GLenum UNPACK_ALIGNMENT = 0x0CF5;
// The same rule for ReadPixels writing to memory. With the default of 4, padded rows can run past
// the end of a tightly sized RGB buffer.
inline constexpr GLenum PACK_ALIGNMENT = 0x0D05;
// The longest texture side the context accepts; a larger TexImage2D fails with INVALID_VALUE and
// leaves no usable image.
inline constexpr GLenum MAX_TEXTURE_SIZE = 0x0D33;
// Reads which framebuffer is bound for drawing, so code that binds another can put it back.
inline constexpr GLenum FRAMEBUFFER_BINDING = 0x8CA6;

// Vertex component and pixel types. The three unsigned ones also serve as index types for
// DrawElements, where FLOAT is not accepted; UNSIGNED_SHORT indices reach vertex 65535 at most.
inline constexpr GLenum UNSIGNED_BYTE = 0x1401;
inline constexpr GLenum UNSIGNED_SHORT = 0x1403;
inline constexpr GLenum UNSIGNED_INT = 0x1405;
inline constexpr GLenum FLOAT = 0x1406;

// RED, RGB and RGBA describe pixels in memory, while the sized names after them say how GL stores
// them. OpenGL ES accepts only matching pairs in TexImage2D, such as R8 with RED or RGB8 with RGB.
inline constexpr GLenum RED = 0x1903;
inline constexpr GLenum RGB = 0x1907;
inline constexpr GLenum RGBA = 0x1908;
// Sampling a one-channel texture gives (r, 0, 0, 1), so a shader must read the value from red and
// not from alpha.
inline constexpr GLenum R8 = 0x8229;
inline constexpr GLenum RGBA8 = 0x8058;
inline constexpr GLenum RGB8 = 0x8051;
// A depth buffer attached beside a multisampled colour buffer must have the same sample count, or
// the framebuffer is incomplete.
inline constexpr GLenum DEPTH_COMPONENT24 = 0x81A6;

// This binding is not part of the vertex array; VertexAttribPointer records the buffer bound at
// the moment it is called.
inline constexpr GLenum ARRAY_BUFFER = 0x8892;
// This binding is stored in the vertex array, so unbinding it while the array is still bound takes
// the indices away from that array.
inline constexpr GLenum ELEMENT_ARRAY_BUFFER = 0x8893;
// The usage names are hints about how often the data changes; a wrong one may cost speed but not
// correctness.
inline constexpr GLenum STREAM_DRAW = 0x88E0;
inline constexpr GLenum STATIC_DRAW = 0x88E4;
inline constexpr GLenum DYNAMIC_DRAW = 0x88E8;

inline constexpr GLenum FRAGMENT_SHADER = 0x8B30;
inline constexpr GLenum VERTEX_SHADER = 0x8B31;
// Compiling and linking report no GL error for bad source. The result has to be asked for, with
// GetShaderiv for this name and GetProgramiv for LINK_STATUS.
inline constexpr GLenum COMPILE_STATUS = 0x8B81;
inline constexpr GLenum LINK_STATUS = 0x8B82;
// The length counts the closing null character, and is 0 when there is no log.
inline constexpr GLenum INFO_LOG_LENGTH = 0x8B84;

inline constexpr GLenum TEXTURE_2D = 0x0DE1;
// Further units follow by addition, so TEXTURE0 + 2 is unit 2. A sampler uniform takes the plain
// number 2, not this constant.
inline constexpr GLenum TEXTURE0 = 0x84C0;
inline constexpr GLenum TEXTURE_MAG_FILTER = 0x2800;
// A new texture's minifying filter expects mipmaps; one without them must be set to LINEAR or
// NEAREST, or it is incomplete and samples as black.
inline constexpr GLenum TEXTURE_MIN_FILTER = 0x2801;
inline constexpr GLenum TEXTURE_WRAP_S = 0x2802;
inline constexpr GLenum TEXTURE_WRAP_T = 0x2803;
inline constexpr GLenum NEAREST = 0x2600;
inline constexpr GLenum LINEAR = 0x2601;
// Valid for minifying only, and needs the smaller levels to exist, for instance from
// GenerateMipmap.
inline constexpr GLenum LINEAR_MIPMAP_LINEAR = 0x2703;
// Stops filtering at a border from mixing in texels of the opposite side, as REPEAT does.
inline constexpr GLenum CLAMP_TO_EDGE = 0x812F;
inline constexpr GLenum REPEAT = 0x2901;

// Binding to FRAMEBUFFER sets both the read and the draw target. The two separate names let
// BlitFramebuffer copy from one framebuffer to another, for instance to resolve samples.
inline constexpr GLenum FRAMEBUFFER = 0x8D40;
inline constexpr GLenum READ_FRAMEBUFFER = 0x8CA8;
inline constexpr GLenum DRAW_FRAMEBUFFER = 0x8CA9;
inline constexpr GLenum RENDERBUFFER = 0x8D41;
inline constexpr GLenum COLOR_ATTACHMENT0 = 0x8CE0;
inline constexpr GLenum DEPTH_ATTACHMENT = 0x8D00;
// Success is this nonzero value and failures are nonzero too, so the status must be compared with
// it rather than tested for truth.
inline constexpr GLenum FRAMEBUFFER_COMPLETE = 0x8CD5;
// The upper limit for RenderbufferStorageMultisample; asking for more samples is an error.
inline constexpr GLenum MAX_SAMPLES = 0x8D57;

// ---- functions -------------------------------------------------------------------------------
// X(return type, name without the gl prefix, parameter list)
#define LOOKABOUT_GL_FUNCTIONS(X)                                                               \
    X(GLenum, GetError, ())                                                                     \
    X(const GLubyte*, GetString, (GLenum name))                                                 \
    X(void, GetIntegerv, (GLenum name, GLint * data))                                           \
    X(void, Enable, (GLenum cap))                                                               \
    X(void, Disable, (GLenum cap))                                                              \
    X(void, Viewport, (GLint x, GLint y, GLsizei width, GLsizei height))                        \
    X(void, Scissor, (GLint x, GLint y, GLsizei width, GLsizei height))                         \
    X(void, ClearColor, (GLfloat r, GLfloat g, GLfloat b, GLfloat a))                           \
    X(void, Clear, (GLbitfield mask))                                                           \
    X(void, ColorMask, (GLboolean r, GLboolean g, GLboolean b, GLboolean a))                    \
    X(void, DepthMask, (GLboolean flag))                                                        \
    X(void, DepthFunc, (GLenum func))                                                           \
    X(void, CullFace, (GLenum mode))                                                            \
    X(void, FrontFace, (GLenum mode))                                                           \
    X(void, BlendFunc, (GLenum sfactor, GLenum dfactor))                                        \
    X(void, BlendFuncSeparate, (GLenum srcRgb, GLenum dstRgb, GLenum srcA, GLenum dstA))        \
    X(void, PolygonOffset, (GLfloat factor, GLfloat units))                                     \
    X(void, PixelStorei, (GLenum name, GLint param))                                            \
    X(void, ReadPixels,                                                                         \
      (GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type, void* pixels))       \
    X(void, Finish, ())                                                                         \
    X(void, Flush, ())                                                                          \
    X(void, GenBuffers, (GLsizei n, GLuint * buffers))                                          \
    X(void, DeleteBuffers, (GLsizei n, const GLuint* buffers))                                  \
    X(void, BindBuffer, (GLenum target, GLuint buffer))                                         \
    X(void, BufferData, (GLenum target, GLsizeiptr size, const void* data, GLenum usage))       \
    X(void, BufferSubData, (GLenum target, GLintptr offset, GLsizeiptr size, const void* data)) \
    X(void, GenVertexArrays, (GLsizei n, GLuint * arrays))                                      \
    X(void, DeleteVertexArrays, (GLsizei n, const GLuint* arrays))                              \
    X(void, BindVertexArray, (GLuint array))                                                    \
    X(void, EnableVertexAttribArray, (GLuint index))                                            \
    X(void, DisableVertexAttribArray, (GLuint index))                                           \
    X(void, VertexAttribPointer,                                                                \
      (GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride,             \
       const void* pointer))                                                                    \
    X(void, VertexAttribDivisor, (GLuint index, GLuint divisor))                                \
    X(void, VertexAttrib4f, (GLuint index, GLfloat x, GLfloat y, GLfloat z, GLfloat w))         \
    X(void, DrawArrays, (GLenum mode, GLint first, GLsizei count))                              \
    X(void, DrawElements, (GLenum mode, GLsizei count, GLenum type, const void* indices))       \
    X(void, DrawArraysInstanced, (GLenum mode, GLint first, GLsizei count, GLsizei instances))  \
    X(void, DrawElementsInstanced,                                                              \
      (GLenum mode, GLsizei count, GLenum type, const void* indices, GLsizei instances))        \
    X(GLuint, CreateShader, (GLenum type))                                                      \
    X(void, ShaderSource,                                                                       \
      (GLuint shader, GLsizei count, const GLchar* const* strings, const GLint* lengths))       \
    X(void, CompileShader, (GLuint shader))                                                     \
    X(void, GetShaderiv, (GLuint shader, GLenum name, GLint * value))                           \
    X(void, GetShaderInfoLog, (GLuint shader, GLsizei size, GLsizei * length, GLchar * log))    \
    X(void, DeleteShader, (GLuint shader))                                                      \
    X(GLuint, CreateProgram, ())                                                                \
    X(void, AttachShader, (GLuint program, GLuint shader))                                      \
    X(void, LinkProgram, (GLuint program))                                                      \
    X(void, GetProgramiv, (GLuint program, GLenum name, GLint * value))                         \
    X(void, GetProgramInfoLog, (GLuint program, GLsizei size, GLsizei * length, GLchar * log))  \
    X(void, DeleteProgram, (GLuint program))                                                    \
    X(void, UseProgram, (GLuint program))                                                       \
    X(GLint, GetUniformLocation, (GLuint program, const GLchar* name))                          \
    X(void, Uniform1i, (GLint location, GLint v))                                               \
    X(void, Uniform1f, (GLint location, GLfloat v))                                             \
    X(void, Uniform2f, (GLint location, GLfloat x, GLfloat y))                                  \
    X(void, Uniform3f, (GLint location, GLfloat x, GLfloat y, GLfloat z))                       \
    X(void, Uniform4f, (GLint location, GLfloat x, GLfloat y, GLfloat z, GLfloat w))            \
    X(void, Uniform4fv, (GLint location, GLsizei count, const GLfloat* v))                      \
    X(void, UniformMatrix4fv,                                                                   \
      (GLint location, GLsizei count, GLboolean transpose, const GLfloat* v))                   \
    X(void, GenTextures, (GLsizei n, GLuint * textures))                                        \
    X(void, DeleteTextures, (GLsizei n, const GLuint* textures))                                \
    X(void, BindTexture, (GLenum target, GLuint texture))                                       \
    X(void, ActiveTexture, (GLenum unit))                                                       \
    X(void, TexImage2D,                                                                         \
      (GLenum target, GLint level, GLint internalFormat, GLsizei w, GLsizei h, GLint border,    \
       GLenum format, GLenum type, const void* pixels))                                         \
    X(void, TexSubImage2D,                                                                      \
      (GLenum target, GLint level, GLint x, GLint y, GLsizei w, GLsizei h, GLenum format,       \
       GLenum type, const void* pixels))                                                        \
    X(void, TexParameteri, (GLenum target, GLenum name, GLint param))                           \
    X(void, GenerateMipmap, (GLenum target))                                                    \
    X(void, GenFramebuffers, (GLsizei n, GLuint * framebuffers))                                \
    X(void, DeleteFramebuffers, (GLsizei n, const GLuint* framebuffers))                        \
    X(void, BindFramebuffer, (GLenum target, GLuint framebuffer))                               \
    X(void, FramebufferTexture2D,                                                               \
      (GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level))        \
    X(GLenum, CheckFramebufferStatus, (GLenum target))                                          \
    X(void, GenRenderbuffers, (GLsizei n, GLuint * renderbuffers))                              \
    X(void, DeleteRenderbuffers, (GLsizei n, const GLuint* renderbuffers))                      \
    X(void, BindRenderbuffer, (GLenum target, GLuint renderbuffer))                             \
    X(void, RenderbufferStorage, (GLenum target, GLenum format, GLsizei w, GLsizei h))          \
    X(void, RenderbufferStorageMultisample,                                                     \
      (GLenum target, GLsizei samples, GLenum format, GLsizei w, GLsizei h))                    \
    X(void, FramebufferRenderbuffer,                                                            \
      (GLenum target, GLenum attachment, GLenum rbTarget, GLuint renderbuffer))                 \
    X(void, BlitFramebuffer,                                                                    \
      (GLint sx0, GLint sy0, GLint sx1, GLint sy1, GLint dx0, GLint dy0, GLint dx1, GLint dy1,  \
       GLbitfield mask, GLenum filter))

// Here the list gives extern declarations; GlApi.cpp expands the same list to define and to load
// the pointers. One new X line is thus enough to add a function, and no name can be declared
// without being looked up.
#define LOOKABOUT_GL_DECLARE(ret, name, params) extern ret(*name) params;
LOOKABOUT_GL_FUNCTIONS(LOOKABOUT_GL_DECLARE)
#undef LOOKABOUT_GL_DECLARE

// Looks up every function by name ("gl" + name). False (logged, naming the missing ones) when
// any is absent; the table is then unusable.
using ProcLookup = void* (*)(const char* name);
// Each call looks every name up afresh and overwrites the pointers, even when it ends in failure.
// A null lookup is logged and gives false.
bool Load(ProcLookup lookup);
// The outcome of the latest Load, and false before the first. Cleanup code can ask this before
// calling through pointers that may be null.
bool IsLoaded();

// Logs every pending GL error with where it was noticed; true when there was none. After a few
// dozen lines further errors are counted but not logged, so a broken frame cannot flood the log.
bool CheckErrors(const char* where);

}  // namespace engine::gl
