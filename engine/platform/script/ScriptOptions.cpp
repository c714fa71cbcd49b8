// Reading the options of scripted play.
#include "engine/platform/script/ScriptOptions.h"

#include "engine/core/Log.h"

#include <charconv>
#include <string_view>

namespace engine {

// Turns the program's arguments into the setup of a scripted run. FromCommandLine starts from the
// defaults and walks the arguments once, left to right, so a later valid value replaces an earlier
// one, while a value it can't read leaves the setting as it was and logs a warning. Arguments it
// does not know are collected in others, and Settings then copies the choices that concern the
// runtime's services.
ScriptOptions ScriptOptions::FromCommandLine(int argc, const char* const* argv) {
    ScriptOptions options;
    if (argc > 0) options.others.push_back(argv[0]);
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        // Whatever comes next counts as the value, even if it looks like an option: `--script
        // --headless` names a file "--headless".
        const std::string_view value = hasValue ? std::string_view(argv[i + 1]) : "";
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--first-scene") {
            options.firstScene = true;
        } else if ((arg == "--script" || arg == "--prefs" || arg == "--seed" ||
                    arg == "--rewarded" || arg == "--login" || arg == "--ads") &&
                   !hasValue) {
            Log::Warning("{} has no value after it; ignored", arg);
        } else if (arg == "--script") {
            options.script = std::filesystem::path(value);
            ++i;
        } else if (arg == "--prefs") {
            options.prefs = std::filesystem::path(value);
            ++i;
        } else if (arg == "--seed") {
            std::uint64_t seed = 0;
            const char* last = value.data() + value.size();
            const auto [end, ec] = std::from_chars(value.data(), last, seed);
            // The whole word must be digits that fit 64 bits, so "12x" and "-1" are both refused.
            if (ec == std::errc() && end == last && !value.empty())
                options.seed = seed;
            else
                Log::Warning("--seed '{}' is not a whole number; using the default seed", value);
            // Steps over the value even when it was refused, so it does not turn up in others.
            ++i;
        } else if (arg == "--rewarded") {
            if (const auto answer = ParseVideoAnswer(value))
                options.rewarded = *answer;
            else
                Log::Warning("--rewarded '{}' is not earn, close or none; videos are earned",
                             value);
            ++i;
        } else if (arg == "--login") {
            if (const auto answer = ParseLoginAnswer(value))
                options.login = *answer;
            else
                Log::Warning("--login '{}' is not ok, fail or manual; the sign-in succeeds", value);
        } else if (arg == "--ads") {
            if (const auto fill = ParseAdFill(value))
                options.ads = *fill;
            else
                Log::Warning("--ads '{}' is not fill or nofill; ads are filled", value);
            ++i;
        } else {
            // Keeps the pointer and not a copy, so argv must outlive these options.
            options.others.push_back(argv[i]);
        }
    }
    return options;
}

// The script path, headless and firstScene are not passed on here; they remain for the caller to
// act on.
RuntimeSettings ScriptOptions::Settings() const {
    RuntimeSettings settings;
    settings.manualClock = true;
    settings.prefsFile = prefs;
    settings.seed = seed;
    settings.rewardedAnswer = rewarded;
    settings.loginAnswer = login;
    settings.adFill = ads;
    return settings;
}

}  // namespace engine
