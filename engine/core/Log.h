// The runtime log: one line per event, with a level, so that whoever reads it later can tell
// what was wrong and which default the game fell back to. Nothing here is ever shown to players.
#pragma once

#include <fmt/format.h>

#include <functional>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    template <class... Args>
    static void Info(fmt::format_string<Args...> format, Args&&... args) {
        Write(LogLevel::Info, format, std::forward<Args>(args)...);
    }
    template <class... Args>
    static void Warning(fmt::format_string<Args...> format, Args&&... args) {
        Write(LogLevel::Warning, format, std::forward<Args>(args)...);
    }
    template <class... Args>
    static void Error(fmt::format_string<Args...> format, Args&&... args) {
        Write(LogLevel::Error, format, std::forward<Args>(args)...);
    }

    // Replaces where lines go (standard error by default); returns the previous sink.
    static Sink SetSink(Sink sink);
    // Lines below this level are dropped (Info by default).
    static void SetMinimumLevel(LogLevel level);

private:
    template <class... Args>
    static void Write(LogLevel level, fmt::format_string<Args...> format, Args&&... args) {
        if (level < MinimumLevel()) return;
        fmt::memory_buffer line;
        fmt::format_to(std::back_inserter(line), format, std::forward<Args>(args)...);
        Emit(level, std::string_view(line.data(), line.size()));
    }
    static LogLevel MinimumLevel();
    static void Emit(LogLevel level, std::string_view line);
};

}  // namespace engine
