// Cost of navigation in a full town: the per-frame crowd step with eighty wandering neighbours
// among ten carved props, the carving of a level's props, and building a town's surface.
#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavigationService.h"
#include "engine/nav/NavigationSurface.h"
#include "engine/nav/Wanderer.h"
#include "engine/time/Random.h"
#include "engine/time/Time.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr float FrameDelta = 1.0f / 60.0f;
constexpr int PropCount = 10;
constexpr int NeighbourCount = 80;

// A live scene with one 40 × 40 town, current for as long as it lives.
class BenchTown {
public:
    BenchTown() : random(7) {
        engine::Time::Reset();
        engine::Random::SetSource(&random);
        engine::Scene::SetCurrent(&scene);
        engine::NavigationService::SetCurrent(&navigation);
        scene.Awaken();
        root = &scene.CreateObject("town");
        surface = &root->AddComponent<engine::NavigationSurface>();
        surface->AddWalkableBox({0.0f, -0.25f, 0.0f}, {40.0f, 0.5f, 40.0f});
        surface->Build();
    }
    ~BenchTown() {
        engine::NavigationService::SetCurrent(nullptr);
        engine::Scene::SetCurrent(nullptr);
        engine::Random::SetSource(nullptr);
        engine::Time::Reset();
    }

    // Houses and fountains in a ring round the square, as a town at its last level has them.
    void AddProps(bool carving) {
        for (int i = 0; i < PropCount; ++i) {
            const float angle = 6.2831853f * static_cast<float>(i) / PropCount;
            engine::GameObject& prop = scene.CreateObject("prop", &root->GetTransform());
            prop.GetTransform().SetPosition(
                {11.0f * std::sin(angle), 0.0f, 11.0f * std::cos(angle)});
            prop.GetTransform().SetEulerAngles({0.0f, 20.0f * static_cast<float>(i), 0.0f});
            auto& obstacle = prop.AddComponent<engine::NavMeshObstacle>();
            if (i % 3 == 2) {
                obstacle.shape = engine::NavObstacleShape::Cylinder;
                obstacle.radius = 1.2f;
                obstacle.height = 1.0f;
                obstacle.center = {0.0f, 0.5f, 0.0f};
            } else {
                obstacle.size = {3.0f, 2.5f, 2.5f};
                obstacle.center = {0.0f, 1.25f, 0.0f};
            }
            obstacle.SetCarving(carving);
            obstacles.push_back(&obstacle);
        }
    }

    void AddNeighbours() {
        for (int i = 0; i < NeighbourCount; ++i) {
            glm::vec3 at;
            engine::NavMesh::RandomPoint(at);
            engine::GameObject& person = scene.CreateObject("neighbour", &root->GetTransform());
            person.GetTransform().SetPosition(at);
            auto& agent = person.AddComponent<engine::NavMeshAgent>();
            agent.Warp(at);
            agents.push_back(&agent);
            person.AddComponent<engine::Animator>();
            person.AddComponent<engine::Wanderer>();
        }
    }

    // Neighbours under way at this moment (the rest idle or text).
    int Walking() const {
        int count = 0;
        for (const engine::NavMeshAgent* agent : agents)
            count += glm::length(agent->Velocity()) > 0.3f;
        return count;
    }

    void Settle() {
        for (int i = 0; i < 1000 && !surface->IsUpToDate(); ++i) navigation.Step(FrameDelta);
    }

    // The behaviours of a frame, without the navigation step.
    void Behaviours() {
        engine::Time::BeginFrame(FrameDelta);
        scene.RunStarts();
        scene.RunUpdates();
    }

    void Frame() {
        Behaviours();
        navigation.Step(engine::Time::DeltaTime());
        scene.EndFrame();
    }

    engine::RandomSource random;
    engine::Scene scene;
    engine::NavigationService navigation;
    engine::GameObject* root = nullptr;
    engine::NavigationSurface* surface = nullptr;
    std::vector<engine::NavMeshObstacle*> obstacles;
    std::vector<engine::NavMeshAgent*> agents;
};

// The navigation step alone, once the props are carved and the neighbours have spread out.
void BM_NavCrowdStep(benchmark::State& state) {
    BenchTown town;
    town.AddProps(true);
    town.Settle();
    town.AddNeighbours();
    for (int i = 0; i < 600; ++i) town.Frame();
    for (auto _ : state) {
        state.PauseTiming();
        town.Behaviours();
        state.ResumeTiming();
        town.navigation.Step(engine::Time::DeltaTime());
    }
    state.counters["agents"] = static_cast<double>(town.navigation.AgentsOnSurface());
    state.counters["walking"] = static_cast<double>(town.Walking());
}
BENCHMARK(BM_NavCrowdStep)->Unit(benchmark::kMillisecond);

// The whole frame of the same town: the wanderers' choices and the navigation step.
void BM_NavTownFrame(benchmark::State& state) {
    BenchTown town;
    town.AddProps(true);
    town.Settle();
    town.AddNeighbours();
    for (int i = 0; i < 600; ++i) town.Frame();
    for (auto _ : state) town.Frame();
}
BENCHMARK(BM_NavTownFrame)->Unit(benchmark::kMillisecond);

// A level's worth of props switched to carving, until every tile they touch is rebuilt.
void BM_NavCarveProps(benchmark::State& state) {
    BenchTown town;
    town.AddProps(false);
    for (auto _ : state) {
        for (engine::NavMeshObstacle* obstacle : town.obstacles) obstacle->SetCarving(true);
        town.Settle();
        state.PauseTiming();
        for (engine::NavMeshObstacle* obstacle : town.obstacles) obstacle->SetCarving(false);
        town.Settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_NavCarveProps)->Unit(benchmark::kMillisecond);

// Building one town's surface from its ground.
void BM_NavSurfaceBuild(benchmark::State& state) {
    BenchTown town;
    for (auto _ : state) benchmark::DoNotOptimize(town.surface->Build());
}
BENCHMARK(BM_NavSurfaceBuild)->Unit(benchmark::kMillisecond);

}  // namespace
