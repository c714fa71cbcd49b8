// A live scene whose frame loop steps a navigation service, with the pieces of a town: a flat
// ground, props that carve and neighbours that walk. Randomness is seeded per test.
#pragma once

#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavigationService.h"
#include "engine/nav/NavigationSurface.h"
#include "engine/time/Random.h"
#include "tests/support/SceneFixture.h"
#include "tests/support/WarningLog.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace engine::test {

class NavScene : public SceneFixture {
protected:
    // The towns are squares of this side centred on their root.
    static constexpr float GroundSide = 40.0f;

    NavScene() : random(20240611) {
        Random::SetSource(&random);
        NavigationService::SetCurrent(&navigation);
        loop.AddService(&navigation);
        scene.Awaken();
    }
    ~NavScene() override {
        loop.RemoveService(&navigation);
        NavigationService::SetCurrent(nullptr);
        Random::SetSource(nullptr);
    }

    // A town root whose surface is a flat ground with its top at groundY.
    NavigationSurface& MakeTown(std::string name, float groundY = 0.0f, float side = GroundSide) {
        GameObject& root = scene.CreateObject(std::move(name));
        auto& surface = root.AddComponent<NavigationSurface>();
        surface.AddWalkableBox({0.0f, groundY - 0.25f, 0.0f}, {side, 0.5f, side});
        EXPECT_TRUE(surface.Build());
        return surface;
    }

    // A box prop standing on the ground of its parent, turned by yaw degrees.
    NavMeshObstacle& MakeProp(Transform* parent, const glm::vec3& groundPoint,
                              const glm::vec3& size, bool carving = true, float yaw = 0.0f) {
        GameObject& prop = scene.CreateObject("prop", parent);
        prop.GetTransform().SetPosition(groundPoint);
        prop.GetTransform().SetEulerAngles({0.0f, yaw, 0.0f});
        auto& obstacle = prop.AddComponent<NavMeshObstacle>();
        obstacle.center = {0.0f, size.y * 0.5f, 0.0f};
        obstacle.size = size;
        obstacle.SetCarving(carving);
        return obstacle;
    }

    NavMeshAgent& MakeAgent(Transform* parent, const glm::vec3& position,
                            const std::string& name = "neighbour") {
        GameObject& object = scene.CreateObject(name, parent);
        object.GetTransform().SetPosition(position);
        auto& agent = object.AddComponent<NavMeshAgent>();
        EXPECT_TRUE(agent.Warp(position));
        return agent;
    }

    // Runs frames until every carve asked for is in the surface.
    bool Settle(const NavigationSurface& surface, int maxFrames = 600) {
        for (int i = 0; i < maxFrames && !surface.IsUpToDate(); ++i) Frames(1);
        return surface.IsUpToDate();
    }

    static bool Walkable(const glm::vec3& point, float within = 0.2f) {
        NavHit hit;
        return NavMesh::SamplePosition(point, within, hit);
    }

    static float Across(const glm::vec3& a, const glm::vec3& b) {
        return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
    }

    RandomSource random;
    NavigationService navigation;
};

}  // namespace engine::test
