// Lookabout's program: opens the game in a portrait window, or the runtime's showcase.
//
//   lookabout                 the game, in a window, with progress saved in the user's data folder
//   lookabout --showcase      a small scene that shows what the runtime can draw
//   lookabout --prefs FILE    keep progress in FILE instead
//   lookabout --seed N        a fixed random seed (the same town walks the same way)
//   lookabout --headless --script FILE   plays a script (see the README), printing JSON lines;
//                                        without --headless the run shows in a window;
//                                        --rewarded earn|close|none says how its videos end
// Window switches: --size WxH, --frames N, --capture FILE.png, --gl es|core, --no-vsync, --hidden,
// --fps (a frame rate line every few seconds).
#include "app/showcase/ShowcaseScene.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/sdl/SdlAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/platform/Runtime.h"
#include "engine/platform/notify/dbus/DesktopNotifications.h"
#include "engine/platform/publisher/DesktopRewardedVideo.h"
#include "engine/platform/script/ScriptOptions.h"
#include "engine/platform/script/ScriptRunner.h"
#include "engine/platform/sdl/DesktopApp.h"
#include "engine/platform/share/FrameCapture.h"
#include "engine/platform/share/sdl/DesktopShareSheet.h"
#include "engine/prefs/UserDataFolder.h"
#include "engine/render/gl/GlInterfacePass.h"
#include "engine/render/gl/ScriptCapture.h"
#include "game/core/GameScene.h"
#include "game/core/GameStateReport.h"

#include <charconv>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <random>
#include <string_view>
#include <vector>

namespace {

struct ProgramOptions {
    bool showcase = false;
    // argv[0] and the arguments left for the window (size, frames, capture …).
    std::vector<const char*> windowArguments;
    std::filesystem::path prefsFile = engine::DefaultPreferenceFile();
    std::uint64_t seed = std::random_device{}();
};

ProgramOptions ReadProgramOptions(int argc, char** argv) {
    ProgramOptions options;
    options.windowArguments.push_back(argv[0]);
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--showcase") {
            options.showcase = true;
        } else if (arg == "--prefs" && hasValue) {
            options.prefsFile = argv[++i];
        } else if (arg == "--seed" && hasValue) {
            const std::string_view value = argv[++i];
            std::uint64_t seed = 0;
            const auto [end, error] =
                std::from_chars(value.data(), value.data() + value.size(), seed);
            if (error == std::errc() && end == value.data() + value.size())
                options.seed = seed;
            else
                engine::Log::Warning("--seed '{}' is not a number; using a random seed", value);
        } else {
            options.windowArguments.push_back(argv[i]);
        }
    }
    return options;
}

void LoadGameScene(engine::Runtime& runtime) {
    engine::Scene& scene = runtime.GetScene();
    scene.RegisterScene(game::kGameSceneIndex, game::BuildGameScene);
    scene.LoadSceneNow(game::kGameSceneIndex);
}

// Draws each scripted frame into the window and shows it, so a scripted run can be watched.
class WatchedFrames : public engine::IFrameRenderer {
public:
    explicit WatchedFrames(engine::DesktopApp& app) : _app(app) {}
    void Render(engine::Scene& scene) override {
        _app.Renderer().Render(scene);
        _app.Surface().Swap();
    }

private:
    engine::DesktopApp& _app;
};

