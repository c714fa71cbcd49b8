// Collects the warnings and errors written to the log while it lives, then puts the previous
// log sink back: for tests that check that bad input was reported.
#pragma once

#include "engine/core/Log.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine::test {

class WarningLog {
public:
    WarningLog() {
        _previous = Log::SetSink([this](LogLevel level, std::string_view line) {
            if (level >= LogLevel::Warning) lines.emplace_back(line);
        });
    }
    WarningLog(const WarningLog&) = delete;
    WarningLog& operator=(const WarningLog&) = delete;
    ~WarningLog() { Log::SetSink(std::move(_previous)); }

    bool Mentions(std::string_view part) const {
        for (const std::string& line : lines)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    std::vector<std::string> lines;  // in the order they were written

private:
    Log::Sink _previous;
};

}  // namespace engine::test
