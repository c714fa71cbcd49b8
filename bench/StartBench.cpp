// How long the game takes to start without a window: the runtime made, the game scene built and
// woken, and its first frame run. BM_HeadlessFirstStart is one real start of a process, with the
// once-a-run work (the string table, the sound clips' layout) in it, so run it on its own
// (--benchmark_filter=BM_HeadlessFirstStart) for that to hold; BM_HeadlessStart repeats the
// start on a warm process, as a restart of the game does. BM_SoundClipsMade is what a start
// with a sound device has its worker do: synthesise every clip, the lobby tune first.
#include "engine/core/Log.h"
#include "engine/platform/Runtime.h"
#include "game/core/GameScene.h"
#include "game/sound/SoundClips.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void StartGame(engine::Runtime& runtime) {
    runtime.GetScene().RegisterScene(game::kGameSceneIndex, game::BuildGameScene);
    runtime.GetScene().LoadSceneNow(game::kGameSceneIndex);
    runtime.RunFrame(1.0f / 60.0f);
}

void RunStarts(benchmark::State& state) {
    engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
    for (auto _ : state) {
        auto runtime = std::make_unique<engine::Runtime>();
        StartGame(*runtime);
        state.PauseTiming();  // closing the game is not part of its start
        runtime.reset();
        state.ResumeTiming();
    }
}

void BM_HeadlessFirstStart(benchmark::State& state) {
    RunStarts(state);
}
BENCHMARK(BM_HeadlessFirstStart)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_HeadlessStart(benchmark::State& state) {
    RunStarts(state);
}
BENCHMARK(BM_HeadlessStart)->Unit(benchmark::kMillisecond);

void BM_SoundClipsMade(benchmark::State& state) {
    for (auto _ : state) {
        const game::SoundClips clips;
        for (const engine::AudioClip* clip : clips.All()) benchmark::DoNotOptimize(clip->Samples());
    }
}
BENCHMARK(BM_SoundClipsMade)->Unit(benchmark::kMillisecond);

void BM_LobbyTuneMade(benchmark::State& state) {
    for (auto _ : state) {
        const game::SoundClips clips;
        benchmark::DoNotOptimize(clips.LobbyTune().Samples());
    }
}
BENCHMARK(BM_LobbyTuneMade)->Unit(benchmark::kMillisecond);

}  // namespace
