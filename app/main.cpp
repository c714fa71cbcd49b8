// Lookabout's program: opens the game in a portrait window, or the runtime's showcase.
//
//   lookabout                 the game, in a window, with progress saved in the user's data folder
//   lookabout --showcase      a small scene that shows what the runtime can draw
//   lookabout --prefs FILE    keep progress in FILE instead
//   lookabout --seed N        a fixed random seed (the same town walks the same way)
// Window switches: --size WxH, --frames N, --capture FILE.png, --gl es|core, --no-vsync, --hidden.
#include "app/showcase/ShowcaseScene.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/sdl/SdlAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/platform/Runtime.h"
#include "engine/platform/sdl/DesktopApp.h"
#include "engine/prefs/UserDataFolder.h"
#include "engine/render/gl/GlInterfacePass.h"
#include "game/core/GameScene.h"

#include <charconv>
#include <cstdint>
#include <random>
#include <string_view>

namespace {

struct ProgramOptions {
    bool showcase = false;
    std::filesystem::path prefsFile = engine::DefaultPreferenceFile();
    std::uint64_t seed = std::random_device{}();
};

ProgramOptions ReadProgramOptions(int argc, char** argv) {
    ProgramOptions options;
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
        }
    }
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    const ProgramOptions program = ReadProgramOptions(argc, argv);
    engine::RuntimeSettings settings;
    settings.manualClock = false;
    settings.prefsFile = program.prefsFile;
    settings.seed = program.seed;
    engine::Runtime runtime(settings);

    engine::DesktopApp app(engine::DesktopAppOptions::FromCommandLine(argc, argv));
    std::string whyNot;
    if (!app.Open(whyNot)) {
        engine::Log::Error("the window could not open: {}", whyNot);
        return 1;
    }
    engine::SdlAudioBackend sound;
    engine::AudioBackend::SetCurrent(&sound);
    runtime.Loop().AddService(&sound);

    engine::Scene& scene = runtime.GetScene();
    if (program.showcase) {
        scene.RegisterScene(0, BuildShowcaseScene);
        scene.LoadSceneNow(0);
    } else {
        scene.RegisterScene(game::kGameSceneIndex, game::BuildGameScene);
        scene.LoadSceneNow(game::kGameSceneIndex);
    }

    engine::GlInterfacePass interfacePass;
    app.Renderer().SetOverlay(&interfacePass);
    runtime.Loop().SetRenderer(&app.Renderer());
    app.SetFrameStep([&runtime](float delta) { runtime.RunFrame(delta); });
    const int exitCode = app.Run(runtime.Loop());
    runtime.Loop().SetRenderer(nullptr);
    runtime.Loop().RemoveService(&sound);
    return exitCode;
}
