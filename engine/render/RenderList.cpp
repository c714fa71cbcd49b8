// The per-frame walk over the scene that finds what to draw.
#include "engine/render/RenderList.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Skybox.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace engine {
namespace {

glm::mat4 LocalMatrix(const Transform& t) {
    return glm::translate(glm::mat4(1.0f), t.LocalPosition()) * glm::mat4_cast(t.LocalRotation()) *
           glm::scale(glm::mat4(1.0f), t.LocalScale());
}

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
}

void RenderList::Collect(const Scene& scene) {
    _stack.clear();
    _cameraOrder.clear();
    _cameras.clear();
    _items.clear();
    _particles.clear();
    _sky = nullptr;
    _light = nullptr;
    const auto& roots = scene.Roots();
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)
        _stack.push_back({*it, glm::mat4(1.0f)});
    while (!_stack.empty()) {
        const Visit visit = _stack.back();
        _stack.pop_back();
        const GameObject& object = visit.transform->GetGameObject();
        if (!object.ActiveInHierarchy() || object.IsDestroyed()) continue;
        const glm::mat4 model = visit.parent * LocalMatrix(*visit.transform);
        CollectObject(*visit.transform, model);
        for (std::size_t i = visit.transform->ChildCount(); i-- > 0;)
            _stack.push_back({&visit.transform->GetChild(i), model});
    }
    std::sort(_cameraOrder.begin(), _cameraOrder.end(), [](const auto& a, const auto& b) {
        return a.second->depth != b.second->depth ? a.second->depth < b.second->depth
                                                  : a.first < b.first;
    });
    for (const auto& entry : _cameraOrder) _cameras.push_back(entry.second);
}

void RenderList::CollectObject(const Transform& t, const glm::mat4& model) {
    const GameObject& object = t.GetGameObject();
    for (const auto& component : object.Components()) {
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
            item.radius = glm::length(bounds.Size()) * 0.5f * LargestAxisScale(model);
            item.layer = object.Layer();
            item.mirrored = glm::determinant(glm::mat3(model)) < 0.0f;
            _items.push_back(item);
        } else if (auto* system = dynamic_cast<ParticleSystem*>(c)) {
            if (system->ParticleCount() > 0) _particles.push_back({system, model, object.Layer()});
        } else if (auto* camera = dynamic_cast<Camera*>(c)) {
            _cameraOrder.emplace_back(static_cast<int>(_cameraOrder.size()), camera);
        } else if (auto* sky = dynamic_cast<Skybox*>(c)) {
            if (!_sky) _sky = sky;
        } else if (auto* light = dynamic_cast<DirectionalLight*>(c)) {
            if (!_light) _light = light;
        }
    }
}

}  // namespace engine
