// The cloud layer: one drawn object, never over the town, and always some of it in the game
// camera's view however far the game has turned it.
#include "game/scene/CloudBuilder.h"

#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"

#include <gtest/gtest.h>

namespace game {
namespace {

TEST(CloudBuilder, OneObjectOneMeshOnTheDefaultLayer) {
    engine::Scene scene;
    engine::GameObject& clouds = BuildClouds(scene);
    EXPECT_EQ(clouds.Name(), "Clouds");
    EXPECT_EQ(clouds.Layer(), engine::Layers::Default);
    EXPECT_EQ(clouds.GetTransform().ChildCount(), 0u);
    auto* renderer = clouds.GetComponent<engine::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    ASSERT_TRUE(renderer->mesh);
    EXPECT_EQ(renderer->mesh->Validate(), "");
    EXPECT_GT(renderer->mesh->TriangleCount(), 1000u);
    EXPECT_LT(renderer->mesh->TriangleCount(), 12000u);
}

TEST(CloudBuilder, PuffsKeepClearOfTheTownAndBelowTheCamera) {
    engine::Scene scene;
    // The mesh is reached through the scene's object, so the scene has to outlive this reference.
    const engine::Mesh& mesh = *BuildClouds(scene).GetComponent<engine::MeshRenderer>()->mesh;
    for (const glm::vec3& p : mesh.positions) {
        // Distance from the middle of the town on the ground plane, height left out: (20, 5, 10)
        // is 22.4 away and passes. Turning the layer about the vertical axis keeps this distance,
        // so checking one position covers the others.
        ASSERT_GT(glm::length(glm::vec2(p.x, p.z)), 22.0f) << p.x << ", " << p.z;
        ASSERT_LT(p.y, 20.0f);
    }
}

TEST(CloudBuilder, SomeCloudIsInViewAtEveryTurn) {
    // The view test below counts points within 540 by 960, so the two must agree.
    engine::Screen::SetSize(540, 960);
    engine::Scene scene;
    engine::GameObject& eye = scene.CreateObject("Camera");
    auto& camera = eye.AddComponent<engine::Camera>();
    camera.fieldOfView = 45.0f;
    eye.GetTransform().SetPosition({0, 25, -35});
    eye.GetTransform().LookAt({0, 0, 0});
    engine::GameObject& clouds = BuildClouds(scene);
    const engine::Mesh& mesh = *clouds.GetComponent<engine::MeshRenderer>()->mesh;
    // Twenty-four turns, from 0 to 345 degrees.
    for (float turn = 0.0f; turn < 360.0f; turn += 15.0f) {
        clouds.GetTransform().SetEulerAngles({0, turn, 0});
        const glm::mat4 world = clouds.GetTransform().LocalToWorldMatrix();
        int seen = 0;
        for (const glm::vec3& p : mesh.positions) {
            // The depth test comes first because a point behind the camera can still project to
            // coordinates within the screen. A single vertex in view is enough for a turn to pass.
            const glm::vec3 s = camera.WorldToScreenPoint(glm::vec3(world * glm::vec4(p, 1.0f)));
            if (s.z > 0.0f && s.x >= 0.0f && s.x <= 540.0f && s.y >= 0.0f && s.y <= 960.0f) ++seen;
        }
        EXPECT_GT(seen, 0) << "turned " << turn;
    }
}

}  // namespace
}  // namespace game
