// Camera projection maths, shared by the renderer and by taps and drags.
#include "engine/render/Camera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/render/RenderTexture.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace engine {

glm::vec2 Camera::PixelSize() const {
    if (targetTexture) return {targetTexture->Width(), targetTexture->Height()};
    return {Screen::Width(), Screen::Height()};
}

float Camera::Aspect() const {
    const glm::vec2 size = PixelSize();
    // A target of zero height would divide by zero, so it counts as square.
    return size.y > 0.0f ? size.x / size.y : 1.0f;
}

glm::mat4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    // The pose leaves the transform's scale out, so a scaled camera object does not stretch what
    // it sees.
    const glm::mat4 pose =
        glm::translate(glm::mat4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation());
    // Our camera looks along +z; the renderer's clip space expects the eye to look along -z.
    return glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * glm::inverse(pose);
}

glm::mat4 Camera::ProjectionMatrix() const {
    return glm::perspective(glm::radians(fieldOfView), Aspect(), nearClipPlane, farClipPlane);
}

glm::vec3 Camera::ScreenToWorldPoint(glm::vec3 screenPoint) const {
    const glm::vec2 size = PixelSize();
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    // Pixels from 0 to the width become -1 to 1, so on a screen 800 wide x = 600 gives 0.5. Y
    // needs no flip, since it also counts upward from the bottom.
    const float ndcX = 2.0f * screenPoint.x / size.x - 1.0f;
    const float ndcY = 2.0f * screenPoint.y / size.y - 1.0f;
    const float depthAlongView = screenPoint.z;
    // At depth d the view reaches d * tanHalf above its axis: with 60 degrees and d = 10 the top
    // edge lies 5.77 up. Width follows from the aspect.
    const glm::vec3 local(ndcX * tanHalf * Aspect() * depthAlongView,
                          ndcY * tanHalf * depthAlongView, depthAlongView);
    const Transform& t = GetTransform();
    return t.Position() + t.Rotation() * local;
}

Ray Camera::ScreenPointToRay(glm::vec2 screenPoint) const {
    const glm::vec3 nearPoint = ScreenToWorldPoint({screenPoint, nearClipPlane});
    // One unit deeper is enough, since only the direction between the two points is kept.
    const glm::vec3 farPoint = ScreenToWorldPoint({screenPoint, nearClipPlane + 1.0f});
    return {nearPoint, glm::normalize(farPoint - nearPoint)};
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 worldPoint) const {
    const Transform& t = GetTransform();
    // Undoes ScreenToWorldPoint step by step, again without the transform's scale.
    const glm::vec3 local = glm::inverse(t.Rotation()) * (worldPoint - t.Position());
    const glm::vec2 size = PixelSize();
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    // A point level with the eye has no projection, so it reads as the screen's centre at depth 0.
    // Points behind keep a negative z and come out mirrored, so check z before using x and y.
    if (std::abs(local.z) < 1e-6f) return {size * 0.5f, 0.0f};
    const float ndcX = local.x / (local.z * tanHalf * Aspect());
    const float ndcY = local.y / (local.z * tanHalf);
    return {(ndcX + 1.0f) * 0.5f * size.x, (ndcY + 1.0f) * 0.5f * size.y, local.z};
}

Camera::~Camera() {
    // Main reads the cached pointer before it searches, so a destroyed camera must not stay in it.
    if (_main == this) _main = nullptr;
}

Camera* Camera::Main() {
    if (_main && _main->IsActiveAndEnabled() && !_main->targetTexture) return _main;
    const Scene* scene = Scene::Current();
    if (!scene) return nullptr;
    std::vector<Camera*> cameras;
    scene->FindObjectsOfType<Camera>(cameras);
    Camera* best = nullptr;
    // The strict comparison keeps the first camera found when two share the lowest depth.
    for (Camera* camera : cameras)
        if (camera->IsActiveAndEnabled() && !camera->targetTexture &&
            (!best || camera->depth < best->depth))
            best = camera;
    _main = best;
    return best;
}

}  // namespace engine
