// The game's own work per frame, headless: eighty neighbours wandering the sixth town at its top
// level, their routines, the tweens and the navigation crowd, with nothing drawn. Also what a
// switch of location costs (showing the other town and placing everyone anew).
#include "engine/platform/Runtime.h"
#include "engine/prefs/Prefs.h"
#include "game/core/GameManager.h"
#include "game/core/GameScene.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

namespace {

void StartOnFinishedTowns(engine::Runtime& runtime) {
    engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
    engine::PreferenceStore& store = runtime.Prefs();
    store.SetInt("ClearStage", 4);
    for (int i = 0; i <= 5; ++i) store.SetInt(fmt::format("StageLevel{}", i), 10);
    store.SetInt("SelectedStage", 5);
    runtime.GetScene().RegisterScene(game::kGameSceneIndex, game::BuildGameScene);
    runtime.GetScene().LoadSceneNow(game::kGameSceneIndex);
    for (int i = 0; i < 120; ++i) runtime.RunFrame(1.0f / 60.0f);  // everyone on their way
}

void BM_TownFrame(benchmark::State& state) {
    engine::Runtime runtime;
    StartOnFinishedTowns(runtime);
    for (auto _ : state) runtime.RunFrame(1.0f / 60.0f);
    state.counters["neighbours"] = game::GameManager::Instance()->peopleCount;
}
BENCHMARK(BM_TownFrame)->Unit(benchmark::kMicrosecond);

void BM_TownSwitch(benchmark::State& state) {
    engine::Runtime runtime;
    StartOnFinishedTowns(runtime);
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
