// The README's examples work as written. Its scripted-play section is read as a new user reads
// it: each plain fenced block is a script, the example commands in the command table are run,
// the state fields and paths it names must lead somewhere, all against the real game scene on a
// fresh store. The benchmarks and program switches it names must exist.
#include "engine/platform/Runtime.h"
#include "engine/platform/script/ScriptRunner.h"
#include "game/ads/IosNativeCallBack.h"
#include "game/core/FirstScene.h"
#include "game/core/GameScene.h"
#include "game/core/GameStateReport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace game {
namespace {

std::filesystem::path SourceRoot() {
    if (const char* root = std::getenv("LOOKABOUT_TEST_DATA"); root && *root) return root;
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
}

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool StartsWith(std::string_view text, std::string_view start) {
    return text.substr(0, start.size()) == start;
}

// The README's lines from a "## " heading up to the next one.
std::vector<std::string> Section(std::string_view heading) {
    std::vector<std::string> section;
    bool inside = false;
    for (const std::string& line : Lines(ReadText(SourceRoot() / "README.md"))) {
        if (StartsWith(line, "## ")) inside = line == heading;
        if (inside) section.push_back(line);
    }
    return section;
}

struct Blocks {
    std::vector<std::string> plain;  // fenced without a language: scripts
    std::vector<std::string> shell;  // fenced as sh: command lines
    std::vector<std::string> prose;  // everything outside the fences
};

Blocks SplitFences(const std::vector<std::string>& lines) {
    Blocks blocks;
    std::string* open = nullptr;
    for (const std::string& line : lines) {
        if (StartsWith(line, "```")) {
            if (open) {
                open = nullptr;
            } else {
                auto& kind = line == "```" ? blocks.plain : blocks.shell;
                open = &kind.emplace_back();
            }
        } else if (open) {
            *open += line + "\n";
        } else {
            blocks.prose.push_back(line);
        }
    }
    return blocks;
}

// The texts between backticks.
std::vector<std::string> Spans(std::string_view text) {
    std::vector<std::string> spans;
    for (std::size_t open = text.find('`'); open != std::string_view::npos;) {
        const std::size_t close = text.find('`', open + 1);
        if (close == std::string_view::npos) break;
        spans.emplace_back(text.substr(open + 1, close - open - 1));
        open = text.find('`', close + 1);
    }
    return spans;
}

// One row of the command table: its command word and the spans of its description.
struct CommandRow {
    std::string command;
    std::vector<std::string> described;
};

std::vector<CommandRow> CommandRows(const std::vector<std::string>& prose) {
    std::vector<CommandRow> rows;
    for (const std::string& line : prose) {
        if (!StartsWith(line, "| `")) continue;
        const std::size_t cellEnd = line.find(" | ");
        if (cellEnd == std::string::npos) continue;
        const std::vector<std::string> first = Spans(line.substr(0, cellEnd));
        if (first.empty()) continue;
        CommandRow row;
        row.command = first.front().substr(0, first.front().find(' '));
        row.described = Spans(line.substr(cellEnd));
        rows.push_back(std::move(row));
    }
    return rows;
}

// `state.FIELD`: a word in capitals stands for what the reader puts there.
bool NamesAPlaceholder(std::string_view path) {
    const std::string_view last = path.substr(path.rfind('.') + 1);
    return !last.empty() && std::all_of(last.begin(), last.end(), [](char c) {
        return std::isupper(static_cast<unsigned char>(c));
    });
}

void LoadGameScene(engine::Runtime& runtime) {
    RegisterScenes(runtime.GetScene());
    runtime.GetScene().LoadSceneNow(kGameSceneIndex);
}

void LoadFirstScene(engine::Runtime& runtime) {
    RegisterScenes(runtime.GetScene());
    runtime.GetScene().LoadSceneNow(kFirstSceneIndex);
}

// Runs a script on the real game scene and a fresh store; empty when it ran to its end, else
// what went wrong and what it printed.
std::string RunOnFreshGame(const std::string& script) {
    engine::Runtime runtime;
    LoadGameScene(runtime);
    engine::ScriptHooks hooks;
    hooks.state = ReportGameState;
    hooks.loadScene = LoadGameScene;
    hooks.loadFirstScene = LoadFirstScene;
    hooks.native = CallNativeBridge;
    std::istringstream in(script);
    std::ostringstream out;
    std::ostringstream err;
    const int code = engine::RunScript(runtime, in, out, err, hooks);
    if (code == engine::ScriptExitOk) return "";
    return "exit " + std::to_string(code) + ":\n" + err.str() + "printed:\n" + out.str();
}

class ReadmeScriptedPlay : public ::testing::Test {
protected:
    ReadmeScriptedPlay() : blocks(SplitFences(Section("## Scripted play"))) {
        rows = CommandRows(blocks.prose);
    }
    std::vector<std::string> ExamplesOf(const std::string& command) const {
        std::vector<std::string> examples;
        for (const CommandRow& row : rows)
            if (row.command == command)
                for (const std::string& span : row.described)
                    if (StartsWith(span, command + " ")) examples.push_back(span);
        return examples;
    }
    Blocks blocks;
    std::vector<CommandRow> rows;
};

TEST_F(ReadmeScriptedPlay, EveryPlainBlockIsAScriptThatRunsToItsEnd) {
    ASSERT_FALSE(blocks.plain.empty()) << "the section shows no script";
    for (const std::string& script : blocks.plain) {
        SCOPED_TRACE(script);
        EXPECT_EQ(RunOnFreshGame(script), "");
    }
}

TEST_F(ReadmeScriptedPlay, EveryExampleCommandInTheTableRuns) {
    ASSERT_GT(rows.size(), 10u) << "the command table was not found";
    int examples = 0;
    for (const CommandRow& row : rows) {
        for (const std::string& example : ExamplesOf(row.command)) {
            SCOPED_TRACE(example);
            ++examples;
            // A second into the game, as a player would be when trying it.
            EXPECT_EQ(RunOnFreshGame("advance 1\n" + example + "\n"), "");
        }
    }
    EXPECT_GE(examples, 2) << "the table's examples were not found";
}

// The fields the `state` row names, and the paths the `expect` explanation shows, are there.
TEST_F(ReadmeScriptedPlay, NamedFieldsAndPathsLeadSomewhere) {
    std::vector<std::string> paths;
    for (const CommandRow& row : rows)
        if (row.command == "state")
            for (const std::string& field : row.described) paths.push_back("state." + field);
    for (const std::string& line : blocks.prose)
        if (!StartsWith(line, "|"))
            for (const std::string& span : Spans(line))
                if ((StartsWith(span, "state.") || StartsWith(span, "last.")) &&
                    !NamesAPlaceholder(span))
                    paths.push_back(span);
    const std::vector<std::string> objectExamples = ExamplesOf("object");
    ASSERT_FALSE(objectExamples.empty()) << "a `last.` path reads what an object query printed";
    ASSERT_GE(paths.size(), 8u);
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        const std::string before = StartsWith(path, "last.") ? objectExamples.front() + "\n" : "";
        EXPECT_EQ(RunOnFreshGame(before + "expect " + path + " != \"not a value of the game\"\n"),
                  "");
    }
}

