// What the fuzz targets share: the input as text, a log that stays quiet (a refused input is
// logged, and a million warnings would bury a finding), and a check that stops the run with
// what was wrong, so libFuzzer keeps the input that broke a promise.
#pragma once

#include "engine/core/Log.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace fuzz {

inline std::string_view TextOf(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

inline void QuietLog() {
    static const bool quiet = [] {
        engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
        return true;
    }();
    (void)quiet;
}

// A broken promise of the code under test, not a refused input: abort, so it is a finding.
inline void Require(bool holds, const char* promise) {
    if (holds) return;
    std::fprintf(stderr, "broken: %s\n", promise);
    std::abort();
}

}  // namespace fuzz
