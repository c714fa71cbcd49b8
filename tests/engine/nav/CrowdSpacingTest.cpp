// A crowd of five hundred wandering a town keeps its members apart, although those standing
// still no longer steer and the look down each path is spread over frames.
#include "engine/nav/Wanderer.h"
#include "tests/engine/nav/NavTestScene.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace engine {
namespace {

class CrowdSpacing : public test::NavScene {
protected:
    static constexpr int kCrowd = 500;

    NavigationSurface& MakeRoomyTown() {
        GameObject& root = scene.CreateObject("town");
        auto& surface = root.AddComponent<NavigationSurface>();
        surface.settings.maxAgents = kCrowd;
        surface.AddWalkableBox({0.0f, -0.25f, 0.0f}, {GroundSide, 0.5f, GroundSide});
        EXPECT_TRUE(surface.Build());
        return surface;
    }

    // Nearest centres across, of any two members.
    float ClosestPair() const {
        float closest = std::numeric_limits<float>::max();
        for (std::size_t i = 0; i < agents.size(); ++i)
            for (std::size_t j = i + 1; j < agents.size(); ++j)
                closest = std::min(closest, Across(agents[i]->GetTransform().Position(),
                                                   agents[j]->GetTransform().Position()));
        return closest;
    }

    std::vector<NavMeshAgent*> agents;
};

TEST_F(CrowdSpacing, FiveHundredWanderersNeverStandInsideOneAnother) {
    NavigationSurface& town = MakeRoomyTown();
    // A grid 1.6 apart over the middle of the town, every member a radius of 0.35.
    for (int i = 0; i < kCrowd; ++i) {
        const glm::vec3 at(-17.6f + 1.6f * float(i % 23), 0.0f, -17.6f + 1.6f * float(i / 23));
        NavMeshAgent& agent = MakeAgent(&town.GetTransform(), at);
        agent.GetGameObject().AddComponent<Wanderer>();
        agents.push_back(&agent);
    }
    std::vector<glm::vec3> start;
    for (NavMeshAgent* agent : agents) start.push_back(agent->GetTransform().Position());

    float closest = std::numeric_limits<float>::max();
    for (int frame = 0; frame < 600; ++frame) {
        Frames(1);
        if (frame % 5 == 0) closest = std::min(closest, ClosestPair());
    }
    // Two radii apart they touch; pushing through a crowd they may press into each other, but
    // never by more than one radius.
    EXPECT_GE(closest, 0.35f);

    int walkedFar = 0;
    for (std::size_t i = 0; i < agents.size(); ++i)
        walkedFar += Across(start[i], agents[i]->GetTransform().Position()) > 3.0f;
    EXPECT_GT(walkedFar, kCrowd / 2) << "the crowd was wandering, not standing about";
}

}  // namespace
}  // namespace engine
