// The play scripts under tests/scripts/ run against the real game scene, headless, each on a
// fresh store; each script is one test and passes when it runs to its end.
#include "engine/platform/Runtime.h"
#include "engine/platform/script/ScriptRunner.h"
#include "game/core/GameScene.h"
#include "game/core/GameStateReport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace game {
namespace {

std::filesystem::path ScriptFolder() {
    if (const char* root = std::getenv("LOOKABOUT_TEST_DATA"); root && *root)
        return std::filesystem::path(root) / "tests" / "scripts";
    return std::filesystem::path(__FILE__).parent_path();
}

std::vector<std::string> ScriptNames() {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(ScriptFolder(), error))
        if (entry.path().extension() == ".script") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

void LoadGameScene(engine::Runtime& runtime) {
    runtime.GetScene().RegisterScene(kGameSceneIndex, BuildGameScene);
    runtime.GetScene().LoadSceneNow(kGameSceneIndex);
}

class ScriptedPlay : public ::testing::TestWithParam<std::string> {};

TEST_P(ScriptedPlay, RunsToTheEnd) {
    const std::filesystem::path file = ScriptFolder() / (GetParam() + ".script");
    std::ifstream script(file);
    ASSERT_TRUE(script) << "cannot read " << file;
    engine::Runtime runtime;
    LoadGameScene(runtime);
    engine::ScriptHooks hooks;
    hooks.state = ReportGameState;
    hooks.loadScene = LoadGameScene;
    std::ostringstream out;
    std::ostringstream err;
    const int code = engine::RunScript(runtime, script, out, err, hooks);
    EXPECT_EQ(code, engine::ScriptExitOk) << file.filename() << " stopped:\n"
                                          << err.str() << "what it printed:\n"
                                          << out.str();
}

TEST(ScriptedPlayFiles, ThereAreScriptsToRun) {
    EXPECT_FALSE(ScriptNames().empty()) << "no .script files in " << ScriptFolder();
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScriptedPlay, ::testing::ValuesIn(ScriptNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

}  // namespace
}  // namespace game
