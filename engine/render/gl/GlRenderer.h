// The OpenGL 3D renderer: every camera in depth order, each into the screen or its render
// texture, drawing the sky, the meshes (instanced per mesh), ground shadows, blob shadows and
// particles, then the overlay pass. Meshes are uploaded once and kept until they change or go
// away. Cameras draw multisampled (4 samples unless told otherwise) into buffers of the
// renderer's own, resolved by a framebuffer blit into the screen or the render texture before
// the overlay draws or anything reads the picture back, so captures see the smoothed frame; the
// same blit resolves on OpenGL ES 3 and WebGL 2.
// The GL context must be current whenever a method is called, including the destructor.
#pragma once

#include "engine/render/Frustum.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderList.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/GlApi.h"
#include "engine/render/gl/GlProgram.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Camera;
class RenderTexture;

class GlRenderer final : public IRenderer, public IMeshReleaseListener {
public:
    // Where the screen's picture goes.
    enum class ScreenTarget {
        Window,     // the default framebuffer, at the rect given by SetFramebufferLayout
        Offscreen,  // a framebuffer of the renderer's own at the screen's size (headless captures)
    };

    struct FrameStats {
        int cameras = 0;
        int drawCalls = 0;
        int meshesDrawn = 0;
        int meshesCulled = 0;
        std::int64_t triangles = 0;
        int particles = 0;
        int blobShadows = 0;
        int uploads = 0;
        int resolves = 0;  // multisampled pictures resolved into their target
    };

    GlRenderer(bool openGlEs, ScreenTarget screen);
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;
    ~GlRenderer() override;

    // False when the shaders did not build (logged); Render then only clears.
    bool IsReady() const { return _ready; }
    bool OpenGlEs() const { return _openGlEs; }

    // For ScreenTarget::Window: the window's framebuffer size and the picture rect inside it
    // (letterboxed). Until called, the picture is (0, 0, screen size) and there are no bars.
    void SetFramebufferLayout(glm::ivec2 framebufferSize, PixelRect picture);
    PixelRect PictureRect() const;

    void Render(Scene& scene) override;
    Picture Capture() override;
    // Capture into a picture kept by the caller (reuses its storage).
    void CaptureInto(Picture& out);
    void SetOverlay(IOverlayPass* overlay) override { _overlay = overlay; }

    // What a camera last drew into the texture, top row first; false when it never drew.
    bool ReadTexture(const RenderTexture& texture, Picture& out);
    // Waits until the GPU has finished the frame (benchmarks).
    void Finish();

    // Samples per pixel the cameras should draw with; below 2 they draw single-sampled. The
    // driver may give fewer (logged once, then drawn with what it gives).
    void SetMultisample(int samples);
    // The most samples this device may use whatever is asked (a quality setting for slow
    // devices, and how a driver without multisampling is stood in for); negative: no cap.
    void LimitSamples(int most);
    // Samples in use: 0 while drawing single-sampled.
    int Samples() const { return _samples; }

    const FrameStats& LastFrameStats() const { return _stats; }
    void OnMeshReleased(std::uint64_t meshId) override { _released.push_back(meshId); }

private:
    struct GpuMesh {
        gl::GLuint vao = 0, vertices = 0, indices = 0;
        gl::GLsizei indexCount = 0;
        gl::GLenum indexType = 0;
        std::uint64_t version = 0;
        bool broken = false;  // failed validation at this version; not drawn, logged once
    };
    // Where cameras draw when multisampling: colour and depth renderbuffers of many samples.
    struct Multisampled {
        gl::GLuint framebuffer = 0, color = 0, depth = 0;
        int width = 0, height = 0, samples = 0;
    };
    struct Target {
        gl::GLuint framebuffer = 0, color = 0, depth = 0;
        int width = 0, height = 0;
        Multisampled drawn;  // drawn into, then resolved into framebuffer
    };
    // The blit owed once the camera being drawn has finished.
    struct Resolve {
        gl::GLuint from = 0, to = 0;
        PixelRect rect;
    };
    struct StreamBuffer {
        gl::GLuint id = 0;
        gl::GLsizeiptr capacity = 0;
        void Upload(const void* data, gl::GLsizeiptr size);
    };
    struct MeshInstance {
        float model[16];
        float tint[4];
    };
    struct BlobInstance {
        float center[3];
        float radius;
        float opacity;
    };
    struct ParticleInstance {
        float center[3];
        float size;
        std::uint8_t color[4];
        float rotation;
    };
    struct CameraView {
        glm::mat4 viewProjection;
        glm::vec3 position, forward, right, up;
        float tanHalfFov, aspect;
        Frustum frustum;
    };

