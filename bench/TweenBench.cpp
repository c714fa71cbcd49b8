// What the tween service costs a frame: stepping many live tweens at once (props bobbing, clouds
// turning, interface fades), and starting and finishing tweens from a warm pool.
#include "engine/core/Scene.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenService.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class TweenScene {
public:
    explicit TweenScene(int count) {
        engine::TweenService::SetCurrent(&service);
        service.Reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            engine::Transform& t = scene.CreateObject("prop" + std::to_string(i)).GetTransform();
            t.SetLocalPosition({static_cast<float>(i % 100), 0.0f, static_cast<float>(i / 100)});
            transforms.push_back(&t);
        }
        values.resize(static_cast<std::size_t>(count), 0.0f);
    }
    ~TweenScene() {
        service.KillAll();
        engine::TweenService::SetCurrent(nullptr);
    }
    // A few frames in, so every tween has read its start values and is in its steady state.
    void WarmUp() {
        for (int i = 0; i < 10; ++i) service.Update(kFrame, kFrame);
    }

    engine::Scene scene;
    engine::TweenService service;
    std::vector<engine::Transform*> transforms;
    std::vector<float> values;
};

// Every object bobs up and down forever on its own local move.
void BM_TweenUpdate(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    TweenScene world(count);
    for (int i = 0; i < count; ++i) {
        engine::Tweens::LocalMove(*world.transforms[i], {0.0f, 1.0f, 0.0f}, 1.0f + (i % 7) * 0.1f)
            .SetRelative()
            .SetLoops(-1, engine::LoopType::Yoyo);
    }
    world.WarmUp();
    for (auto _ : state) {
        world.service.Update(kFrame, kFrame);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_TweenUpdate)->RangeMultiplier(10)->Range(100, 10000);

// The mix a busy town scene has: moves, scales, clouds turning about world up, faded values.
void BM_TweenUpdateMixed(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    TweenScene world(count);
    for (int i = 0; i < count; ++i) {
        engine::Transform& t = *world.transforms[i];
        switch (i % 4) {
            case 0:
                engine::Tweens::LocalMove(t, {0, 1, 0}, 1.3f)
                    .SetRelative()
                    .SetLoops(-1, engine::LoopType::Yoyo);
                break;
            case 1:
                engine::Tweens::Scale(t, 1.2f, 0.8f)
                    .SetEase(engine::Ease::InOutSine)
                    .SetLoops(-1, engine::LoopType::Yoyo);
                break;
            case 2:
                engine::Tweens::Rotate(t, {0, 360, 0}, 60.0f, engine::RotateMode::WorldAxisAdd)
                    .SetEase(engine::Ease::Linear)
                    .SetLoops(-1);
                break;
            default:
                engine::Tweens::Value(&world.values[static_cast<std::size_t>(i)], 1.0f, 2.0f)
                    .SetLoops(-1, engine::LoopType::Yoyo);
                break;
        }
    }
    world.WarmUp();
    for (auto _ : state) {
        world.service.Update(kFrame, kFrame);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_TweenUpdateMixed)->RangeMultiplier(10)->Range(100, 10000);

// Short tweens that finish every frame and are replaced: starting, completing and recycling.
void BM_TweenStartAndComplete(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    TweenScene world(count);
    int completions = 0;
    for (auto _ : state) {
        for (int i = 0; i < count; ++i)
            engine::Tweens::LocalMoveY(*world.transforms[i], 2.0f, 0.0f).OnComplete([&completions] {
                ++completions;
            });
        world.service.Update(kFrame, kFrame);
    }
    benchmark::DoNotOptimize(completions);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_TweenStartAndComplete)->RangeMultiplier(10)->Range(100, 10000);

}  // namespace
