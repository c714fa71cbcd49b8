// The game's own work per frame, headless: a crowd wandering the sixth town at its top level
// (the roster's eighty, or more with passers-by: BM_TownFrame/N for N neighbours), their
// routines, the tweens and the navigation crowd, with nothing drawn. Also what a switch of
// location costs (showing the other town and placing everyone anew).
#include "engine/nav/NavigationService.h"
#include "engine/platform/Runtime.h"
#include "engine/prefs/Prefs.h"
#include "game/core/GameManager.h"
#include "game/core/GameScene.h"
#include "game/scene/CharacterLook.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

namespace {

void StartOnFinishedTowns(engine::Runtime& runtime, int neighbours) {
    engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
    engine::PreferenceStore& store = runtime.Prefs();
    store.SetInt("ClearStage", 4);
    for (int i = 0; i <= 5; ++i) store.SetInt(fmt::format("StageLevel{}", i), 10);
    store.SetInt("SelectedStage", 5);
    runtime.GetScene().RegisterScene(game::kGameSceneIndex, [neighbours](engine::Scene& scene) {
        game::BuildCrowdedGameScene(scene, neighbours);
    });
    runtime.GetScene().LoadSceneNow(game::kGameSceneIndex);
    for (int i = 0; i < 120; ++i) runtime.RunFrame(1.0f / 60.0f);  // everyone on their way
}

// The timed frames go through here alone, so that an instruction count can be kept to them:
// valgrind --tool=callgrind --toggle-collect='*TimedTownFrame*' gives Ir per call.
[[gnu::noinline]] void TimedTownFrame(engine::Runtime& runtime) {
    runtime.RunFrame(1.0f / 60.0f);
}

void BM_TownFrame(benchmark::State& state) {
    const int neighbours = static_cast<int>(state.range(0));
    engine::Runtime runtime;
    StartOnFinishedTowns(runtime, neighbours);
    for (auto _ : state) TimedTownFrame(runtime);
    const auto walking =
        static_cast<double>(engine::NavigationService::Current().AgentsOnSurface());
    state.counters["neighbours"] = walking;
    // Seconds of frame per neighbour walking (shown in µs by the console as "u").
    state.counters["perNeighbour"] = benchmark::Counter(
        walking, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TownFrame)->Arg(80)->Arg(200)->Arg(500)->Arg(1000)->Unit(benchmark::kMicrosecond);
// The same frames, always the same hundred of them, for instruction counts that compare.
BENCHMARK(BM_TownFrame)
    ->Name("BM_TownFrameCounted")
    ->Arg(80)
    ->Arg(200)
    ->Arg(500)
    ->Arg(1000)
    ->Iterations(100)
    ->Unit(benchmark::kMicrosecond);

void BM_TownSwitch(benchmark::State& state) {
    engine::Runtime runtime;
    StartOnFinishedTowns(runtime, game::kNeighbourCount);
    game::GameManager& gm = *game::GameManager::Instance();
    int next = 4;
    for (auto _ : state) {
        gm.StageSelect(next);
        runtime.RunFrame(1.0f / 60.0f);  // the carves of the new town go into its tiles
        next = next == 4 ? 5 : 4;
    }
}
BENCHMARK(BM_TownSwitch)->Unit(benchmark::kMillisecond);

}  // namespace
