// The OpenGL 3D renderer: every camera in depth order, each into the screen or its render
// texture, drawing the sky, the meshes (instanced per mesh), blob shadows and particles, then
// the overlay pass. Meshes are uploaded once and kept until they change or go away.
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
    struct Target {
        gl::GLuint framebuffer = 0, color = 0, depth = 0;
        int width = 0, height = 0;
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

    gl::Program _meshProgram, _skyProgram, _blobProgram, _dotProgram, _bitProgram;
    struct MeshUniforms {
        gl::GLint viewProjection, cameraPosition, lightDirection, lightColor, skyAmbient,
            groundAmbient, rim, fog, fogColor;
    } _meshU{};
    struct SkyUniforms {
        gl::GLint forward, right, up, top, horizon;
    } _skyU{};
    struct BlobUniforms {
        gl::GLint viewProjection, shadowColor;
    } _blobU{};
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
