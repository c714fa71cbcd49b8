// The per-frame walk over the scene that finds what to draw.
#include "engine/render/RenderList.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/LodGroup.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Skybox.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace engine {
namespace {

// Collect empties the previous lists, then walks the scene in two passes over one stack. The first
// pass gathers drawables, cameras, a sky, a light and the LOD groups, and sets aside the children
// that belong to a group's levels. These must wait because choosing levels needs the cameras,
// which can sit anywhere in the scene. ChooseLevels then fills a table by camera and group, and
// the second pass walks the levels that at least one camera picked. Shows and Coarse read the same
// table, with cameras counted in their sorted order.
glm::mat4 LocalMatrix(const Transform& t) {
    return glm::translate(glm::mat4(1.0f), t.LocalPosition()) * glm::mat4_cast(t.LocalRotation()) *
           glm::scale(glm::mat4(1.0f), t.LocalScale());
}

// Column lengths are the axis scales; comparing their squares leaves a single root. A scale of (1,
// 2, 3) gives 3.
float LargestAxisScale(const glm::mat4& m) {
    const float x = glm::dot(glm::vec3(m[0]), glm::vec3(m[0]));
    const float y = glm::dot(glm::vec3(m[1]), glm::vec3(m[1]));
    const float z = glm::dot(glm::vec3(m[2]), glm::vec3(m[2]));
    return std::sqrt(std::max({x, y, z}));
}

}  // namespace

RenderList::RenderList() {
    _stack.reserve(256);
    _cameras.reserve(8);
    _cameraOrder.reserve(8);
    _items.reserve(1024);
    _particles.reserve(32);
    _deferred.reserve(256);
    _groups.reserve(256);
    _levels.reserve(1024);
}

void RenderList::Collect(const Scene& scene) {
    _stack.clear();
    _deferred.clear();
    _groups.clear();
    _levels.clear();
    _cameraOrder.clear();
    _cameras.clear();
    _items.clear();
    _particles.clear();
    _sky = nullptr;
    _light = nullptr;
    const auto& roots = scene.Roots();
    // Pushed last to first, so the stack hands the roots back in scene order; -1 means outside any
    // LOD group.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)
        _stack.push_back({*it, glm::mat4(1.0f), -1, 0});
    Walk();
    // std::sort is not stable, so cameras of equal depth are told apart by the order they were
    // found in.
    std::sort(_cameraOrder.begin(), _cameraOrder.end(), [](const auto& a, const auto& b) {
        return a.second->depth != b.second->depth ? a.second->depth < b.second->depth
                                                  : a.first < b.first;
    });
    for (const auto& entry : _cameraOrder) _cameras.push_back(entry.second);
    ChooseLevels();
    for (const Visit& level : _deferred) {
        // One camera is enough to have a level walked; Shows filters it for the others. Mask 6
        // covers levels 1 and 2: at level 2, (6 >> 2) & 1 is 1.
        bool drawn = false;
        for (std::size_t c = 0; c < _cameras.size() && !drawn; ++c)
            drawn = (level.lodLevels >> Level(c, level.lodGroup)) & 1u;
        if (drawn) _stack.push_back(level);
    }
    // A level's own children are walked whole: groups do not nest.
    _deferred.clear();
    Walk();
}

void RenderList::Walk() {
    while (!_stack.empty()) {
        const Visit visit = _stack.back();
        _stack.pop_back();
        const GameObject& object = visit.transform->GetGameObject();
        // Children are pushed further down, so skipping here drops the whole subtree.
        if (!object.ActiveInHierarchy() || object.IsDestroyed()) continue;
        const glm::mat4 model = visit.parent * LocalMatrix(*visit.transform);
        const int group = CollectObject(*visit.transform, model, visit);
        for (std::size_t i = visit.transform->ChildCount(); i-- > 0;) {
            const Transform& child = visit.transform->GetChild(i);
            // Only a group found on this very object claims children; the rest inherit the group
            // and mask of the visit, which keeps everything under a level tied to it.
            const std::uint32_t levels = group >= 0 ? _groups[group].group->LevelMaskOf(child) : 0;
            if (levels != 0)
                _deferred.push_back({&child, model, group, levels});
            else
                _stack.push_back({&child, model, visit.lodGroup, visit.lodLevels});
        }
    }
}