int RunScripted(const engine::ScriptOptions& scripted) {
    std::ifstream file(*scripted.script);
    if (!file) {
        engine::Log::Error("cannot read the script '{}'", scripted.script->string());
        return 1;
    }
    engine::Runtime runtime(scripted.Settings());
    engine::ScriptHooks hooks;
    hooks.state = game::ReportGameState;
    if (scripted.headless) {
        hooks.loadScene = LoadGameScene;
        engine::OffscreenCaptures captures = engine::MakeOffscreenCaptures();
        hooks.capture = captures.capture;
        engine::FrameCapture::SetCurrent(captures.frame);
        LoadGameScene(runtime);
        const int exitCode = engine::RunScript(runtime, file, std::cout, std::cerr, hooks);
        engine::FrameCapture::SetCurrent({});
        return exitCode;
    }
    engine::DesktopApp app(engine::DesktopAppOptions::FromCommandLine(
        static_cast<int>(scripted.others.size()), scripted.others.data()));
    std::string whyNot;
    if (!app.Open(whyNot)) {
        engine::Log::Error("the window could not open: {}", whyNot);
        return 1;
    }
    engine::GlInterfacePass interfacePass;
    app.Renderer().SetOverlay(&interfacePass);
    WatchedFrames watched(app);
    // A restart builds a new frame loop; the window's drawing goes back onto it.
    hooks.loadScene = [&watched](engine::Runtime& rt) {
        rt.Loop().SetRenderer(&watched);
        LoadGameScene(rt);
    };
    hooks.capture = engine::CaptureWith(app.Renderer());
    // Each watched frame is shown at once, so a screenshot draws its frame again.
    engine::FrameCapture::SetCurrent([&app](engine::Scene& scene, std::string&) {
        app.Renderer().Render(scene);
        return app.Renderer().Capture();
    });
    hooks.loadScene(runtime);
    const int exitCode = engine::RunScript(runtime, file, std::cout, std::cerr, hooks);
    engine::FrameCapture::SetCurrent({});
    runtime.Loop().SetRenderer(nullptr);
    return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
    const engine::ScriptOptions scripted = engine::ScriptOptions::FromCommandLine(argc, argv);
    if (scripted.script) return RunScripted(scripted);

    const ProgramOptions program = ReadProgramOptions(argc, argv);
    engine::RuntimeSettings settings;
    settings.manualClock = false;
    settings.prefsFile = program.prefsFile;
    settings.seed = program.seed;
    // Made before the runtime, so the runtime lets go of them before they go.
    engine::DesktopRewardedVideo video;
    engine::DesktopNotifications notifications;
    engine::DesktopShareSheet shares;
    engine::Runtime runtime(settings);
    runtime.UseRewardedVideo(video);
    runtime.UseLocalNotifications(notifications);
    runtime.UseShareSheet(shares);

    engine::DesktopApp app(engine::DesktopAppOptions::FromCommandLine(
        static_cast<int>(program.windowArguments.size()), program.windowArguments.data()));
    std::string whyNot;
    if (!app.Open(whyNot)) {
        engine::Log::Error("the window could not open: {}", whyNot);
        return 1;
    }
    // The game is in front only while the window has focus and no video covers it.
    app.SetFocusHandler(
        [&runtime, &video](bool hasFocus) { runtime.ChangeFocus(hasFocus && !video.IsShowing()); });
    video.SetFocusReporter(
        [&runtime, &app](bool hasFocus) { runtime.ChangeFocus(hasFocus && app.HasFocus()); });
    app.SetQuitHandler([&runtime] { runtime.Quit(); });
    engine::SdlAudioBackend sound;
    engine::AudioBackend::SetCurrent(&sound);
    runtime.Loop().AddService(&sound);

    engine::Scene& scene = runtime.GetScene();
    if (program.showcase) {
        scene.RegisterScene(0, BuildShowcaseScene);
        scene.LoadSceneNow(0);
    } else {
        LoadGameScene(runtime);
    }

    engine::GlInterfacePass interfacePass;
    app.Renderer().SetOverlay(&interfacePass);
    runtime.Loop().SetRenderer(&app.Renderer());
    // The back buffer still holds the frame during its end-of-frame routines.
    engine::FrameCapture::SetCurrent(
        [&app](engine::Scene&, std::string&) { return app.Renderer().Capture(); });
    app.SetFrameStep([&runtime](float delta) { runtime.RunFrame(delta); });
    app.SetIdleService(&notifications);
    const int exitCode = app.Run(runtime.Loop());
    engine::FrameCapture::SetCurrent({});
    runtime.Loop().SetRenderer(nullptr);
    runtime.Loop().RemoveService(&sound);
    return exitCode;
}
