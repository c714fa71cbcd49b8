// Cost of the routine pass per waiting routine and per resumed routine.
#include "engine/core/Scene.h"
#include "engine/routine/Yielders.h"
#include "engine/time/Time.h"

#include <benchmark/benchmark.h>

namespace {

class Sleeper : public engine::Component {
public:
    engine::Routine LongWait() {
        for (;;) co_await engine::Yielders::WaitForSeconds(1.0e6f);
    }
    engine::Routine EveryFrame() {
        for (;;) co_await engine::WaitForNextFrame{};
    }
};

// Routines that wait on a cached seconds wait and do not resume: the price of waiting.
void BM_RoutineFrame(benchmark::State& state) {
    engine::Time::Reset();
    engine::Scene scene;
    auto& sleeper = scene.CreateObject("sleeper").AddComponent<Sleeper>();
    scene.Awaken();
    const auto count = state.range(0);
    for (int64_t i = 0; i < count; ++i) sleeper.StartRoutine("sleep", sleeper.LongWait());
    for (auto _ : state) {
        engine::Time::BeginFrame(1.0f / 60.0f);
        scene.Routines().RunFrame();
    }
    state.SetItemsProcessed(state.iterations() * count);
    engine::Time::Reset();
}
BENCHMARK(BM_RoutineFrame)->Arg(100)->Arg(1000)->Arg(10000);

// Routines that resume every frame: the price of a resume.
void BM_RoutineResume(benchmark::State& state) {
    engine::Time::Reset();
    engine::Scene scene;
    auto& sleeper = scene.CreateObject("sleeper").AddComponent<Sleeper>();
    scene.Awaken();
    const auto count = state.range(0);
    for (int64_t i = 0; i < count; ++i) sleeper.StartRoutine("tick", sleeper.EveryFrame());
    for (auto _ : state) {
        engine::Time::BeginFrame(1.0f / 60.0f);
        scene.Routines().RunFrame();
    }
    state.SetItemsProcessed(state.iterations() * count);
    engine::Time::Reset();
}
BENCHMARK(BM_RoutineResume)->Arg(1000)->Arg(10000);

}  // namespace