void RenderList::ChooseLevels() {
    // One row per camera: with 3 groups, camera 1 and group 2 use entry 1 · 3 + 2 = 5.
    _levels.assign(_cameras.size() * _groups.size(), 0);
    bool screenSeen = false;
    for (std::size_t c = 0; c < _cameras.size(); ++c) {
        const Camera& camera = *_cameras[c];
        // The first camera that draws to the screen keeps the groups' margins.
        const bool screen = !camera.targetTexture && !screenSeen;
        screenSeen = screenSeen || screen;
        const glm::vec3 eye = camera.GetTransform().Position();
        for (std::size_t g = 0; g < _groups.size(); ++g) {
            const Group& group = _groups[g];
            const LodGroup& lod = *group.group;
            const float share =
                lod.ScreenShare(glm::distance(eye, group.position), camera.fieldOfView);
            // Other cameras pass -1 and store nothing back, so they do not disturb the remembered
            // screen level.
            const int level = LodGroup::SelectLevel(share, screen ? lod.ScreenLevel() : -1,
                                                    lod.switchShares, lod.hysteresis);
            if (screen) lod.SetScreenLevel(level);
            _levels[c * _groups.size() + g] = static_cast<std::int8_t>(level);
        }
    }
}

int RenderList::Level(std::size_t camera, int group) const {
    return _levels[camera * _groups.size() + static_cast<std::size_t>(group)];
}

bool RenderList::Shows(std::size_t camera, const RenderItem& item) const {
    return item.lodGroup < 0 || ((item.lodLevels >> Level(camera, item.lodGroup)) & 1u);
}

bool RenderList::Coarse(std::size_t camera, const RenderItem& item) const {
    return item.lodGroup >= 0 && Level(camera, item.lodGroup) > 0;
}

// Returns the index of the group this object starts, or -1, which tells Walk whether to ask for
// child masks.
int RenderList::CollectObject(const Transform& t, const glm::mat4& model, const Visit& visit) {
    const GameObject& object = t.GetGameObject();
    int group = -1;
    for (const auto& component : object.Components()) {
        // A disabled LodGroup starts no group either, so its level children are walked like
        // ordinary ones.
        if (!component->Enabled()) continue;
        Component* c = component.get();
        if (auto* renderer = dynamic_cast<MeshRenderer*>(c)) {
            const Mesh* mesh = renderer->mesh.get();
            if (!mesh || mesh->Empty()) continue;
            const Bounds& bounds = mesh->LocalBounds();
            RenderItem item;
            item.renderer = renderer;
            item.mesh = mesh;
            item.model = model;
            item.center = glm::vec3(model * glm::vec4(bounds.Center(), 1.0f));
            // Half the box diagonal, scaled: a size of (2, 2, 1) has diagonal 3, so at scale 2 the
            // radius is 3.
            item.radius = glm::length(bounds.Size()) * 0.5f * LargestAxisScale(model);
            item.layer = object.Layer();
            // Mirroring an odd number of axes flips the triangle winding: scale (-1, 1, 1) has
            // determinant -1, while (-1, -1, 1) is only a half turn.
            item.mirrored = glm::determinant(glm::mat3(model)) < 0.0f;
            item.lodGroup = visit.lodGroup;
            item.lodLevels = visit.lodLevels;
            _items.push_back(item);
        } else if (auto* system = dynamic_cast<ParticleSystem*>(c)) {
            if (system->ParticleCount() > 0) _particles.push_back({system, model, object.Layer()});
        } else if (auto* camera = dynamic_cast<Camera*>(c)) {
            _cameraOrder.emplace_back(static_cast<int>(_cameraOrder.size()), camera);
        } else if (auto* sky = dynamic_cast<Skybox*>(c)) {
            if (!_sky) _sky = sky;
        } else if (auto* light = dynamic_cast<DirectionalLight*>(c)) {
            if (!_light) _light = light;
        } else if (auto* lod = dynamic_cast<LodGroup*>(c)) {
            // The first usable group on an object wins, and one inside another group's level is
            // ignored, so an item carries at most one group.
            if (group < 0 && visit.lodGroup < 0 && !lod->levels.empty()) {
                group = static_cast<int>(_groups.size());
                _groups.push_back({lod, glm::vec3(model[3])});
            }
        }
    }
    return group;
}

}  // namespace engine
