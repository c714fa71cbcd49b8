// One frame's drawing work gathered from the scene in a single walk: the cameras in drawing
// order, every mesh to draw with its world matrix and bounding ball, the particle systems, the
// sky and the light. Shared by every camera of the frame; reuses its storage from frame to frame.
// Objects with a LodGroup have their levels chosen per camera once the cameras are known; only
// the children of levels some camera draws are walked.
#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace engine {

class Camera;
class DirectionalLight;
class LodGroup;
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
    bool mirrored = false;        // the matrix flips handedness: triangles wind the other way
    int lodGroup = -1;            // the level-of-detail group it belongs to, or -1
    std::uint32_t lodLevels = 0;  // the levels of that group it is drawn at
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
    // Whether the camera (by its place in Cameras) draws the item at the level it chose, and
    // whether at a level past the first (its renderer's coarse mesh, if any).
    bool Shows(std::size_t camera, const RenderItem& item) const;
    bool Coarse(std::size_t camera, const RenderItem& item) const;

private:
    struct Visit {
        const Transform* transform;
        glm::mat4 parent;
        int lodGroup;
        std::uint32_t lodLevels;
    };
    struct Group {
        const LodGroup* group;
        glm::vec3 position;
    };
    void Walk();
    // The group's index when the object has an enabled one with levels, else -1.
    int CollectObject(const Transform& t, const glm::mat4& model, const Visit& visit);
    void ChooseLevels();
    int Level(std::size_t camera, int group) const;

    std::vector<Visit> _deferred;  // level children, walked once the levels are chosen
    std::vector<Group> _groups;
    std::vector<std::int8_t> _levels;  // per camera, per group

    std::vector<Visit> _stack;
    std::vector<Camera*> _cameras;
    std::vector<std::pair<int, Camera*>> _cameraOrder;
    std::vector<RenderItem> _items;
    std::vector<ParticleItem> _particles;
    const Skybox* _sky = nullptr;
    const DirectionalLight* _light = nullptr;
};

}  // namespace engine