// Every benchmark the README names is one, and every switch it passes to the program is read.
TEST(ReadmeCommands, NamedBenchmarksAndSwitchesExist) {
    std::string benchSources;
    for (const auto& entry : std::filesystem::directory_iterator(SourceRoot() / "bench"))
        benchSources += ReadText(entry.path());
    std::string programSources = ReadText(SourceRoot() / "app" / "main.cpp");
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(SourceRoot() / "engine" / "platform"))
        if (entry.path().extension() == ".cpp") programSources += ReadText(entry.path());
    // scripts/play reads its own switches (--web, --host) before the program's.
    programSources += ReadText(SourceRoot() / "scripts" / "play");

    const std::string readme = ReadText(SourceRoot() / "README.md");
    int benchmarks = 0;
    for (std::size_t at = readme.find("BM_"); at != std::string::npos;
         at = readme.find("BM_", at + 1)) {
        std::size_t end = at;
        while (end < readme.size() &&
               (std::isalnum(static_cast<unsigned char>(readme[end])) || readme[end] == '_'))
            ++end;
        const std::string name = readme.substr(at, end - at);
        ++benchmarks;
        EXPECT_NE(benchSources.find("BENCHMARK(" + name + ")"), std::string::npos) << name;
    }
    EXPECT_GT(benchmarks, 5);

    int switches = 0;
    for (const std::string& block : SplitFences(Lines(readme)).shell) {
        for (const std::string& line : Lines(block)) {
            if (!StartsWith(line, "scripts/play") && !StartsWith(line, "build/lookabout "))
                continue;
            std::istringstream words(line.substr(0, line.find('#')));
            for (std::string word; words >> word;) {
                if (word.front() == '[') word.erase(0, 1);
                if (!StartsWith(word, "--")) continue;
                ++switches;
                EXPECT_NE(programSources.find('"' + word + '"'), std::string::npos) << word;
            }
        }
    }
    EXPECT_GT(switches, 3);
}

}  // namespace
}  // namespace game
