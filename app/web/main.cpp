// Lookabout in a phone's browser: the game scene on the web platform, progress kept in the page's
// localStorage, the publisher's stand-ins drawn by the game as on the desktop. The page reads the
// game's state (the same JSON as a scripted run's `state`) through lookabout_state, and its
// frame counters through lookabout_frames and lookabout_first_frame_ms; where the neighbours
// walk through lookabout_walkers.
#include "app/web/WalkersReport.h"
#include "engine/core/Log.h"
#include "engine/platform/Runtime.h"
#include "engine/platform/publisher/DesktopRewardedVideo.h"
#include "engine/platform/script/Json.h"
#include "engine/platform/web/WebApp.h"
#include "engine/render/gl/GlInterfacePass.h"
#include "game/core/GameScene.h"
#include "game/core/GameStateReport.h"

#include <emscripten.h>

#include <chrono>
#include <memory>
#include <string>

namespace {

struct WebGame {
    engine::DesktopRewardedVideo video;
    std::unique_ptr<engine::Runtime> runtime;
    engine::WebApp app;
    std::unique_ptr<engine::GlInterfacePass> interfacePass;
    std::string stateText;
    std::string walkersText;
};

WebGame* gGame = nullptr;

std::uint64_t SeedFromClock() {
    return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

}  // namespace

extern "C" {

// The game's state as JSON; valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* lookabout_state() {
    if (!gGame) return "null";
    engine::JsonValue state;
    game::ReportGameState(state);
    state["applicationFocus"] = gGame->runtime->HasFocus();
    gGame->stateText = engine::JsonText(state);
    return gGame->stateText.c_str();
}

// The walkers' report as JSON; valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* lookabout_walkers() {
    if (!gGame) return "null";
    gGame->walkersText = webapp::WalkersReport(gGame->app.Layout());
    return gGame->walkersText.c_str();
}

EMSCRIPTEN_KEEPALIVE int lookabout_frames() {
    return gGame ? gGame->app.FramesRun() : 0;
}

EMSCRIPTEN_KEEPALIVE double lookabout_first_frame_ms() {
    return gGame ? gGame->app.FirstFrameMs() : 0.0;
}
}

int main() {
    // Lives as long as the page: the browser calls back into it after main returns.
    gGame = new WebGame();
    engine::RuntimeSettings settings;
    settings.manualClock = false;
    settings.prefsFile = "lookabout";
    settings.seed = SeedFromClock();
    gGame->runtime = std::make_unique<engine::Runtime>(settings);
    engine::Runtime& runtime = *gGame->runtime;
    runtime.UseRewardedVideo(gGame->video);

    std::string whyNot;
    if (!gGame->app.Open(whyNot)) {
        engine::Log::Error("the game cannot draw in this browser: {}", whyNot);
        return 1;
    }
    gGame->app.SetFocusHandler(
        [&runtime](bool hasFocus) { runtime.ChangeFocus(hasFocus && !gGame->video.IsShowing()); });
    gGame->video.SetFocusReporter([&runtime](bool hasFocus) { runtime.ChangeFocus(hasFocus); });

    engine::Scene& scene = runtime.GetScene();
    scene.RegisterScene(game::kGameSceneIndex, game::BuildGameScene);
    scene.LoadSceneNow(game::kGameSceneIndex);

    gGame->interfacePass = std::make_unique<engine::GlInterfacePass>();
    gGame->app.Renderer().SetOverlay(gGame->interfacePass.get());
    gGame->app.SetFrameStep([&runtime](float delta) { runtime.RunFrame(delta); });
    gGame->app.Run(runtime.Loop());
    return 0;
}
