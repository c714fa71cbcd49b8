// The OpenGL 3D pass. GL state is set from scratch for every camera, so whatever the overlay
// pass leaves behind cannot leak into the next frame.
#include "engine/render/gl/GlRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Skybox.h"
#include "engine/render/gl/GlShaders.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace engine {
namespace {

using namespace gl;

// Draws a scene's cameras with OpenGL, then lets an overlay draw on the screen. Render collects
// the scene into _list and calls DrawCamera for each camera in it; that binds a target, clears it,
// draws sky, meshes, blob shadows and particles, then resolves multisampling. Meshes are uploaded
// when first visible and cached in _meshes by id and version. Staging vectors and stream buffers
// are shared by all cameras, so each pass must issue its draws before the next refills them.
// DrawInto records a pending resolve in _resolve, which ResolveDrawnPicture must settle before
// another target is bound.
struct Vertex {
    float position[3];
    float normal[3];
    std::uint8_t color[4];
};
// Three floats, three floats and four bytes: 12 + 12 + 4 = 28. Upload passes arrays of this struct
// to GL as raw bytes, with its size as the stride.
static_assert(sizeof(Vertex) == 28);

// Clamps first, since converting an out-of-range float to a byte is undefined. Adding 0.5 rounds
// to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1.0 gives 255.5, cut to 255.
std::uint8_t ToByte(float v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// With a buffer bound, GL reads the pointer argument as a byte offset into that buffer, hence the
// cast.
const void* Offset(std::size_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}

// Writes into the bound vertex array and ties the attribute to whatever ARRAY_BUFFER is bound at
// this moment, so both must be bound beforehand. Divisor 0 advances per vertex, 1 per instance.
// With normalized set, a byte of 255 reaches the shader as 1.0.
void SetAttribute(GLuint index, GLint size, GLenum type, bool normalized, GLsizei stride,
                  std::size_t offset, GLuint divisor) {
    EnableVertexAttribArray(index);
    VertexAttribPointer(index, size, type, normalized ? TRUE_ : FALSE_, stride, Offset(offset));
    VertexAttribDivisor(index, divisor);
}

// A cool violet rather than black, so shadows read as shade on a sunny day.
constexpr glm::vec3 kShadowColor{0.16f, 0.14f, 0.30f};

// Stands in when the scene has no light, so the lighting code needs no special case. It is built
// on first use and keeps the class's default values.
const DirectionalLight& DefaultLight() {
    static const DirectionalLight light;
    return light;
}

// Eight flat faces of a unit octahedron, wound outward.
std::vector<float> OctahedronVertices() {
    std::vector<float> out;
    for (int face = 0; face < 8; ++face) {
        const float sx = face & 1 ? -1.0f : 1.0f;
        const float sy = face & 2 ? -1.0f : 1.0f;
        const float sz = face & 4 ? -1.0f : 1.0f;
        glm::vec3 corners[3] = {{sx, 0, 0}, {0, sy, 0}, {0, 0, sz}};
        // The corner order x, y, z winds outward only while the product of the signs is positive.
        // Each mirrored axis flips it: face 1 has signs (-1, 1, 1), product -1, so two corners are
        // swapped, while face 3 with two negative signs is left alone.
        if (sx * sy * sz < 0.0f) std::swap(corners[1], corners[2]);
        const glm::vec3 n = glm::normalize(glm::vec3(sx, sy, sz));
        // All three corners carry the face normal, which keeps the faces flat and rules out shared
        // vertices. The result is 8 x 3 = 24 vertices of 6 floats, 144 floats in all.
        for (const glm::vec3& c : corners) out.insert(out.end(), {c.x, c.y, c.z, n.x, n.y, n.z});
    }
    return out;
}

}  // namespace

// ---- set-up ----------------------------------------------------------------------------------

GlRenderer::GlRenderer(bool openGlEs, ScreenTarget screen)
    : _openGlEs(openGlEs), _screenTarget(screen) {
    // Room set aside up front, so that ordinary frames need not allocate; larger scenes still grow
    // the vectors.
    _visible.reserve(1024);
    _meshStaging.reserve(1024);
    _blobStaging.reserve(256);
    _dotStaging.reserve(1024);
    _bitStaging.reserve(256);
    _released.reserve(64);
    if (!IsLoaded()) {
        Log::Error("OpenGL renderer: the GL functions are not loaded; nothing will be drawn");
        return;
    }
    // A failed build leaves _ready false. Render then skips the cameras but still clears the
    // screen to black and runs the overlay.
    _ready = BuildPrograms();
    CreateStaticGeometry();
    // The driver's limit has to be known before ChooseSamples, which caps the wanted sample count
    // with it.
    GetIntegerv(MAX_SAMPLES, &_driverSamples);
    ChooseSamples();
    AddMeshReleaseListener(this);
    CheckErrors("renderer set-up");
}

GlRenderer::~GlRenderer() {
    RemoveMeshReleaseListener(this);
    // Without loaded functions there is nothing to call and nothing was created. The programs are
    // members and delete themselves after this body, with the same check of their own.
    if (!IsLoaded()) return;
    for (auto& [id, mesh] : _meshes) {
        DeleteVertexArrays(1, &mesh.vao);
        DeleteBuffers(1, &mesh.vertices);
        DeleteBuffers(1, &mesh.indices);
    }
    // DeleteTarget also frees the multisampled buffers that belong to the target. The window has
    // no Target, so _screenDrawn is deleted separately below.
    for (auto& [texture, target] : _targets) DeleteTarget(target);
    DeleteTarget(_offscreen);
    DeleteMultisampled(_screenDrawn);
    const GLuint arrays[] = {_emptyVao, _blobVao, _dotVao, _bitVao};
    DeleteVertexArrays(4, arrays);
    const GLuint buffers[] = {_quadVertices,     _bitVertices,     _meshInstances.id,
                              _blobInstances.id, _dotInstances.id, _bitInstances.id};
    DeleteBuffers(6, buffers);
}

bool GlRenderer::BuildPrograms() {
    namespace s = gl::shaders;
    // The chain stops at the first program that fails, so later ones are neither compiled nor
    // logged in that run.
    const bool built =
        _meshProgram.Build("mesh", s::kMeshVertex, s::kMeshFragment, _openGlEs) &&
        _skyProgram.Build("sky", s::kSkyVertex, s::kSkyFragment, _openGlEs) &&
        _blobProgram.Build("blob shadow", s::kBlobVertex, s::kBlobFragment, _openGlEs) &&
        _dotProgram.Build("particle dot", s::kDotVertex, s::kDotFragment, _openGlEs) &&
        _bitProgram.Build("particle bit", s::kBitVertex, s::kBitFragment, _openGlEs) &&
        _shadowProgram.Build("ground shadow", s::kShadowVertex, s::kShadowFragment, _openGlEs);
    if (!built) {
        Log::Error("OpenGL renderer: shaders did not build; frames will only be cleared");
        return false;
    }
    const Program& m = _meshProgram;
    // These lists are matched to the struct fields by position, so a new uniform must go in at the
    // same place in both. A name the linker dropped yields -1, and GL ignores uniform calls with
    // that location.
    _meshU = {m.Uniform("uViewProjection"),
              m.Uniform("uCameraPosition"),
              m.Uniform("uLightDirection"),
              m.Uniform("uLightColor"),
              m.Uniform("uSkyAmbient"),
              m.Uniform("uGroundAmbient"),
              m.Uniform("uRim"),
              m.Uniform("uFog"),
              m.Uniform("uFogColor")};
    _skyU = {_skyProgram.Uniform("uForward"), _skyProgram.Uniform("uRight"),
             _skyProgram.Uniform("uUp"),      _skyProgram.Uniform("uTop"),
             _skyProgram.Uniform("uHorizon"), _skyProgram.Uniform("uBelow")};
    _blobU = {_blobProgram.Uniform("uViewProjection"), _blobProgram.Uniform("uShadowColor")};
    _shadowU = {_shadowProgram.Uniform("uViewProjection"),
                _shadowProgram.Uniform("uCameraPosition"), _shadowProgram.Uniform("uFog"),
                _shadowProgram.Uniform("uShadowColor")};
    _dotU = {_dotProgram.Uniform("uViewProjection"), _dotProgram.Uniform("uCameraRight"),
             _dotProgram.Uniform("uCameraUp")};
    _bitU = {_bitProgram.Uniform("uViewProjection"), _bitProgram.Uniform("uLightDirection")};
    return true;
}

void GlRenderer::CreateStaticGeometry() {
    // The sky is drawn without any attributes, but a core profile still demands a bound vertex
    // array for every draw. This empty one serves for that.
    GenVertexArrays(1, &_emptyVao);

    // Four corners in triangle strip order: lower left, lower right, upper left, upper right.
    // Blobs and dots share this quad.
    const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    GenBuffers(1, &_quadVertices);
    BindBuffer(ARRAY_BUFFER, _quadVertices);
    BufferData(ARRAY_BUFFER, sizeof(corners), corners, STATIC_DRAW);
    for (StreamBuffer* b : {&_meshInstances, &_blobInstances, &_dotInstances, &_bitInstances})
        GenBuffers(1, &b->id);

    // The instance pointers of these never move: each stream buffer is refilled from offset 0.
    GenVertexArrays(1, &_blobVao);
    BindVertexArray(_blobVao);
    BindBuffer(ARRAY_BUFFER, _quadVertices);
    // Two floats per corner make the stride 8 bytes. Divisor 0 walks the corners, while the
    // attributes from 3 on step once per instance.
    SetAttribute(0, 2, FLOAT, false, 8, 0, 0);
    BindBuffer(ARRAY_BUFFER, _blobInstances.id);
    // Four floats from offset 0 cover the centre and the radius after it, as DrawBlobShadows fills
    // them in. Reordering BlobInstance would break this silently.
    SetAttribute(3, 4, FLOAT, false, sizeof(BlobInstance), 0, 1);
    SetAttribute(4, 1, FLOAT, false, sizeof(BlobInstance), offsetof(BlobInstance, opacity), 1);

    constexpr auto stride = static_cast<GLsizei>(sizeof(ParticleInstance));
    // Dots and bits use the same instance layout: position with size, colour as four bytes, then
    // rotation. The caller must have bound the vertex array and the instance buffer it is meant
    // for.
    auto particleAttributes = [&] {
        SetAttribute(3, 4, FLOAT, false, stride, 0, 1);
        SetAttribute(4, 4, UNSIGNED_BYTE, true, stride, offsetof(ParticleInstance, color), 1);
        SetAttribute(5, 1, FLOAT, false, stride, offsetof(ParticleInstance, rotation), 1);
    };
    GenVertexArrays(1, &_dotVao);
    BindVertexArray(_dotVao);
    BindBuffer(ARRAY_BUFFER, _quadVertices);
    SetAttribute(0, 2, FLOAT, false, 8, 0, 0);
    BindBuffer(ARRAY_BUFFER, _dotInstances.id);
    particleAttributes();

    const std::vector<float> gem = OctahedronVertices();
    // Six floats make one vertex, so 144 floats give 24 vertices.
    _bitVertexCount = static_cast<GLsizei>(gem.size() / 6);
    GenBuffers(1, &_bitVertices);
    GenVertexArrays(1, &_bitVao);
    BindVertexArray(_bitVao);
    BindBuffer(ARRAY_BUFFER, _bitVertices);
    BufferData(ARRAY_BUFFER, static_cast<GLsizeiptr>(gem.size() * sizeof(float)), gem.data(),
               STATIC_DRAW);
    // Position and normal are interleaved: 6 floats give a stride of 24 bytes, and the normal
    // starts after the first 12.
    SetAttribute(0, 3, FLOAT, false, 24, 0, 0);
    SetAttribute(1, 3, FLOAT, false, 24, 12, 0);
    BindBuffer(ARRAY_BUFFER, _bitInstances.id);
    particleAttributes();
    // Unbound so that later attribute calls cannot change the bit array by accident.
    BindVertexArray(0);
}

// Leaves the buffer bound to ARRAY_BUFFER. The callers return or skip the pass when they have no
// instances, so size is above zero here.
void GlRenderer::StreamBuffer::Upload(const void* data, GLsizeiptr size) {
    BindBuffer(ARRAY_BUFFER, id);
    // A fresh store each time lets the driver keep drawing from the old one meanwhile.
    if (size > capacity) capacity = std::max(size, capacity * 2);
    // Grows to at least double, so a slowly rising count does not resize every frame: with
    // capacity 1000, a size of 1200 gives 2000 and a size of 5000 gives 5000. Capacity never
    // shrinks.
    BufferData(ARRAY_BUFFER, capacity, nullptr, STREAM_DRAW);
    BufferSubData(ARRAY_BUFFER, 0, size, data);
}

void GlRenderer::SetFramebufferLayout(glm::ivec2 framebufferSize, PixelRect picture) {
    // A minimised window can report a size of zero; at least one pixel is kept each way. The
    // picture rect is stored as given.
    _framebufferSize = glm::max(framebufferSize, glm::ivec2(1));
    _picture = picture;
    _layoutSet = true;
}

// The rect of the screen picture in framebuffer pixels. Until a layout has been set, and always
// when drawing offscreen, it starts at the origin and has the size that Screen reports.
PixelRect GlRenderer::PictureRect() const {
    if (_screenTarget == ScreenTarget::Window && _layoutSet) return _picture;
    return {0, 0, Screen::Width(), Screen::Height()};
}

GLuint GlRenderer::ScreenFramebuffer() const {
    // Name 0 is the window's own framebuffer. The offscreen name changes whenever EnsureTarget
    // rebuilds it, so ask again instead of keeping it.
    return _screenTarget == ScreenTarget::Offscreen ? _offscreen.framebuffer : 0;
}

// ---- meshes and targets ----------------------------------------------------------------------

void GlRenderer::ReleaseMeshes() {
    // Runs at the start of a frame, before any mesh is uploaded, because _visible holds pointers
    // into _meshes while a camera is drawn. Ids that were never uploaded are skipped, and an id
    // listed twice does no harm as the entry is gone by then.
    for (std::uint64_t id : _released) {
        const auto it = _meshes.find(id);
        if (it == _meshes.end()) continue;
        DeleteVertexArrays(1, &it->second.vao);
        DeleteBuffers(1, &it->second.vertices);
        DeleteBuffers(1, &it->second.indices);
        _meshes.erase(it);
    }
    _released.clear();
}

// Returns the GPU copy of a mesh, refreshed when its version has changed, or null when the mesh is
// invalid. It changes the vertex array and buffer bindings, so DrawMeshes finishes all uploads
// before it starts to draw.
const GlRenderer::GpuMesh* GlRenderer::Upload(const Mesh& mesh) {
    GpuMesh& gpu = _meshes[mesh.Id()];
    // The version is stored before validation, so a broken mesh is remembered as well: it is
    // checked and logged once per version, not every frame.
    if (gpu.version == mesh.Version()) return gpu.broken ? nullptr : &gpu;
    gpu.version = mesh.Version();
    const std::string problem = mesh.Validate();
    gpu.broken = !problem.empty();
    if (gpu.broken) {
        Log::Error("mesh {} is not drawn: {}", mesh.Id(), problem);
        return nullptr;
    }
    // The vertex array is set up once per mesh. Later versions refill the same buffer names, so
    // the attribute pointers stay valid.
    if (!gpu.vao) {
        GenVertexArrays(1, &gpu.vao);
        GenBuffers(1, &gpu.vertices);
        GenBuffers(1, &gpu.indices);
        BindVertexArray(gpu.vao);
        BindBuffer(ARRAY_BUFFER, gpu.vertices);
        SetAttribute(0, 3, FLOAT, false, sizeof(Vertex), offsetof(Vertex, position), 0);
        SetAttribute(1, 3, FLOAT, false, sizeof(Vertex), offsetof(Vertex, normal), 0);
        SetAttribute(2, 4, UNSIGNED_BYTE, true, sizeof(Vertex), offsetof(Vertex, color), 0);
        // Attributes 3 to 6 are the columns of the model matrix and 7 is the tint, one set per
        // instance. Their pointers are left out here because DrawMeshes sets them anew for every
        // run.
        for (GLuint i = 3; i <= 7; ++i) {
            EnableVertexAttribArray(i);
            VertexAttribDivisor(i, 1);
        }
    }
    // The index buffer binding is stored in the vertex array, so the mesh's own array has to be
    // bound before the index buffer is bound below.
    BindVertexArray(gpu.vao);

    const std::size_t count = mesh.VertexCount();
    _uploadStaging.resize(count * sizeof(Vertex));
    auto* vertices = reinterpret_cast<Vertex*>(_uploadStaging.data());
    for (std::size_t i = 0; i < count; ++i) {
        Vertex& v = vertices[i];
        const glm::vec3& p = mesh.positions[i];
        // Normals and colours may be shorter than the positions: missing normals point up and
        // missing colours are white.
        const glm::vec3 n = i < mesh.normals.size() ? mesh.normals[i] : glm::vec3(0, 1, 0);
        const glm::vec4 c = i < mesh.colors.size() ? mesh.colors[i] : glm::vec4(1.0f);
        v = {
            {p.x, p.y, p.z}, {n.x, n.y, n.z}, {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}};
    }
    BindBuffer(ARRAY_BUFFER, gpu.vertices);
    BufferData(ARRAY_BUFFER, static_cast<GLsizeiptr>(_uploadStaging.size()), _uploadStaging.data(),
               STATIC_DRAW);

    BindBuffer(ELEMENT_ARRAY_BUFFER, gpu.indices);
    if (mesh.GetIndexFormat() == IndexFormat::UInt16) {
        // The staging bytes can be reused at once, since BufferData has already copied the
        // vertices. Indices are kept as 32 bits in the mesh and narrowed here, so the format must
        // be UInt16 only when all of them fit.
        _uploadStaging.resize(mesh.indices.size() * sizeof(std::uint16_t));
        auto* small = reinterpret_cast<std::uint16_t*>(_uploadStaging.data());
        for (std::size_t i = 0; i < mesh.indices.size(); ++i)
            small[i] = static_cast<std::uint16_t>(mesh.indices[i]);
        BufferData(ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(_uploadStaging.size()),
                   _uploadStaging.data(), STATIC_DRAW);
        gpu.indexType = UNSIGNED_SHORT;
    } else {
        BufferData(ELEMENT_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                   mesh.indices.data(), STATIC_DRAW);
        gpu.indexType = UNSIGNED_INT;
    }
    gpu.indexCount = static_cast<GLsizei>(mesh.indices.size());
    // Unbound so that a later index buffer binding does not end up in this mesh's array.
    BindVertexArray(0);
    ++_stats.uploads;
    return &gpu;
}

// Resetting the struct clears the names and the size, so a second call does nothing and
// EnsureTarget builds the target afresh.
void GlRenderer::DeleteTarget(Target& target) {
    DeleteMultisampled(target.drawn);
    if (target.framebuffer) DeleteFramebuffers(1, &target.framebuffer);
    if (target.color) DeleteTextures(1, &target.color);
    if (target.depth) DeleteRenderbuffers(1, &target.depth);
    target = Target{};
}

// Makes a framebuffer with a colour texture and a depth buffer, or keeps the present one when the
// size matches. A change of size replaces everything, including the texture name and the target's
// multisampled buffers. On failure the target is left empty and false is returned.
bool GlRenderer::EnsureTarget(Target& target, int width, int height, const char* what) {
    if (target.framebuffer && target.width == width && target.height == height) return true;
    DeleteTarget(target);
    GenTextures(1, &target.color);
    BindTexture(TEXTURE_2D, target.color);
    TexImage2D(TEXTURE_2D, 0, static_cast<GLint>(RGBA8), width, height, 0, RGBA, UNSIGNED_BYTE,
               nullptr);
    // The texture has only level 0. GL's default minifying filter expects mipmaps and would leave
    // the texture incomplete, so LINEAR is set explicitly.
    TexParameteri(TEXTURE_2D, TEXTURE_MIN_FILTER, static_cast<GLint>(LINEAR));
    TexParameteri(TEXTURE_2D, TEXTURE_MAG_FILTER, static_cast<GLint>(LINEAR));
    TexParameteri(TEXTURE_2D, TEXTURE_WRAP_S, static_cast<GLint>(CLAMP_TO_EDGE));
    TexParameteri(TEXTURE_2D, TEXTURE_WRAP_T, static_cast<GLint>(CLAMP_TO_EDGE));
    BindTexture(TEXTURE_2D, 0);
    GenRenderbuffers(1, &target.depth);
    BindRenderbuffer(RENDERBUFFER, target.depth);
    RenderbufferStorage(RENDERBUFFER, DEPTH_COMPONENT24, width, height);
    GenFramebuffers(1, &target.framebuffer);
    BindFramebuffer(FRAMEBUFFER, target.framebuffer);
    FramebufferTexture2D(FRAMEBUFFER, COLOR_ATTACHMENT0, TEXTURE_2D, target.color, 0);
    FramebufferRenderbuffer(FRAMEBUFFER, DEPTH_ATTACHMENT, RENDERBUFFER, target.depth);
    const GLenum status = CheckFramebufferStatus(FRAMEBUFFER);
    if (status != FRAMEBUFFER_COMPLETE) {
        Log::Error("{} of {}x{} cannot be drawn into (framebuffer status 0x{:04x})", what, width,
                   height, status);
        BindFramebuffer(FRAMEBUFFER, 0);
        DeleteTarget(target);
        return false;
    }
    // The size is recorded only after the framebuffer proved complete. CaptureInto relies on that
    // to tell whether a picture of this size exists.
    target.width = width;
    target.height = height;
    return true;
}

// Binds the camera's render texture or the screen and reports the size in pixels, from which
// DrawCamera takes the aspect. False means that the camera must be skipped; the screen branch
// always succeeds.
bool GlRenderer::BindTarget(const Camera& camera, int& width, int& height) {
    if (RenderTexture* texture = camera.targetTexture) {
        width = texture->Width();
        height = texture->Height();
        if (width <= 0 || height <= 0) {
            Log::Warning("camera '{}' not drawn: its render texture is {}x{}",
                         camera.GetGameObject().Name(), width, height);
            return false;
        }
        Target& target = _targets[texture];
        // A texture that took the place of a deleted one at the same address starts afresh.
        if (target.color && texture->rendererHandle != target.color) DeleteTarget(target);
        if (!EnsureTarget(target, width, height, "render texture")) return false;
        // Written on every use because EnsureTarget may just have made a new texture. The handle
        // is also the proof of identity that the check above and ReadTexture compare with
        // target.color.
        texture->rendererHandle = target.color;
        DrawInto(target.drawn, target.framebuffer, {0, 0, width, height}, "render texture");
        return true;
    }
    const PixelRect picture = PictureRect();
    width = picture.width;
    height = picture.height;
    DrawInto(_screenDrawn, ScreenFramebuffer(), picture, "screen");
    return true;
}

// ---- multisampling ---------------------------------------------------------------------------

void GlRenderer::SetMultisample(int samples) {
    _askedSamples = samples;
    ChooseSamples();
}

// A negative limit means no limit. A limit of 0 or 1 turns multisampling off while the asked count
// is kept, so lifting the limit brings it back.
void GlRenderer::LimitSamples(int most) {
    _sampleLimit = most;
    ChooseSamples();
}

void GlRenderer::ChooseSamples() {
    // The smallest of the asked count, the driver's maximum and the limit wins. Asked for 8 with a
    // driver maximum of 4, it draws with 4 and warns; with a limit of 1 the result falls below 2
    // and becomes 0, which means single-sampled.
    int samples = std::min(_askedSamples, _driverSamples);
    if (_sampleLimit >= 0) samples = std::min(samples, _sampleLimit);
    if (samples < 2) samples = 0;
    // Buffers with the old sample count are of no more use. They are made again when a camera next
    // draws into their target.
    if (samples != _samples) DeleteAllMultisampled();
    _samples = samples;
    // Whether the window accepts a resolve may depend on the sample count, so it is tested again
    // after every choice.
    _resolveChecked = false;
    if (_askedSamples < 2 || samples == _askedSamples) return;
    if (samples == 0)
        Log::Warning("multisampling: {} samples asked for, none available; drawing single-sampled",
                     _askedSamples);
    else
        Log::Warning("multisampling: {} samples asked for, {} available; drawing with {}",
                     _askedSamples, samples, samples);
}

void GlRenderer::StopMultisampling(const char* why) {
    Log::Warning("multisampling stopped: {}; drawing single-sampled from now on", why);
    DeleteAllMultisampled();
    _samples = 0;
    // Clearing the wish too keeps a later LimitSamples from switching multisampling on again after
    // it failed. Only a new SetMultisample can do that.
    _askedSamples = 0;
}

void GlRenderer::DeleteMultisampled(Multisampled& buffers) {
    if (buffers.framebuffer) DeleteFramebuffers(1, &buffers.framebuffer);
    if (buffers.color) DeleteRenderbuffers(1, &buffers.color);
    if (buffers.depth) DeleteRenderbuffers(1, &buffers.depth);
    buffers = Multisampled{};
}

void GlRenderer::DeleteAllMultisampled() {
    if (!IsLoaded()) return;
    DeleteMultisampled(_screenDrawn);
    for (auto& [texture, target] : _targets) DeleteMultisampled(target.drawn);
}

// Keeps the buffers when size and sample count both match and rebuilds them otherwise. On failure
// it gives up multisampling for the whole renderer, not just this target, which also deletes the
// half-made buffers.
bool GlRenderer::EnsureMultisampled(Multisampled& buffers, int width, int height,
                                    const char* what) {
    if (buffers.framebuffer && buffers.width == width && buffers.height == height &&
        buffers.samples == _samples)
        return true;
    DeleteMultisampled(buffers);
    GenRenderbuffers(1, &buffers.color);
    BindRenderbuffer(RENDERBUFFER, buffers.color);
    RenderbufferStorageMultisample(RENDERBUFFER, _samples, RGBA8, width, height);
    GenRenderbuffers(1, &buffers.depth);
    BindRenderbuffer(RENDERBUFFER, buffers.depth);
    RenderbufferStorageMultisample(RENDERBUFFER, _samples, DEPTH_COMPONENT24, width, height);
    GenFramebuffers(1, &buffers.framebuffer);
    BindFramebuffer(FRAMEBUFFER, buffers.framebuffer);
    FramebufferRenderbuffer(FRAMEBUFFER, COLOR_ATTACHMENT0, RENDERBUFFER, buffers.color);
    // Colour and depth must have the same number of samples, or the framebuffer is not complete.
    FramebufferRenderbuffer(FRAMEBUFFER, DEPTH_ATTACHMENT, RENDERBUFFER, buffers.depth);
    const GLenum status = CheckFramebufferStatus(FRAMEBUFFER);
    if (status != FRAMEBUFFER_COMPLETE) {
        const std::string why =
            fmt::format("the {} of {}x{} with {} samples cannot be drawn into (status 0x{:04x})",
                        what, width, height, _samples, status);
        StopMultisampling(why.c_str());
        return false;
    }
    buffers.width = width;
    buffers.height = height;
    buffers.samples = _samples;
    return true;
}

// Binds what the camera draws into: the multisampled buffers, owing a resolve into the target,
// or the target itself when not multisampling. The buffers cover the target's whole lower-left
// part up to the rect, since a multisample resolve must not move or scale the picture.
void GlRenderer::DrawInto(Multisampled& buffers, GLuint target, PixelRect rect, const char* what) {
    // Cleared first, so that a camera drawn single-sampled does not inherit the resolve of an
    // earlier one.
    _resolve = {};
    GLuint drawn = target;
    // A picture at x 100, y 0 of 800 x 600 needs buffers of 900 x 600: the strip on the left goes
    // unused, but the pixels have the same coordinates on both sides. If the buffers cannot be
    // made, drawing goes straight into the target.
    if (_samples > 0 &&
        EnsureMultisampled(buffers, rect.x + rect.width, rect.y + rect.height, what)) {
        drawn = buffers.framebuffer;
        _resolve = {drawn, target, rect};
    }
    BindFramebuffer(FRAMEBUFFER, drawn);
    Viewport(rect.x, rect.y, rect.width, rect.height);
    // Only sets the box. DrawCamera turns the scissor test on around its clear.
    Scissor(rect.x, rect.y, rect.width, rect.height);
}

void GlRenderer::ResolveDrawnPicture() {
    // Nothing is owed when the camera drew straight into its target.
    if (!_resolve.from) return;
    const PixelRect& r = _resolve.rect;
    // The blit obeys the scissor; nothing else of the camera's state matters to it.
    Disable(SCISSOR_TEST);
    // Only the window, framebuffer 0, is tested, and only until one resolve has worked. Older
    // errors have to be reported first, or GetError below could blame the blit for them.
    const bool check = _resolve.to == 0 && !_resolveChecked;
    if (check) CheckErrors("before the first multisample resolve into the window");
    BindFramebuffer(READ_FRAMEBUFFER, _resolve.from);
    BindFramebuffer(DRAW_FRAMEBUFFER, _resolve.to);
    // Source and destination rects are identical and the filter is NEAREST, as a multisample
    // resolve requires. Only colour is copied; the target's depth stays as it was.
    BlitFramebuffer(r.x, r.y, r.x + r.width, r.y + r.height, r.x, r.y, r.x + r.width,
                    r.y + r.height, COLOR_BUFFER_BIT, NEAREST);
    // Brings reading and drawing back to one framebuffer, the one that now holds the finished
    // picture.
    BindFramebuffer(FRAMEBUFFER, _resolve.to);
    ++_stats.resolves;
    // Must come before StopMultisampling below, which deletes the framebuffer that _resolve names.
    _resolve = {};
    if (!check) return;
    // Some drivers refuse to resolve into a window whose format differs from ours; our own
    // targets have our format.
    const GLenum error = GetError();
    if (error != NO_ERROR) {
        StopMultisampling(
            fmt::format("the resolve blit failed (GL error 0x{:04x})", error).c_str());
        return;
    }
    _resolveChecked = true;
}

// ---- the frame -------------------------------------------------------------------------------

void GlRenderer::Render(Scene& scene) {
    // The counters cover one frame, so they are zeroed even when nothing can be drawn.
    _stats = FrameStats{};
    if (!IsLoaded()) return;
    ReleaseMeshes();
    _list.Collect(scene);
    // The target must exist before any camera asks ScreenFramebuffer for it; without it the frame
    // is given up, overlay included.
    if (_screenTarget == ScreenTarget::Offscreen &&
        !EnsureTarget(_offscreen, Screen::Width(), Screen::Height(), "offscreen screen"))
        return;
    ClearBars();
    bool screenDrawn = false;
    if (_ready) {
        for (std::size_t i = 0; i < _list.Cameras().size(); ++i) {
            const Camera* camera = _list.Cameras()[i];
            const bool toScreen = camera->targetTexture == nullptr;
            // Only the first screen camera clears colour; later ones draw over its picture. With
            // cameras A and B both on the screen, A gets true and B false. A camera with a render
            // texture always clears.
            DrawCamera(*camera, i, !toScreen || !screenDrawn);
            screenDrawn = screenDrawn || toScreen;
        }
    }
    if (!screenDrawn) {
        // No camera sees the screen: show black rather than whatever the last frame left.
        const PixelRect picture = PictureRect();
        BindFramebuffer(FRAMEBUFFER, ScreenFramebuffer());
        Viewport(picture.x, picture.y, picture.width, picture.height);
        Scissor(picture.x, picture.y, picture.width, picture.height);
        // Clear ignores the viewport but obeys the scissor, so the test is on to keep this inside
        // the picture. It obeys the colour and depth masks too, which is why both are opened
        // first.
        Enable(SCISSOR_TEST);
        ColorMask(TRUE_, TRUE_, TRUE_, TRUE_);
        DepthMask(TRUE_);
        ClearColor(0, 0, 0, 1);
        Clear(COLOR_BUFFER_BIT | DEPTH_BUFFER_BIT);
        Disable(SCISSOR_TEST);
    }
    // Comes after all cameras, whose multisampled pictures are resolved by then, so the overlay
    // lands on the finished screen.
    DrawOverlay(scene);
    CheckErrors("end of frame");
}

void GlRenderer::ClearBars() {
    if (_screenTarget != ScreenTarget::Window || !_layoutSet) return;
    const PixelRect whole{0, 0, _framebufferSize.x, _framebufferSize.y};
    // The picture fills the framebuffer, so there are no bars to clear.
    if (_picture == whole) return;
    BindFramebuffer(FRAMEBUFFER, 0);
    Disable(SCISSOR_TEST);
    ColorMask(TRUE_, TRUE_, TRUE_, TRUE_);
    Viewport(0, 0, whole.width, whole.height);
    ClearColor(0, 0, 0, 1);
    // Wipes the whole window, picture area included, so it has to run before the cameras draw.
    Clear(COLOR_BUFFER_BIT);
}

// Draws one camera from binding its target to resolving it. With clearColor false only depth is
// cleared, which puts this camera's meshes over everything drawn before. The index is the camera's
// place in _list, which answers by it what this camera shows and in which detail.
void GlRenderer::DrawCamera(const Camera& camera, std::size_t index, bool clearColor) {
    int width = 0, height = 0;
    if (!BindTarget(camera, width, height)) return;
    ++_stats.cameras;
    const Transform& t = camera.GetTransform();
    CameraView view;
    view.viewProjection = camera.ProjectionMatrix() * camera.ViewMatrix();
    view.position = t.Position();
    const glm::quat rotation = t.Rotation();
    view.forward = rotation * glm::vec3(0, 0, 1);
    view.right = rotation * glm::vec3(1, 0, 0);
    view.up = rotation * glm::vec3(0, 1, 0);
    // Half the height of the view at distance 1: a field of 60 degrees gives tan(30) = 0.577.
    // DrawSky multiplies it by the aspect to get half the width.
    view.tanHalfFov = std::tan(glm::radians(camera.fieldOfView) * 0.5f);
    view.aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
    view.frustum = Frustum::FromViewProjection(view.viewProjection);

    ColorMask(TRUE_, TRUE_, TRUE_, TRUE_);
    DepthMask(TRUE_);
    // Keeps the clear inside the camera's rect; the viewport alone does not limit it.
    Enable(SCISSOR_TEST);
    const bool sky = clearColor && camera.clearSky && _list.Sky();
    if (clearColor && !sky) {
        const glm::vec4& bg = camera.backgroundColor;
        ClearColor(bg.r, bg.g, bg.b, bg.a);
        Clear(COLOR_BUFFER_BIT | DEPTH_BUFFER_BIT);
    } else {
        // With a sky the colour clear would be wasted, since the sky covers every pixel. Without
        // clearColor the earlier camera's colours must survive.
        Clear(DEPTH_BUFFER_BIT);
    }
    Disable(SCISSOR_TEST);
    Disable(BLEND);
    if (sky) DrawSky(view);

    Enable(DEPTH_TEST);
    DepthFunc(LESS);
    Enable(CULL_FACE);
    CullFace(BACK);
    // The scene's axes are left-handed (x right, y up, z forward): a triangle whose normal
    // points at the viewer by the right-hand rule appears clockwise on screen.
    FrontFace(CW);
    DrawMeshes(camera, index, view);
    DrawBlobShadows(view);
    DrawParticles(camera, view);
    // The next camera's depth clear needs the depth mask open, whatever the passes above did.
    DepthMask(TRUE_);
    Disable(BLEND);
    ResolveDrawnPicture();
}

void GlRenderer::DrawSky(const CameraView& view) {
    const Skybox& sky = *_list.Sky();
    // With the depth test off, depth is not written either, so the sky stays behind everything
    // drawn after it. DrawCamera turns the test and culling on again once the sky is done.
    Disable(DEPTH_TEST);
    Disable(CULL_FACE);
    UseProgram(_skyProgram.Id());
    // Scaled so that forward plus or minus these two vectors reaches the edges of the view. At 60
    // degrees and 1600 x 900, up is 0.577 long and right 0.577 x 1.778 = 1.026.
    const glm::vec3 right = view.right * view.tanHalfFov * view.aspect;
    const glm::vec3 up = view.up * view.tanHalfFov;
    const glm::vec4 top = sky.TopColor(), horizon = sky.HorizonColor(), below = sky.BelowColor();
    Uniform3f(_skyU.forward, view.forward.x, view.forward.y, view.forward.z);
    Uniform3f(_skyU.right, right.x, right.y, right.z);
    Uniform3f(_skyU.up, up.x, up.y, up.z);
    Uniform3f(_skyU.top, top.r, top.g, top.b);
    Uniform3f(_skyU.horizon, horizon.r, horizon.g, horizon.b);
    Uniform3f(_skyU.below, below.r, below.g, below.b);
    BindVertexArray(_emptyVao);
    // Three vertices without any buffer: the vertex shader has to make its corners from the vertex
    // number.
    DrawArrays(TRIANGLES, 0, 3);
    ++_stats.drawCalls;
}

// Selects the mesh program and fills all its uniforms for this camera. Call it before the first
// mesh run, since uniform calls go to the program in use.
void GlRenderer::SetLighting(const CameraView& view) {
    const DirectionalLight& light = _list.Light() ? *_list.Light() : DefaultLight();
    const glm::vec3 direction = light.Direction();
    const glm::vec3 color = light.color * light.intensity;
    UseProgram(_meshProgram.Id());
    UniformMatrix4fv(_meshU.viewProjection, 1, FALSE_, glm::value_ptr(view.viewProjection));
    Uniform3f(_meshU.cameraPosition, view.position.x, view.position.y, view.position.z);
    Uniform3f(_meshU.lightDirection, direction.x, direction.y, direction.z);
    Uniform3f(_meshU.lightColor, color.r, color.g, color.b);
    Uniform3f(_meshU.skyAmbient, light.ambientColor.r, light.ambientColor.g, light.ambientColor.b);
    Uniform3f(_meshU.groundAmbient, light.groundAmbient.r, light.groundAmbient.g,
              light.groundAmbient.b);
    Uniform1f(_meshU.rim, light.rimStrength);
    const glm::vec3 fog = Fog();
    Uniform3f(_meshU.fog, fog.x, fog.y, fog.z);
    const Skybox* sky = _list.Sky();
    // The sky pointer may be null, but Fog returns a z above zero only when there is a sky, so
    // this test guards the access.
    const glm::vec4 horizon = fog.z > 0.0f ? sky->HorizonColor() : glm::vec4(0.0f);
    Uniform3f(_meshU.fogColor, horizon.r, horizon.g, horizon.b);
}

// Where the fog starts, one over its depth, and whether there is any.
glm::vec3 GlRenderer::Fog() const {
    const Skybox* sky = _list.Sky();
    // An end at or before the start counts as no fog, which also keeps the division below from
    // dividing by zero.
    if (!sky || !sky->fog || sky->fogEnd <= sky->fogStart) return glm::vec3(0.0f);
    // A start of 50 and an end of 150 give (50, 0.01, 1). A shader can then get the share of fog
    // with a subtraction and a multiplication.
    return {sky->fogStart, 1.0f / (sky->fogEnd - sky->fogStart), 1.0f};
}

// Both kinds of shadow darken what is drawn already without hiding each other, and lie a hair
// above the ground: the offset keeps them from flickering into it far off.
void GlRenderer::BlendShadowsOntoTheGround() {
    Disable(CULL_FACE);
    Enable(BLEND);
    BlendFunc(SRC_ALPHA, ONE_MINUS_SRC_ALPHA);
    // Depth is still tested but no longer written. Whoever calls this must undo it:
    // EndGroundShadows does so for meshes and DrawBlobShadows does it itself.
    DepthMask(FALSE_);
    Enable(POLYGON_OFFSET_FILL);
    // Negative values pull the shadow towards the viewer in depth only; its place on screen does
    // not change.
    PolygonOffset(-1.0f, -2.0f);
}

// Swaps the mesh program for the shadow program in the middle of DrawMeshes. The runs that follow
// keep the same attribute set-up, so only state and uniforms change here.
void GlRenderer::BeginGroundShadows(const CameraView& view) {
    BlendShadowsOntoTheGround();
    UseProgram(_shadowProgram.Id());
    const glm::vec3 fog = Fog();
    UniformMatrix4fv(_shadowU.viewProjection, 1, FALSE_, glm::value_ptr(view.viewProjection));
    Uniform3f(_shadowU.cameraPosition, view.position.x, view.position.y, view.position.z);
    Uniform3f(_shadowU.fog, fog.x, fog.y, fog.z);
    Uniform3f(_shadowU.shadowColor, kShadowColor.r, kShadowColor.g, kShadowColor.b);
}

void GlRenderer::EndGroundShadows() {
    Disable(POLYGON_OFFSET_FILL);
    DepthMask(TRUE_);
    Disable(BLEND);
    Enable(CULL_FACE);
}

// Gathers the visible meshes, sorts them into runs that share a mesh and draws each run with one
// instanced call. It also fills _blobStaging, which DrawBlobShadows uses right after, so the two
// must be called in this order.
void GlRenderer::DrawMeshes(const Camera& camera, std::size_t index, const CameraView& view) {
    const std::vector<RenderItem>& items = _list.Items();
    _visible.clear();
    _blobStaging.clear();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const RenderItem& item = items[i];
        if (!camera.Draws(item.layer) || !_list.Shows(index, item)) continue;
        if (!view.frustum.IntersectsSphere(item.center, item.radius)) {
            ++_stats.meshesCulled;
            continue;
        }
        const MeshRenderer& r = *item.renderer;
        // The coarse mesh takes part only if the renderer has one and _list chose it for this
        // camera. The mesh id kept below is that of the mesh actually drawn, so coarse and full
        // copies form separate runs.
        const Mesh& mesh = r.coarseMesh && _list.Coarse(index, item) ? *r.coarseMesh : *item.mesh;
        const GpuMesh* gpu = Upload(mesh);
        // A broken mesh is left out altogether, blob shadow included.
        if (!gpu) continue;
        _visible.push_back(
            {gpu, mesh.Id(), static_cast<std::uint32_t>(i), item.mirrored, r.groundShadow});
        if (r.castsBlobShadow && r.blobRadius > 0.0f && r.blobOpacity > 0.0f) {
            // The fourth column of the model matrix is the object's position in the world.
            const glm::vec3 at = glm::vec3(item.model[3]);
            _blobStaging.push_back({{at.x, at.y + r.blobLift, at.z}, r.blobRadius, r.blobOpacity});
        }
    }
    // No blobs can be waiting either, since one is added only after its mesh went into _visible.
    if (_visible.empty()) return;
    // Shadows last, over the ground they darken; then by handedness and mesh, for long runs.
    std::sort(_visible.begin(), _visible.end(), [](const Visible& a, const Visible& b) {
        if (a.shadow != b.shadow) return b.shadow;
        return a.mirrored != b.mirrored ? b.mirrored : a.meshId < b.meshId;
    });
    _meshStaging.clear();
    // Filled in sorted order, so a place in _visible is also the place of its instance in the
    // buffer. The run offsets below depend on it.
    for (const Visible& v : _visible) {
        const RenderItem& item = items[v.item];
        MeshInstance instance;
        std::memcpy(instance.model, glm::value_ptr(item.model), sizeof(instance.model));
        std::memcpy(instance.tint, glm::value_ptr(item.renderer->color), sizeof(instance.tint));
        _meshStaging.push_back(instance);
    }
    _meshInstances.Upload(_meshStaging.data(),
                          static_cast<GLsizeiptr>(_meshStaging.size() * sizeof(MeshInstance)));
    SetLighting(view);
    constexpr auto stride = static_cast<GLsizei>(sizeof(MeshInstance));
    bool shadows = false;
    for (std::size_t first = 0; first < _visible.size();) {
        // Extends the run while mesh, handedness and shadow flag all agree. Mesh ids 5, 5, 5, 9
        // with equal flags give a run from 0 to 3 and one from 3 to 4: two draw calls for four
        // objects.
        std::size_t last = first + 1;
        while (last < _visible.size() && _visible[last].meshId == _visible[first].meshId &&
               _visible[last].mirrored == _visible[first].mirrored &&
               _visible[last].shadow == _visible[first].shadow)
            ++last;
        // Shadow runs are sorted to the end, so the switch happens once and no ordinary mesh
        // follows it.
        if (_visible[first].shadow && !shadows) {
            BeginGroundShadows(view);
            shadows = true;
        }
        const GpuMesh& gpu = *_visible[first].gpu;
        BindVertexArray(gpu.vao);
        // The array must be bound first, as it stores the pointers set below. They refer to the
        // buffer bound here, not to the mesh's own vertices.
        BindBuffer(ARRAY_BUFFER, _meshInstances.id);
        // No base instance in OpenGL ES 3.0: the run's instances are reached by offset.
        const std::size_t base = first * sizeof(MeshInstance);
        // One attribute per matrix column of 16 bytes: attributes 3, 4, 5 and 6 start at base + 0,
        // 16, 32 and 48. For a run with first = 3, base skips three whole instances.
        for (GLuint c = 0; c < 4; ++c)
            VertexAttribPointer(3 + c, 4, FLOAT, FALSE_, stride, Offset(base + c * 16));
        VertexAttribPointer(7, 4, FLOAT, FALSE_, stride,
                            Offset(base + offsetof(MeshInstance, tint)));
        // Mirroring reverses the winding on screen, so the front side is reversed with it;
        // otherwise culling would drop the outer faces.
        FrontFace(_visible[first].mirrored ? CCW : CW);
        const auto count = static_cast<GLsizei>(last - first);
        DrawElementsInstanced(TRIANGLES, gpu.indexCount, gpu.indexType, nullptr, count);
        ++_stats.drawCalls;
        _stats.meshesDrawn += count;
        // Three indices per triangle: 36 indices drawn 10 times count as 120 triangles.
        _stats.triangles += static_cast<std::int64_t>(gpu.indexCount / 3) * count;
        first = last;
    }
    if (shadows) EndGroundShadows();
    // The last run may have been mirrored, and the passes after this one expect the usual winding.
    FrontFace(CW);
    BindVertexArray(0);
}

