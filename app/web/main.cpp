// Lookabout in a phone's browser: the game scene on the web platform, progress kept in the page's
// localStorage, sound through Web Audio, shares through the browser's share sheet or a download,
// the store page in a new tab, the publisher's stand-ins drawn by the game as on the desktop.
// The page reads the game's state (the same JSON as a scripted run's `state`, with the page's
// sound) through lookabout_state, where an object shows through lookabout_screen, where the
// neighbours walk through lookabout_walkers, and its frame counters through lookabout_frames,
// lookabout_first_frame_ms and lookabout_frame_times.
#include "app/web/WalkersReport.h"
#include "engine/audio/web/WebAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/platform/OpenAddress.h"
#include "engine/platform/Runtime.h"
#include "engine/platform/publisher/DesktopLogin.h"
#include "engine/platform/publisher/DesktopRewardedVideo.h"
#include "engine/platform/publisher/HouseAds.h"
#include "engine/platform/script/Json.h"
#include "engine/platform/script/ScriptRunner.h"
#include "engine/platform/share/FrameCapture.h"
#include "engine/platform/share/web/WebShareSheet.h"
#include "engine/platform/web/WebApp.h"
#include "engine/render/gl/GlInterfacePass.h"
#include "game/core/FirstScene.h"
#include "game/core/GameScene.h"
#include "game/core/GameStateReport.h"

#include <emscripten.h>

#include <chrono>
#include <memory>
#include <sstream>
#include <string>

namespace {

struct WebGame {
    // Made before the runtime, so the runtime lets go of them before they go.
    engine::DesktopLogin login;
    engine::DesktopRewardedVideo video;
    engine::HouseAds ads;
    engine::WebShareSheet shares;
    std::unique_ptr<engine::Runtime> runtime;
    engine::WebApp app;
    std::unique_ptr<engine::WebAudioBackend> sound;
    std::unique_ptr<engine::GlInterfacePass> interfacePass;
    std::string walkersText;
    // Finds objects and their screen points for lookabout_screen, as a script's `screen` does.
    std::ostringstream quiet;
    std::unique_ptr<engine::ScriptRunner> finder;
    std::string answer;
};

WebGame* gGame = nullptr;

std::uint64_t SeedFromClock() {
    return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

const char* Answer(const engine::JsonValue& value) {
    gGame->answer = engine::JsonText(value);
    return gGame->answer.c_str();
}

engine::JsonValue SoundReport() {
    engine::JsonValue sound = engine::JsonValue::object();
    sound["context"] = engine::WebAudioBackend::ContextState();
    sound["buffers"] = static_cast<int>(gGame->sound->BufferCount());
    sound["sounding"] = gGame->sound->SoundingVoiceCount();
    sound["preparing"] = static_cast<int>(gGame->sound->PreparingCount());
    return sound;
}

}  // namespace

extern "C" {

// The game's state as JSON; valid until the next call of any of these.
EMSCRIPTEN_KEEPALIVE const char* lookabout_state() {
    if (!gGame || !gGame->sound) return "null";
    engine::JsonValue state;
    game::ReportGameState(state);
    state["applicationFocus"] = gGame->runtime->HasFocus();
    state["webAudio"] = SoundReport();
    return Answer(state);
}

// Where the object of that path or name shows: screen pixels (origin bottom-left) and the page
// point a finger would touch (CSS pixels from the canvas's top-left); null if there is none.
EMSCRIPTEN_KEEPALIVE const char* lookabout_screen(const char* name) {
    if (!gGame || !gGame->finder) return "null";
    const engine::GameObject* object = gGame->finder->FindObject(name);
    engine::ScreenSpot spot;
    std::string whyNot;
    if (!object || !gGame->finder->ScreenSpotOf(*object, spot, whyNot)) return "null";
    const glm::vec2 page = gGame->app.ScreenToPage(spot.point);
    engine::JsonValue report = engine::JsonValue::object();
    report["x"] = spot.point.x;
    report["y"] = spot.point.y;
    report["pageX"] = page.x;
    report["pageY"] = page.y;
    report["onScreen"] = spot.onScreen;
    report["inFront"] = spot.inFront;
    report["interface"] = spot.onInterface;
    report["screenWidth"] = engine::Screen::Width();
    report["screenHeight"] = engine::Screen::Height();
    return Answer(report);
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

// The frame times counted since the last call with reset set, as JSON.
EMSCRIPTEN_KEEPALIVE const char* lookabout_frame_times(int reset) {
    if (!gGame) return "null";
    const engine::WebApp::FrameTimes times = gGame->app.MeasuredFrameTimes();
    if (reset) gGame->app.ResetFrameTimes();
    engine::JsonValue report = engine::JsonValue::object();
    report["frames"] = times.frames;
    report["meanIntervalMs"] = times.meanIntervalMs;
    report["meanWorkMs"] = times.meanWorkMs;
    report["worstWorkMs"] = times.worstWorkMs;
    report["work95Ms"] = times.work95Ms;
    return Answer(report);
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
    runtime.UseLogin(gGame->login);
    runtime.UseRewardedVideo(gGame->video);
    runtime.UseAds(gGame->ads);
    runtime.UseShareSheet(gGame->shares);
    engine::SetAddressOpener(&engine::OpenInNewTab);

    std::string whyNot;
    if (!gGame->app.Open(whyNot)) {
        engine::Log::Error("the game cannot draw in this browser: {}", whyNot);
        return 1;
    }
    // The game is in front only while the page shows and no video or interstitial covers it.
    gGame->app.SetFocusHandler([&runtime](bool hasFocus) {
        runtime.ChangeFocus(hasFocus && !gGame->video.IsShowing() &&
                            !gGame->ads.InterstitialShowing());
    });
    const auto coveredFor = [&runtime](bool hasFocus) {
        runtime.ChangeFocus(hasFocus && gGame->app.HasFocus());
    };
    gGame->video.SetFocusReporter(coveredFor);
    gGame->ads.SetFocusReporter(coveredFor);
    gGame->sound = std::make_unique<engine::WebAudioBackend>();
    engine::AudioBackend::SetCurrent(gGame->sound.get());
    runtime.Loop().AddService(gGame->sound.get());

    engine::Scene& scene = runtime.GetScene();
    // As on the desktop, the page opens on the first scene, which signs the player in as a guest.
    game::RegisterScenes(scene);
    scene.LoadSceneNow(game::kFirstSceneIndex);
    gGame->finder = std::make_unique<engine::ScriptRunner>(runtime, gGame->quiet, gGame->quiet,
                                                           engine::ScriptHooks{});

    gGame->interfacePass = std::make_unique<engine::GlInterfacePass>();
    gGame->app.Renderer().SetOverlay(gGame->interfacePass.get());
    // The drawing buffer is kept after each frame, so a screenshot reads the frame just shown.
    engine::FrameCapture::SetCurrent(
        [](engine::Scene&, std::string&) { return gGame->app.Renderer().Capture(); });
    gGame->app.SetFrameStep([&runtime](float delta) { runtime.RunFrame(delta); });
    gGame->app.Run(runtime.Loop());
    return 0;
}
