// Milliseconds per frame of the real game under Mesa's software renderer at 540 × 960, in its
// lobby and during a running stage play: the sixth town at its top level with all eighty
// neighbours wandering (BM_GameFrame/N: a crowd of N, passers-by past the roster included), the
// walkable surface, routines, tweens, the 3D picture, the target's portrait camera and the
// interface drawn over it. LOOKABOUT_BENCH_CAPTURE=game.png writes the first frame drawn.
#include "engine/core/Screen.h"
#include "engine/nav/NavigationService.h"
#include "engine/platform/Runtime.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Png.h"
#include "engine/render/gl/GlInterfacePass.h"
#include "engine/render/gl/OffscreenGl.h"
#include "game/core/GameManager.h"
#include "game/core/GameScene.h"
#include "game/scene/CharacterLook.h"
#include "game/ui/UIManager.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <cstdlib>
#include <string>

namespace {

void FinishedTowns(engine::PreferenceStore& store) {
    store.SetInt("ClearStage", 4);
    for (int i = 0; i <= 5; ++i) store.SetInt(fmt::format("StageLevel{}", i), 10);
    store.SetInt("SelectedStage", 5);
}

// The lobby, or a running stage play: the intro played out and the clock kept from running out.
void RunGameFrames(benchmark::State& state, bool stagePlay, int neighbours) {
    engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
    std::string whyNot;
    auto gl = engine::OffscreenGl::Create(whyNot);
    if (!gl) {
        state.SkipWithError(("no OpenGL context: " + whyNot).c_str());
        return;
    }
    engine::Screen::SetSize(540, 960);
    engine::Runtime runtime;
    FinishedTowns(runtime.Prefs());
    runtime.Prefs().SetInt("Energy", 10);
    engine::GlInterfacePass interfacePass;
    gl->SetOverlay(&interfacePass);
    runtime.Loop().SetRenderer(gl.get());
    runtime.GetScene().RegisterScene(game::kGameSceneIndex, [neighbours](engine::Scene& scene) {
        game::BuildCrowdedGameScene(scene, neighbours);
    });
    runtime.GetScene().LoadSceneNow(game::kGameSceneIndex);
    for (int i = 0; i < 120; ++i) runtime.RunFrame(1.0f / 60.0f);  // everyone on their way
    game::GameManager& gm = *game::GameManager::Instance();
    if (stagePlay) {
        game::UIManager::Instance()->GameStart();
        for (int i = 0; i < 360; ++i) runtime.RunFrame(1.0f / 60.0f);  // the intro
        if (!gm.StageClockRunning()) {
            state.SkipWithError("the stage play did not start");
            return;
        }
    }
    if (const char* path = std::getenv("LOOKABOUT_BENCH_CAPTURE"))
        engine::WritePng(gl->Capture(), path);
    for (auto _ : state) {
        if (stagePlay && gm.StageTimeLeft() < 5.0)
            gm.stageTimer = engine::DateTime::Now().AddSeconds(gm.stageTime);
        runtime.RunFrame(1.0f / 60.0f);
        gl->Renderer().Finish();
    }
    state.counters["neighbours"] =
        static_cast<double>(engine::NavigationService::Current().AgentsOnSurface());
    state.counters["triangles"] = static_cast<double>(gl->Renderer().LastFrameStats().triangles);
    runtime.Loop().SetRenderer(nullptr);
    gl->SetOverlay(nullptr);
}

void BM_GameFrame(benchmark::State& state) {
    RunGameFrames(state, false, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_GameFrame)
    ->Arg(80)
    ->Arg(200)
    ->Arg(500)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_GameFrameStagePlay(benchmark::State& state) {
    RunGameFrames(state, true, game::kNeighbourCount);
}
BENCHMARK(BM_GameFrameStagePlay)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
