// Default log sink: one line per event on standard error, tagged with its level.
#include "engine/core/Log.h"

#include <cstdio>

namespace engine {
namespace {

// Holds the current sink and minimum level and hands finished lines to the sink. Both sit in
// function-local statics, built on first use, so logging works even during another file's static
// initialisation.
const char* LevelTag(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

void StandardErrorSink(LogLevel level, std::string_view line) {
    // The length is passed along because a string_view need not end in a zero byte.
    std::fprintf(stderr, "[lookabout %s] %.*s\n", LevelTag(level), static_cast<int>(line.size()),
                 line.data());
}

Log::Sink& CurrentSink() {
    static Log::Sink sink = StandardErrorSink;
    return sink;
}

LogLevel& CurrentMinimum() {
    static LogLevel level = LogLevel::Info;
    return level;
}

}  // namespace

Log::Sink Log::SetSink(Sink sink) {
    Sink previous = std::move(CurrentSink());
    // Calling an empty std::function throws, so an empty sink puts standard error back.
    CurrentSink() = sink ? std::move(sink) : Sink(StandardErrorSink);
    return previous;
}

void Log::SetMinimumLevel(LogLevel level) {
    CurrentMinimum() = level;
}
LogLevel Log::MinimumLevel() {
    return CurrentMinimum();
}
void Log::Emit(LogLevel level, std::string_view line) {
    CurrentSink()(level, line);
}

}  // namespace engine
