// Shared by the text tests: a throw-away assets folder the resource lookup points at, a log
// capture, and an environment variable set for the length of a test.
#pragma once

#include "engine/core/Log.h"
#include "game/text/TextResource.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace game::test {

// A fresh folder root/assets that resources are read from while this lives.
class TempAssets {
public:
    TempAssets() {
        std::random_device random;
        _root = std::filesystem::temp_directory_path() /
                ("lookabout-text-" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(Folder());
        TextResource::SetAssetsFolderOverride(Folder());
    }
    TempAssets(const TempAssets&) = delete;
    TempAssets& operator=(const TempAssets&) = delete;
    ~TempAssets() {
        TextResource::SetAssetsFolderOverride(std::nullopt);
        std::error_code ignored;
        std::filesystem::remove_all(_root, ignored);
    }

    std::filesystem::path Root() const { return _root; }
    std::filesystem::path Folder() const { return _root / "assets"; }

    // Writes bytes exactly as given (no line-end translation).
    static void WriteFile(const std::filesystem::path& path, std::string_view text) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    void Write(std::string_view fileName, std::string_view text) const {
        WriteFile(Folder() / fileName, text);
    }

private:
    std::filesystem::path _root;
};

struct LogLine {
    engine::LogLevel level;
    std::string text;
};

// Collects every log line for as long as it lives.
class LogCapture {
public:
    LogCapture() {
        _previous = engine::Log::SetSink([this](engine::LogLevel level, std::string_view line) {
            lines.push_back({level, std::string(line)});
        });
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    ~LogCapture() { engine::Log::SetSink(std::move(_previous)); }

    // Lines of this level containing every one of the given pieces.
    int Count(engine::LogLevel level, std::initializer_list<std::string_view> pieces = {}) const {
        int count = 0;
        for (const LogLine& line : lines) {
            if (line.level != level) continue;
            bool all = true;
            for (std::string_view piece : pieces)
                all = all && line.text.find(piece) != std::string::npos;
            count += all ? 1 : 0;
        }
        return count;
    }

    std::vector<LogLine> lines;

private:
    engine::Log::Sink _previous;
};

// Sets (or, with nullopt, unsets) an environment variable and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : _name(name) {
        if (const char* old = std::getenv(name)) _old = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    ~ScopedEnv() {
        if (_old)
            setenv(_name, _old->c_str(), 1);
        else
            unsetenv(_name);
    }

private:
    const char* _name;
    std::optional<std::string> _old;
};

}  // namespace game::test