void GlRenderer::DrawBlobShadows(const CameraView& view) {
    if (_blobStaging.empty()) return;
    _blobInstances.Upload(_blobStaging.data(),
                          static_cast<GLsizeiptr>(_blobStaging.size() * sizeof(BlobInstance)));
    BlendShadowsOntoTheGround();
    UseProgram(_blobProgram.Id());
    UniformMatrix4fv(_blobU.viewProjection, 1, FALSE_, glm::value_ptr(view.viewProjection));
    Uniform3f(_blobU.shadowColor, kShadowColor.r, kShadowColor.g, kShadowColor.b);
    BindVertexArray(_blobVao);
    // One quad of four strip corners per blob, all in a single call.
    DrawArraysInstanced(TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(_blobStaging.size()));
    ++_stats.drawCalls;
    _stats.blobShadows += static_cast<int>(_blobStaging.size());
    BindVertexArray(0);
    // Undoes BlendShadowsOntoTheGround before the particles are drawn.
    Disable(POLYGON_OFFSET_FILL);
    DepthMask(TRUE_);
    Disable(BLEND);
    Enable(CULL_FACE);
}

// Sorts the particles of all systems this camera draws into two lists by shape and draws each list
// with one call, whatever the number of systems. Particles are not culled one by one, nor ordered
// by distance.
void GlRenderer::DrawParticles(const Camera& camera, const CameraView& view) {
    _dotStaging.clear();
    _bitStaging.clear();
    for (const ParticleItem& item : _list.Particles()) {
        if (!camera.Draws(item.layer)) continue;
        const ParticleSystem& system = *item.system;
        auto& staging = system.shape == ParticleShape::Bit ? _bitStaging : _dotStaging;
        for (const Particle& p : system.Particles()) {
            // World-space particles already carry their final position. The others move with their
            // object, so its model matrix is applied; size and rotation are not affected by it.
            const glm::vec3 at = system.worldSpace
                                     ? p.position
                                     : glm::vec3(item.model * glm::vec4(p.position, 1.0f));
            const glm::vec4 c = system.ColorOf(p);
            staging.push_back({{at.x, at.y, at.z},
                               system.SizeOf(p),
                               {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)},
                               p.rotation});
        }
    }
    if (_dotStaging.empty() && _bitStaging.empty()) return;
    Disable(CULL_FACE);
    Enable(BLEND);
    BlendFunc(SRC_ALPHA, ONE_MINUS_SRC_ALPHA);
    // The depth test stays on, so meshes hide particles behind them, while particles leave no
    // depth and do not cut holes into each other.
    DepthMask(FALSE_);
    if (!_bitStaging.empty()) {
        const DirectionalLight& light = _list.Light() ? *_list.Light() : DefaultLight();
        const glm::vec3 direction = light.Direction();
        _bitInstances.Upload(_bitStaging.data(), static_cast<GLsizeiptr>(_bitStaging.size() *
                                                                         sizeof(ParticleInstance)));
        UseProgram(_bitProgram.Id());
        UniformMatrix4fv(_bitU.viewProjection, 1, FALSE_, glm::value_ptr(view.viewProjection));
        Uniform3f(_bitU.lightDirection, direction.x, direction.y, direction.z);
        BindVertexArray(_bitVao);
        DrawArraysInstanced(TRIANGLES, 0, _bitVertexCount,
                            static_cast<GLsizei>(_bitStaging.size()));
        ++_stats.drawCalls;
    }
    if (!_dotStaging.empty()) {
        _dotInstances.Upload(_dotStaging.data(), static_cast<GLsizeiptr>(_dotStaging.size() *
                                                                         sizeof(ParticleInstance)));
        UseProgram(_dotProgram.Id());
        UniformMatrix4fv(_dotU.viewProjection, 1, FALSE_, glm::value_ptr(view.viewProjection));
        // The camera's own axes, which let a flat quad be spread out facing the viewer.
        Uniform3f(_dotU.cameraRight, view.right.x, view.right.y, view.right.z);
        Uniform3f(_dotU.cameraUp, view.up.x, view.up.y, view.up.z);
        BindVertexArray(_dotVao);
        DrawArraysInstanced(TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(_dotStaging.size()));
        ++_stats.drawCalls;
    }
    _stats.particles += static_cast<int>(_dotStaging.size() + _bitStaging.size());
    BindVertexArray(0);
    DepthMask(TRUE_);
    Disable(BLEND);
    Enable(CULL_FACE);
}

