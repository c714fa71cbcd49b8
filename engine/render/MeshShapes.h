// Low-poly shapes the towns and neighbours are built from, each centred on the origin with y up,
// smooth normals (boxes: flat faces) and one colour; combine them with Mesh::Append and Pose.
#pragma once

#include "engine/render/Mesh.h"

#include <glm/glm.hpp>

namespace engine {

// Translate, then rotate (Euler degrees, the scene's convention), then scale.
glm::mat4 Pose(const glm::vec3& position, const glm::vec3& eulerDegrees = glm::vec3(0.0f),
               const glm::vec3& scale = glm::vec3(1.0f));

namespace Shapes {

// 12 triangles.
Mesh Box(const glm::vec3& size, const glm::vec4& color = glm::vec4(1.0f));
// A box whose edges and corners are rounded by radius, in `segments` steps per quarter turn.
// 12 (2·segments + 1)² triangles (fewer when the radius eats a whole side).
Mesh RoundedBox(const glm::vec3& size, float radius, int segments = 2,
                const glm::vec4& color = glm::vec4(1.0f));
// Upright, caps included. 4·segments triangles.
Mesh Cylinder(float radius, float height, int segments = 12,
              const glm::vec4& color = glm::vec4(1.0f));
// Upright, apex up, base included. 2·segments triangles.
Mesh Cone(float radius, float height, int segments = 12, const glm::vec4& color = glm::vec4(1.0f));
// Latitude-longitude sphere. 2·segments·(rings − 1) triangles.
Mesh Sphere(float radius, int segments = 12, int rings = 8,
            const glm::vec4& color = glm::vec4(1.0f));
// Upright pill of total height `height`; `rings` latitude steps per half dome.
// 4·segments·rings triangles (2·segments fewer when it is as short as it is wide: a ball).
Mesh Capsule(float radius, float height, int segments = 12, int rings = 4,
             const glm::vec4& color = glm::vec4(1.0f));
// Flat ground facing up, width along x and depth along z. 2·subdivisions² triangles.
Mesh Plane(float width, float depth, int subdivisions = 1,
           const glm::vec4& color = glm::vec4(1.0f));
// A ring lying flat (fountain rims, wheels). 2·segments·sides triangles.
Mesh Torus(float majorRadius, float minorRadius, int segments = 16, int sides = 8,
           const glm::vec4& color = glm::vec4(1.0f));

}  // namespace Shapes
}  // namespace engine
