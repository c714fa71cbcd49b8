// The play scripts under tests/scripts/ run against the real game scene, headless, each on a
// fresh store; each script is one test and passes when it runs to its end.
#include "engine/core/GameObject.h"
#include "engine/platform/Runtime.h"
#include "engine/platform/script/ScriptRunner.h"
#include "game/ads/IosNativeCallBack.h"
#include "game/core/FirstScene.h"
#include "game/core/GameManager.h"
#include "game/core/GameScene.h"
#include "game/core/GameStateReport.h"
#include "game/neighbours/People.h"
#include "game/sound/SoundManager.h"
#include "game/text/AppInfomation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace game {
namespace {

std::filesystem::path ScriptFolder() {
    // An empty variable counts as unset. When it is set, it names the source root, so the script
    // folder is appended; otherwise the scripts are looked for beside this source file.
    if (const char* root = std::getenv("LOOKABOUT_TEST_DATA"); root && *root)
        return std::filesystem::path(root) / "tests" / "scripts";
    return std::filesystem::path(__FILE__).parent_path();
}

std::vector<std::string> ScriptNames() {
    std::vector<std::string> names;
    std::error_code error;
    // With the error code, a folder that cannot be opened gives an empty range instead of
    // throwing. That matters because the list is built while tests are being registered, before
    // any test could report the failure.
    for (const auto& entry : std::filesystem::directory_iterator(ScriptFolder(), error))
        if (entry.path().extension() == ".script") names.push_back(entry.path().stem().string());
    // Directory order is unspecified; sorting keeps the order of the tests the same on every
    // machine.
    std::sort(names.begin(), names.end());
    return names;
}

// Serves twice: it sets up the runtime before a script starts, and it is the loadScene hook handed
// to the script runner.
void LoadGameScene(engine::Runtime& runtime) {
    RegisterScenes(runtime.GetScene());
    runtime.GetScene().LoadSceneNow(kGameSceneIndex);
}

void LoadFirstScene(engine::Runtime& runtime) {
    RegisterScenes(runtime.GetScene());
    runtime.GetScene().LoadSceneNow(kFirstSceneIndex);
}

// The parameter is a script's file name without ".script"; the test puts the extension back to
// open it.
class ScriptedPlay : public ::testing::TestWithParam<std::string> {};

TEST_P(ScriptedPlay, RunsToTheEnd) {
    const std::filesystem::path file = ScriptFolder() / (GetParam() + ".script");
    std::ifstream script(file);
    // Stops here if the file cannot be opened, since an unread stream would look like a script
    // with no commands.
    ASSERT_TRUE(script) << "cannot read " << file;
    engine::Runtime runtime;
    LoadGameScene(runtime);
    engine::ScriptHooks hooks;
    hooks.state = ReportGameState;
    hooks.loadScene = LoadGameScene;
    hooks.loadFirstScene = LoadFirstScene;
    hooks.native = CallNativeBridge;
    std::ostringstream out;
    std::ostringstream err;
    const int code = engine::RunScript(runtime, script, out, err, hooks);
    EXPECT_EQ(code, engine::ScriptExitOk) << file.filename() << " stopped:\n"
                                          << err.str() << "what it printed:\n"
                                          << out.str();
}

// An empty list would create no ScriptedPlay tests at all, so a wrong folder needs this test to
// show up as a failure.
TEST(ScriptedPlayFiles, ThereAreScriptsToRun) {
    EXPECT_FALSE(ScriptNames().empty()) << "no .script files in " << ScriptFolder();
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScriptedPlay, ::testing::ValuesIn(ScriptNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             // GoogleTest accepts only letters, digits and underscores here, so
                             // "buy-hint" becomes "buy_hint". Names must stay unique after this: a
                             // "buy_hint" script beside it would clash.
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

TEST(GameStateReportTest, ReportsTheManagersFieldsUnderTheirOwnNames) {
    engine::Runtime runtime;
    LoadGameScene(runtime);
    GameManager& gm = *GameManager::Instance();
    gm.SetGold(321);
    // Indices start at 0 and the object names at 1, so people[11] is expected as "12.Neighbour",
    // and people[2] and people[6] below as "3.Neighbour" and "7.Neighbour".
    gm.mainCamTargetTransform = &gm.people[11]->GetGameObject().GetTransform();
    gm.targetPeople = {gm.people[2], gm.people[6]};
    SoundManager::Instance()->SetFXMute(true);
    AppInfomation::Instance()->countryCode = CountryCode::Japan;

    // Starts as a null value; the report itself has to turn it into an object.
    engine::JsonValue state;
    ReportGameState(state);
    ASSERT_TRUE(state.is_object());
    // A missing key gives the text "<missing>", which keeps it apart from a key that is present
    // with null, as selectedPeople must be.
    const auto at = [&](std::string_view key) {
        const engine::JsonValue* value = engine::JsonMember(state, key);
        return value ? *value : engine::JsonValue("<missing>");
    };
    EXPECT_EQ(at("_gold"), engine::JsonValue(321));
    EXPECT_EQ(at("mainCamTargetTransform"), engine::JsonValue("12.Neighbour"));
    EXPECT_EQ(engine::JsonText(at("targetPeople")), R"(["3.Neighbour","7.Neighbour"])");
    EXPECT_EQ(at("selectedPeople"), engine::JsonValue());
    EXPECT_EQ(at("_fxMute"), engine::JsonValue(true));
    EXPECT_EQ(at("countryCode"), engine::JsonValue("Japan"));
    EXPECT_EQ(at("mainCam.fieldOfView"), engine::JsonValue(gm.mainCam->fieldOfView));
    EXPECT_EQ(at("mainCamTransform.position"), engine::JsonValue(gm.mainCamTransform->Position()));
    EXPECT_EQ(at("_stageLevel").size(), static_cast<std::size_t>(gm.GetStageCount()));
    EXPECT_EQ(at("_lastEnergyTime"), engine::JsonValue(gm.LastEnergyTime().ToString()));
    // For these only the key's presence is checked; a null value would pass too.
    for (const char* key :
         {"_energy", "_clearStage", "_selectedStage", "peopleCount", "_isStart", "_isPlay",
          "_isUpgrade", "isScreenShotMode", "correct", "isLocationTutorial", "isPeopleTutorial",
          "_cameraControlEnable", "_soundVolume", "_bgmMute"})
        EXPECT_NE(engine::JsonMember(state, key), nullptr) << key;
}

TEST(GameStateReportTest, ManagersNotInTheSceneAddNothing) {
    engine::Runtime runtime;
    // The sound manager is the only component put into this scene, so its three fields are all
    // that may remain once the login entry is removed.
    runtime.GetScene().CreateObject("Sound").AddComponent<SoundManager>();
    runtime.GetScene().Awaken();
    engine::JsonValue state = engine::JsonValue::object();
    ReportGameState(state);
    // The publisher SDK's sign-in is the platform's, in every scene, not a scene manager's.
    ASSERT_NE(engine::JsonMember(state, "login"), nullptr);
    state.erase("login");
    // Comparing the whole text fails on any extra member and also fixes the members' order.
    EXPECT_EQ(engine::JsonText(state), R"({"_soundVolume":1,"_bgmMute":false,"_fxMute":false})");
}

}  // namespace
}  // namespace game