void GlRenderer::DrawOverlay(Scene& scene) {
    if (!_overlay) return;
    const PixelRect picture = PictureRect();
    // The last camera may have drawn into a render texture, so the screen is bound again whatever
    // came before.
    BindFramebuffer(FRAMEBUFFER, ScreenFramebuffer());
    Viewport(picture.x, picture.y, picture.width, picture.height);
    Disable(DEPTH_TEST);
    Disable(CULL_FACE);
    Disable(BLEND);
    Disable(SCISSOR_TEST);
    // Leaves no array or program of this renderer bound, so that set-up calls in the overlay
    // cannot alter them.
    BindVertexArray(0);
    UseProgram(0);
    _overlay->DrawOverlay(scene, {picture, ScreenFramebuffer(), _openGlEs});
    CheckErrors("overlay pass");
}

// ---- reading pictures back -------------------------------------------------------------------

void GlRenderer::ReadPixels(GLuint framebuffer, int x, int y, int width, int height, Picture& out) {
    BindFramebuffer(FRAMEBUFFER, framebuffer);
    PixelStorei(PACK_ALIGNMENT, 4);
    const std::size_t w = static_cast<std::size_t>(std::max(width, 0));
    const std::size_t h = static_cast<std::size_t>(std::max(height, 0));
    // RGBA rows are always a multiple of 4 bytes, so the pack alignment of 4 adds no padding and w
    // * h * 4 is the exact size.
    _readback.resize(w * h * 4);
    if (w && h) gl::ReadPixels(x, y, width, height, RGBA, UNSIGNED_BYTE, _readback.data());
    out.width = width;
    out.height = height;
    out.rgb.resize(w * h * 3);
    // GL rows start at the bottom; pictures start at the top.
    for (std::size_t row = 0; row < h; ++row) {
        // With h = 3, picture row 0 takes GL row 2, row 1 takes row 1 and row 2 takes row 0.
        const std::uint8_t* from = _readback.data() + (h - 1 - row) * w * 4;
        std::uint8_t* to = out.rgb.data() + row * w * 3;
        for (std::size_t i = 0; i < w; ++i) {
            to[i * 3] = from[i * 4];
            to[i * 3 + 1] = from[i * 4 + 1];
            to[i * 3 + 2] = from[i * 4 + 2];
        }
    }
    CheckErrors("reading pixels");
}

