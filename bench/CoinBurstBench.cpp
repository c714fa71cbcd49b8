// A burst of 20 gold coins flying to the lobby's gold counter on the headless game (no drawing):
// the time from the collect to the last landing, the whole game's frames included, and how many
// frames that takes. Coins are pooled, so after the first burst no iteration makes an object.
#include "engine/core/Log.h"
#include "engine/platform/Runtime.h"
#include "game/core/GameManager.h"
#include "game/core/GameScene.h"
#include "game/economy/ObjectPoolManager.h"

#include <benchmark/benchmark.h>

namespace {

void BM_CoinBurst(benchmark::State& state) {
    engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
    engine::Runtime runtime;
    runtime.GetScene().RegisterScene(game::kGameSceneIndex, game::BuildGameScene);
    runtime.GetScene().LoadSceneNow(game::kGameSceneIndex);
    for (int i = 0; i < 240; ++i) runtime.RunFrame(1.0f / 60.0f);
    game::GameManager& gm = *game::GameManager::Instance();
    const game::ObjectPoolManager& pool = *game::ObjectPoolManager::Instance();
    long frames = 0;
    for (auto _ : state) {
        gm.StartRoutine(gm.CoinEffect({0.0f, -300.0f, 0.0f}, 20, true));
        do {
            runtime.RunFrame(1.0f / 60.0f);
            ++frames;
        } while (!pool._goldCoinPool.usedList.empty());
    }
    state.counters["framesPerBurst"] =
        static_cast<double>(frames) / static_cast<double>(state.iterations());
    state.counters["coinsMade"] = static_cast<double>(pool._goldCoinPool.list.size());
}
BENCHMARK(BM_CoinBurst)->Unit(benchmark::kMillisecond);

}  // namespace
