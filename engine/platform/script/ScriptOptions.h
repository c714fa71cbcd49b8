// The command-line options of scripted play: --script FILE, --headless, --prefs FILE, --seed N,
// --rewarded earn|close|none, --login ok|fail|manual, --first-scene and --ads fill|nofill, and
// what they mean for the run's services.
#pragma once

#include "engine/platform/Runtime.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace engine {

struct ScriptOptions {
    std::optional<std::filesystem::path> script;  // the play script to run
    bool headless = false;                        // no window: captures draw offscreen
    std::optional<std::filesystem::path> prefs;   // else a fresh store in memory
    std::uint64_t seed = RandomSource::DefaultSeed;
    VideoAnswer rewarded = VideoAnswer::Earn;  // how every rewarded video ends
    LoginAnswer login = LoginAnswer::Ok;       // how the publisher SDK's sign-in answers
    // Start on the first scene, signing in, instead of in the game scene.
    bool firstScene = false;
    AdFill ads = AdFill::Fill;  // whether interstitials and natives are ready
    // argv[0] and every argument not read here, in order, for the window's own options.
    std::vector<const char*> others;

    // Malformed values are logged and skipped, keeping the default.
    static ScriptOptions FromCommandLine(int argc, const char* const* argv);

    // A scripted run always keeps the manual clock, so the wall clock moves only with frames
    // and `clock` lines.
    RuntimeSettings Settings() const;
};

}  // namespace engine