void GlRenderer::CaptureInto(Picture& out) {
    if (!IsLoaded()) {
        out = Picture(Screen::Width(), Screen::Height());
        return;
    }
    const PixelRect picture = PictureRect();
    // The offscreen size is 0 x 0 until the first frame, and after a change of screen size it is
    // out of date until the next one. A blank picture of the right size is returned then.
    if (_screenTarget == ScreenTarget::Offscreen &&
        (_offscreen.width != picture.width || _offscreen.height != picture.height)) {
        // Nothing drawn at this size yet.
        out = Picture(picture.width, picture.height);
        return;
    }
    ReadPixels(ScreenFramebuffer(), picture.x, picture.y, picture.width, picture.height, out);
}

Picture GlRenderer::Capture() {
    Picture picture;
    CaptureInto(picture);
    return picture;
}

bool GlRenderer::ReadTexture(const RenderTexture& texture, Picture& out) {
    // The map is searched by address, and a new texture can sit where a deleted one was. Comparing
    // the handle makes sure that the stored pixels belong to this texture; false means it has not
    // been drawn yet.
    const auto it = _targets.find(&texture);
    if (it == _targets.end() || !it->second.framebuffer ||
        texture.rendererHandle != it->second.color)
        return false;
    ReadPixels(it->second.framebuffer, 0, 0, it->second.width, it->second.height, out);
    return true;
}

void GlRenderer::Finish() {
    // Waits until GL has carried out every command given so far.
    if (IsLoaded()) gl::Finish();
}

}  // namespace engine
