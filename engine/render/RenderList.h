// One frame's drawing work gathered from the scene in a single walk: the cameras in drawing
// order, every mesh to draw with its world matrix and bounding ball, the particle systems, the
// sky and the light. Shared by every camera of the frame; reuses its storage from frame to frame.
#pragma once

#include <glm/glm.hpp>

#include <vector>

namespace engine {

class Camera;
class DirectionalLight;
class Mesh;
class MeshRenderer;
class ParticleSystem;
class Scene;
class Skybox;
class Transform;

struct RenderItem {
    const MeshRenderer* renderer = nullptr;
    const Mesh* mesh = nullptr;
    glm::mat4 model{1.0f};
    glm::vec3 center{0.0f};  // world bounding ball
    float radius = 0.0f;
    int layer = 0;
    bool mirrored = false;  // the matrix flips handedness: triangles wind the other way
};

struct ParticleItem {
    const ParticleSystem* system = nullptr;
    glm::mat4 model{1.0f};  // for systems that simulate in their object's space
    int layer = 0;
};

class RenderList {
public:
    RenderList();

    void Collect(const Scene& scene);

    // Active, enabled cameras by increasing depth; equal depths keep scene order.
    const std::vector<Camera*>& Cameras() const { return _cameras; }
    const std::vector<RenderItem>& Items() const { return _items; }
    const std::vector<ParticleItem>& Particles() const { return _particles; }
    // The first active sky and light in scene order, or null.
    const Skybox* Sky() const { return _sky; }
    const DirectionalLight* Light() const { return _light; }

private:
    struct Visit {
        const Transform* transform;
        glm::mat4 parent;
    };
    void CollectObject(const Transform& t, const glm::mat4& model);

    std::vector<Visit> _stack;
    std::vector<Camera*> _cameras;
    std::vector<std::pair<int, Camera*>> _cameraOrder;
    std::vector<RenderItem> _items;
    std::vector<ParticleItem> _particles;
    const Skybox* _sky = nullptr;
    const DirectionalLight* _light = nullptr;
};

}  // namespace engine
