// Clouds from clustered faceted balls: white on top, a faint lilac underneath, flattened so they
// read as soft puffs rather than snowballs.
#include "game/scene/CloudBuilder.h"

#include "game/scene/Palette.h"

#include "engine/core/Layers.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshShapes.h"
#include "engine/time/Random.h"

#include <glm/gtc/constants.hpp>

#include <cmath>
#include <memory>

namespace game {
namespace {

using engine::Mesh;

// A cloud of a few puffs round its centre, shaded from the lilac belly to the white top.
void AddCloud(Mesh& clouds, const glm::vec3& center, float size, engine::RandomSource& random) {
    static const glm::vec4 kBelly = palette::Rgb(226, 226, 250);
    Mesh cloud;
    const int puffs = random.Range(3, 6);
    for (int i = 0; i < puffs; ++i) {
        const float along = (float(i) - float(puffs - 1) * 0.5f) * size * 0.55f;
        const float radius = size * random.Range(0.45f, 0.7f) * (i == puffs / 2 ? 1.25f : 1.0f);
        const glm::vec3 at(along, random.Range(0.0f, 0.25f) * size,
                           random.Range(-0.25f, 0.25f) * size);
        cloud.Append(engine::Shapes::Sphere(radius, 7, 5, palette::kCloud),
                     engine::Pose(at, glm::vec3(0.0f), {1.0f, 0.62f, 0.9f}));
    }
    const float bottom = cloud.ComputeBounds().min.y, top = cloud.ComputeBounds().max.y;
    for (std::size_t v = 0; v < cloud.positions.size(); ++v) {
        const float height = (cloud.positions[v].y - bottom) / std::max(top - bottom, 1e-3f);
        cloud.colors[v] = glm::mix(kBelly, palette::kCloud, glm::clamp(height * 1.6f, 0.0f, 1.0f));
    }
    cloud.MakeFlatShaded();
    const float yaw = random.Range(0.0f, 360.0f);
    clouds.Append(cloud, engine::Pose(center, {0.0f, yaw, 0.0f}));
}

void AddRing(Mesh& clouds, int count, float radiusMin, float radiusMax, float yMin, float yMax,
             float sizeMin, float sizeMax, engine::RandomSource& random) {
    for (int i = 0; i < count; ++i) {
        // Spread evenly round the ring, jittered, so no side of the view is left bare.
        const float angle =
            glm::two_pi<float>() * (float(i) + random.Range(0.0f, 0.7f)) / float(count);
        const float radius = random.Range(radiusMin, radiusMax);
        const glm::vec3 at(std::cos(angle) * radius, random.Range(yMin, yMax),
                           std::sin(angle) * radius);
        AddCloud(clouds, at, random.Range(sizeMin, sizeMax), random);
    }
}

}  // namespace

engine::GameObject& BuildClouds(engine::Scene& scene, engine::Transform* parent,
                                const CloudLayout& layout) {
    engine::RandomSource random(layout.seed);
    Mesh clouds;
    AddRing(clouds, layout.highClouds, layout.highRadiusMin, layout.highRadiusMax, layout.highYMin,
            layout.highYMax, 4.0f, 7.0f, random);
    AddRing(clouds, layout.lowClouds, layout.lowRadiusMin, layout.lowRadiusMax, layout.lowYMin,
            layout.lowYMax, 3.5f, 6.0f, random);
    engine::GameObject& object = scene.CreateObject("Clouds", parent);
    object.SetLayer(engine::Layers::Default);
    object.AddComponent<engine::MeshRenderer>(std::make_shared<const Mesh>(std::move(clouds)));
    return object;
}

}  // namespace game
