// A perspective camera: what it sees (layers), how wide (vertical field of view), and the
// conversions between screen points and the world that taps and drags rely on.
// Camera space: x right, y up, z forward (the transform's forward). Screen points are pixels
// with the origin at the bottom left.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Layers.h"

#include <glm/glm.hpp>

namespace engine {

class RenderTexture;

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Cloneable<Camera> {
public:
    float fieldOfView = 60.0f;  // vertical, in degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    LayerMask cullingMask = Layers::Everything & ~Layers::MaskOf(Layers::Hide);
    glm::vec4 backgroundColor{0.49f, 0.78f, 0.95f, 1.0f};
    bool clearSky = true;  // draw the sky behind, or only clear the colour
    int depth = 0;         // cameras draw in increasing depth; the main camera has the lowest
    // Draw into this texture instead of the screen (an interface image shows it).
    RenderTexture* targetTexture = nullptr;

    float FieldOfView() const { return fieldOfView; }
    void SetFieldOfView(float degrees) { fieldOfView = degrees; }

    // Size in pixels of what this camera draws into: the screen or its target texture.
    glm::vec2 PixelSize() const;
    float Aspect() const;

    // World → camera space, camera space mapped to the usual view convention of the renderer
    // (forward to -z), and the projection for the renderer.
    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix() const;

    // A ray from the near plane through the screen point.
    Ray ScreenPointToRay(glm::vec2 screenPoint) const;
    // The world point at screenPoint.z units in front of the camera along its view axis.
    glm::vec3 ScreenToWorldPoint(glm::vec3 screenPoint) const;
    // Screen x, y of a world point and its distance in front of the camera along the view axis.
    glm::vec3 WorldToScreenPoint(glm::vec3 worldPoint) const;

    bool Draws(int layer) const { return (cullingMask & Layers::MaskOf(layer)) != 0; }

    // The camera the game calls its main one: the active screen camera of lowest depth.
    // Cached; searched again when the cached one is switched off or destroyed.
    static Camera* Main();

    Camera() = default;
    Camera(const Camera& other) = default;
    ~Camera() override;

private:
    static inline Camera* _main = nullptr;
};

}  // namespace engine
