// Cost of ending a scene: every object disabled, destroyed and freed, along the three ways a scene
// lets go of its objects (the runtime's clear, a scene load, a frame's destroy queue). The first
// argument is the number of objects, the second how many of them hang in each tree below a root
// (1: all are roots). Only the teardown is timed; the scene is built and woken untimed.
#include "engine/core/Scene.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

constexpr int kEmptySceneIndex = 1;

// A component with the life-cycle callbacks the game's own have, so teardown calls them all.
class Resident : public engine::Component {
public:
    void OnDisable() override { ++disables; }
    void OnDestroy() override { ++destroys; }
    static inline std::int64_t disables = 0;
    static inline std::int64_t destroys = 0;
};

void BuildTrees(engine::Scene& scene, std::int64_t objects, std::int64_t perTree) {
    engine::Transform* root = nullptr;
    for (std::int64_t i = 0; i < objects; ++i) {
        const bool newTree = i % perTree == 0;
        engine::GameObject& object =
            scene.CreateObject("object" + std::to_string(i), newTree ? nullptr : root);
        object.AddComponent<Resident>();
        if (newTree) root = &object.GetTransform();
    }
    scene.Awaken();
    scene.RunStarts();
}

enum class Teardown { Clear, Load, DestroyQueue };

void TearDown(engine::Scene& scene, Teardown how) {
    switch (how) {
        case Teardown::Clear:
            scene.Clear();
            break;
        case Teardown::Load:
            scene.LoadSceneNow(kEmptySceneIndex);
            break;
        case Teardown::DestroyQueue:
            for (engine::Transform* root : scene.Roots()) scene.Destroy(root->GetGameObject());
            scene.EndFrame();
            break;
    }
}

void RunTeardown(benchmark::State& state, Teardown how) {
    const std::int64_t objects = state.range(0);
    const std::int64_t perTree = state.range(1);
    Resident::destroys = 0;
    for (auto _ : state) {
        state.PauseTiming();
        engine::Scene scene;
        scene.RegisterScene(kEmptySceneIndex, [](engine::Scene&) {});
        BuildTrees(scene, objects, perTree);
        state.ResumeTiming();
        TearDown(scene, how);
        benchmark::DoNotOptimize(scene.ObjectCount());
    }
    if (Resident::destroys != state.iterations() * objects)
        state.SkipWithError("not every object was destroyed");
    state.SetItemsProcessed(state.iterations() * objects);
}

void BM_SceneTeardown(benchmark::State& state) {
    RunTeardown(state, Teardown::Clear);
}
void BM_SceneLoadTeardown(benchmark::State& state) {
    RunTeardown(state, Teardown::Load);
}
void BM_SceneDestroyQueue(benchmark::State& state) {
    RunTeardown(state, Teardown::DestroyQueue);
}

void TeardownSizes(benchmark::internal::Benchmark* bench) {
    bench->ArgsProduct({{1000, 10000, 50000}, {1, 50}})->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_SceneTeardown)->Apply(TeardownSizes);
BENCHMARK(BM_SceneLoadTeardown)->Apply(TeardownSizes);
BENCHMARK(BM_SceneDestroyQueue)->Apply(TeardownSizes);

}  // namespace