    bool BuildPrograms();
    void CreateStaticGeometry();
    void ReleaseMeshes();
    void DeleteTarget(Target& target);
    void DeleteMultisampled(Multisampled& buffers);
    void DeleteAllMultisampled();
    void ChooseSamples();
    void StopMultisampling(const char* why);
    bool EnsureMultisampled(Multisampled& buffers, int width, int height, const char* what);
    void DrawInto(Multisampled& buffers, gl::GLuint target, PixelRect rect, const char* what);
    void ResolveDrawnPicture();
    const GpuMesh* Upload(const Mesh& mesh);
    bool BindTarget(const Camera& camera, int& width, int& height);
    bool EnsureTarget(Target& target, int width, int height, const char* what);
    gl::GLuint ScreenFramebuffer() const;
    void ClearBars();
    void DrawCamera(const Camera& camera, std::size_t index, bool clearColor);
    void DrawSky(const CameraView& view);
    void DrawMeshes(const Camera& camera, std::size_t index, const CameraView& view);
    void DrawBlobShadows(const CameraView& view);
    void DrawParticles(const Camera& camera, const CameraView& view);
    void SetLighting(const CameraView& view);
    glm::vec3 Fog() const;
    void BlendShadowsOntoTheGround();
    void BeginGroundShadows(const CameraView& view);
    void EndGroundShadows();
    void DrawOverlay(Scene& scene);
    void ReadPixels(gl::GLuint framebuffer, int x, int y, int width, int height, Picture& out);

    bool _openGlEs;
    ScreenTarget _screenTarget;
    bool _ready = false;
    IOverlayPass* _overlay = nullptr;
    bool _layoutSet = false;
    glm::ivec2 _framebufferSize{0};
    PixelRect _picture;
    Target _offscreen;
    Multisampled _screenDrawn;  // the screen cameras' multisampled buffers
    int _askedSamples = 4;
    int _sampleLimit = -1;
    int _driverSamples = 0;        // the most the driver offers
    int _samples = 0;              // in use
    bool _resolveChecked = false;  // a resolve into the window has worked
    Resolve _resolve;

    gl::Program _meshProgram, _skyProgram, _blobProgram, _dotProgram, _bitProgram, _shadowProgram;
    struct MeshUniforms {
        gl::GLint viewProjection, cameraPosition, lightDirection, lightColor, skyAmbient,
            groundAmbient, rim, fog, fogColor;
    } _meshU{};
    struct SkyUniforms {
        gl::GLint forward, right, up, top, horizon, below;
    } _skyU{};
    struct BlobUniforms {
        gl::GLint viewProjection, shadowColor;
    } _blobU{};
    struct ShadowUniforms {
        gl::GLint viewProjection, cameraPosition, fog, shadowColor;
    } _shadowU{};
    struct DotUniforms {
        gl::GLint viewProjection, cameraRight, cameraUp;
    } _dotU{};
    struct BitUniforms {
        gl::GLint viewProjection, lightDirection;
    } _bitU{};
    gl::GLuint _emptyVao = 0, _quadVertices = 0, _blobVao = 0, _dotVao = 0;
    gl::GLuint _bitVao = 0, _bitVertices = 0;
    gl::GLsizei _bitVertexCount = 0;
    StreamBuffer _meshInstances, _blobInstances, _dotInstances, _bitInstances;

    RenderList _list;
    std::unordered_map<std::uint64_t, GpuMesh> _meshes;
    std::unordered_map<const RenderTexture*, Target> _targets;
    std::vector<std::uint64_t> _released;
    struct Visible {
        const GpuMesh* gpu;
        std::uint64_t meshId;
        std::uint32_t item;
        bool mirrored;
        bool shadow;
    };
    std::vector<Visible> _visible;
    std::vector<MeshInstance> _meshStaging;
    std::vector<BlobInstance> _blobStaging;
    std::vector<ParticleInstance> _dotStaging, _bitStaging;
    std::vector<std::uint8_t> _readback;
    std::vector<std::uint8_t> _uploadStaging;
    FrameStats _stats;
};

}  // namespace engine
