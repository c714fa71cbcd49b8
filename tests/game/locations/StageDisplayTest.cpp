// Showing a location at its level: props, replacements, the sky, the lobby's texts and gauges,
// switching locations and the location tutorial's gate.
#include "engine/core/GameObject.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/platform/GameDriver.h"
#include "engine/platform/Runtime.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Material.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/locations/Stage.h"
#include "game/locations/StageProp.h"
#include "game/neighbours/People.h"
#include "game/ui/UIManager.h"

#include <gtest/gtest.h>

namespace game {
namespace {

// Six locations of ten props each (named as the town builder names them), a lobby with its
// location texts and gauges, and an empty roster.
class StageDisplay : public ::testing::Test {
protected:
    // White is neither of the two colours in skyColor, so a sky that has been recoloured can be
    // told from one that has not.
    StageDisplay() : driver(runtime) { sky.SetColor("_Color1", {1, 1, 1, 1}); }

    engine::Text& AddText(const char* name) {
        return runtime.GetScene().CreateObject(name).AddComponent<engine::Text>();
    }

    // Builds the scene by hand in place of a loaded one. Tests write their preferences before
    // calling it, so that the game opens on that progress; it is meant to be called once per test.
    GameManager& Start() {
        engine::Scene& scene = runtime.GetScene();
        UIManager& ui = scene.CreateObject("Canvas").AddComponent<UIManager>();
        ui.lobbyStageUpgradePriceText = &AddText("price");
        ui.lobbyStageTitleText = &AddText("title");
        ui.lobbyStageLevelText = &AddText("level");
        ui.lobbyStagePeopleCountText = &AddText("count");
        ui.lobbyStageLevelGauge = &scene.CreateObject("gauge").AddComponent<engine::Slider>();
        ui.lobbyStageLevelGaugeImage = &scene.CreateObject("fill").AddComponent<engine::Image>();
        // Index 0 is the sprite while levels remain and index 1 the one at the top level.
        ui.lobbyStageLevelGaugeSprites = {"gauge", "gaugeFull"};
        GameManager& gm = scene.CreateObject("GameManager").AddComponent<GameManager>();
        gm.skyBox = &sky;
        // Channels are given from 0 to 255 and reach the material divided by 255: 234 becomes 234
        // / 255.0f and 255 becomes 1.
        gm.skyColor = {{0, 255, 234, 0}, {255, 197, 255, 0}};
        for (int s = 0; s < 6; ++s) {
            engine::GameObject& root = scene.CreateObject(fmt::format("Stage{}", s + 1));
            Stage& stage = root.AddComponent<Stage>();
            // The ground hangs under the same root as the props, so collecting must pick children
            // by name: ten props come out of eleven children.
            stage.basicGround = &scene.CreateObject("ground", &root.GetTransform());
            for (int k = 1; k <= 10; ++k) {
                engine::GameObject& prop =
                    scene.CreateObject(fmt::format("等级({})", k), &root.GetTransform());
                // The roof has to stay the prop's first child, because Footprint and the layer
                // checks fetch it with GetChild(0).
                engine::GameObject& roof = scene.CreateObject("roof", &prop.GetTransform());
                roof.AddComponent<engine::NavMeshObstacle>();
                prop.AddComponent<StageProp>();
            }
            // Runs after the loop, once all ten props exist under the root.
            stage.CollectLevelProps();
            gm.stages.push_back(&stage);
        }
        // Waking comes last, when every text, gauge, sky and location reference is already in
        // place for the components to use.
        scene.Awaken();
        ui_ = &ui;
        return gm;
    }

    static engine::NavMeshObstacle& Footprint(GameManager& gm, int location, int prop) {
        engine::Transform& roof = gm.stages[location]->levelProp[prop]->GetTransform().GetChild(0);
        return *roof.GetGameObject().GetComponent<engine::NavMeshObstacle>();
    }

    // Asks for the state in the hierarchy, so a prop whose own flag is on still counts as not
    // shown while its location's root is off.
    bool Shown(GameManager& gm, int location, int prop) {
        const engine::GameObject& object = gm.stages[location]->levelProp[prop]->GetGameObject();
        return object.ActiveInHierarchy();
    }

    // Declared before the driver, which is constructed from it: members are built in declaration
    // order and destroyed in reverse.
    engine::Runtime runtime;
    engine::GameDriver driver;
    engine::Material sky;
    UIManager* ui_ = nullptr;
};

// Names count from 1 and indices from 0, so levelProp[3] is the prop with 4 in its name.
TEST_F(StageDisplay, PropsAreFoundByTheirNames) {
    GameManager& gm = Start();
    ASSERT_EQ(gm.stages[0]->levelProp.size(), 10u);
    EXPECT_EQ(gm.stages[0]->levelProp[3]->GetGameObject().Name(), "等级(4)");
}

TEST_F(StageDisplay, LevelZeroShowsTheFirstPrice) {
    Start();
    EXPECT_EQ(ui_->lobbyStageUpgradePriceText->GetText(), "200");
    EXPECT_EQ(ui_->lobbyStageLevelGaugeImage->sprite, "gauge");
    // Only the number is compared, which leaves the location's name free to change.
    EXPECT_EQ(ui_->lobbyStageTitleText->GetText().substr(0, 3), "1. ");
}

TEST_F(StageDisplay, TopLevelShowsMaxAndFullGauges) {
    engine::Prefs::Current().SetInt("StageLevel0", 10);
    Start();
    EXPECT_EQ(ui_->lobbyStageUpgradePriceText->GetText(), "MAX");
    EXPECT_EQ(ui_->lobbyStageLevelGauge->MaxValue(), 10.0f);
    EXPECT_EQ(ui_->lobbyStageLevelGaugeImage->sprite, "gaugeFull");
}

// At level L the first L props stand (drawn, their whole tree included, and cut out of the
// walkable surface) and the rest are hidden; the bare ground is there only before the first.
class StageDisplayAtLevel : public StageDisplay, public ::testing::WithParamInterface<int> {};

// At level 2, for example, props 0 and 1 stand, props 2 to 9 are hidden and the ground is gone.
TEST_P(StageDisplayAtLevel, ShowsTheFirstPropsAndTheGroundOnlyBeforeThem) {
    const int level = GetParam();
    engine::Prefs::Current().SetInt("StageLevel0", level);
    GameManager& gm = Start();
    EXPECT_EQ(gm.stages[0]->basicGround->ActiveInHierarchy(), level == 0);
    for (int k = 0; k < 10; ++k) {
        SCOPED_TRACE(fmt::format("prop {}", k));
        const bool standing = k < level;
        EXPECT_EQ(Shown(gm, 0, k), standing);
        const engine::Transform& prop = gm.stages[0]->levelProp[k]->GetTransform();
        const int drawnOn = standing ? engine::Layers::Default : engine::Layers::Hide;
        EXPECT_EQ(prop.GetGameObject().Layer(), drawnOn);
        // The roof is checked as well as the prop, since a layer set on the parent alone would
        // leave the child on its old one.
        EXPECT_EQ(prop.GetChild(0).GetGameObject().Layer(), drawnOn);
        EXPECT_EQ(Footprint(gm, 0, k).Carving(), standing);
    }
    EXPECT_EQ(ui_->lobbyStageLevelText->GetText(), fmt::format("等级 {}", level));
    EXPECT_EQ(ui_->lobbyStageLevelGauge->Value(), static_cast<float>(level));
    // Comparing two truths covers both directions: MAX at level 10, and no MAX at any other level
    // tried.
    EXPECT_EQ(ui_->lobbyStageUpgradePriceText->GetText() == "MAX", level == 10);
}

// Both ends of the range, their nearest neighbours and one level where several props stand.
INSTANTIATE_TEST_SUITE_P(Levels, StageDisplayAtLevel, ::testing::Values(0, 1, 2, 9, 10));

// The location and hiddenProp are zero-based; level is how many props have been reached, so {5, 9,
// 3} checks props 0 to 8 and expects only prop 3 to be missing.
struct ReplacementCase {
    int location, level, hiddenProp;
};

TEST_F(StageDisplay, ReplacedPropsGiveWayToTheirUpgrade) {
    engine::PreferenceStore& store = engine::Prefs::Current();
    // ClearStage is the zero-based index of the last finished location, so 4 goes with locations 0
    // to 4 at level 10 and leaves location 5 open to choose.
    store.SetInt("ClearStage", 4);
    for (int s = 0; s <= 4; ++s) store.SetInt(fmt::format("StageLevel{}", s), 10);
    store.SetInt("StageLevel5", 9);
    GameManager& gm = Start();
    for (const ReplacementCase c :
         {ReplacementCase{2, 10, 2}, ReplacementCase{3, 10, 1}, ReplacementCase{5, 9, 3}}) {
        gm.StageSelect(c.location);
        for (int k = 0; k < c.level; ++k)
            EXPECT_EQ(Shown(gm, c.location, k), k != c.hiddenProp) << c.location << "/" << k;
        EXPECT_EQ(gm.stages[c.location]->levelProp[c.hiddenProp]->GetGameObject().Layer(),
                  engine::Layers::Hide);
    }
}

TEST_F(StageDisplay, SwitchingShowsOnlyTheChosenLocationAtItsOwnLevel) {
    engine::PreferenceStore& store = engine::Prefs::Current();
    store.SetInt("ClearStage", 2);
    for (int s = 0; s <= 2; ++s) store.SetInt(fmt::format("StageLevel{}", s), 10);
    store.SetInt("StageLevel3", 4);
    GameManager& gm = Start();
    gm.StageSelect(3);
    EXPECT_EQ(engine::Prefs::Current().GetInt("SelectedStage"), 3);
    for (int s = 0; s < 6; ++s) EXPECT_EQ(gm.stages[s]->GetGameObject().ActiveSelf(), s == 3) << s;
    // Level 4 reaches index 3 and stops before index 4.
    EXPECT_TRUE(Shown(gm, 3, 3));
    EXPECT_FALSE(Shown(gm, 3, 4));
    // Going back shows that location 0 kept its own level 10 and did not take over the 4 of
    // location 3.
    gm.StageSelect(0);
    for (int k = 0; k < 10; ++k) EXPECT_TRUE(Shown(gm, 0, k));
    EXPECT_EQ(ui_->lobbyStageLevelText->GetText(), "等级 10");
}

TEST_F(StageDisplay, ShowingTellsTheNeighbours) {
    GameManager& gm = Start();
    struct Listener {
        int calls = 0;
        void OnStage() { ++calls; }
    } listener;
    const auto handler = engine::Delegate::Bind<&Listener::OnStage>(&listener);
    // Added after Start, so a showing during start-up is not counted. StageChange is static and
    // outlasts this test, so the handler must be removed before the local listener goes away.
    GameManager::StageChange.Add(handler);
    gm.StageSetting();
    GameManager::StageChange.Remove(handler);
    EXPECT_EQ(listener.calls, 1);
}

// With only two colours, never repeating means alternating between them; each round compares with
// the colour the previous one left.
TEST_F(StageDisplay, SkyChangesToAnotherColourEachShowing) {
    GameManager& gm = Start();
    glm::vec4 previous = sky.GetColor("_Color1");
    for (int i = 0; i < 6; ++i) {
        gm.StageSetting();
        driver.Frames(30);  // a draw that repeats the colour tries again next frame
        const glm::vec4 now = sky.GetColor("_Color1");
        EXPECT_NE(now, previous);
        EXPECT_TRUE(now == glm::vec4(0, 1, 234 / 255.0f, 0) ||
                    now == glm::vec4(1, 197 / 255.0f, 1, 0));
        previous = now;
    }
}

TEST_F(StageDisplay, TutorialAcceptsOnlyTheStepToTheSecondLocation) {
    engine::PreferenceStore& store = engine::Prefs::Current();
    // Locations 0 and 1 are finished, which would otherwise open location 2, so the refusal below
    // comes from the tutorial and not from missing progress.
    store.SetInt("ClearStage", 1);
    store.SetInt("StageLevel0", 10);
    store.SetInt("StageLevel1", 10);
    GameManager& gm = Start();
    gm.isLocationTutorial = true;
    gm.StageSelect(2);
    EXPECT_EQ(gm.SelectedStage(), 0);
    // The accepted step also ends the tutorial: the flag drops and the preference records it as
    // done.
    gm.StageSelect(1);
    EXPECT_EQ(gm.SelectedStage(), 1);
    EXPECT_FALSE(gm.isLocationTutorial);
    EXPECT_EQ(store.GetInt("LocationTutorial"), 1);
}

// Valid indices here are 0 to 5, so 9 and -1 try both sides of the range.
TEST_F(StageDisplay, ChoosingAnUnknownLocationChangesNothing) {
    GameManager& gm = Start();
    gm.StageSelect(9);
    gm.StageSelect(-1);
    EXPECT_EQ(gm.SelectedStage(), 0);
}

// One neighbour joins the first 50 at every second level: 5 from each of the two finished
// locations and 2 from level 5 of the third (levels 2 and 4) give 50 + 5 + 5 + 2 = 62. The count
// comes from saved progress, as this scene has no neighbour objects.
TEST_F(StageDisplay, RosterCountFollowsTheLocationAndLevelAtStart) {
    engine::PreferenceStore& store = engine::Prefs::Current();
    store.SetInt("ClearStage", 1);
    store.SetInt("StageLevel0", 10);
    store.SetInt("StageLevel1", 10);
    store.SetInt("StageLevel2", 5);
    store.SetInt("SelectedStage", 2);
    GameManager& gm = Start();
    EXPECT_EQ(gm.peopleCount, 62);
    EXPECT_EQ(ui_->lobbyStagePeopleCountText->GetText(), "62");
}

}  // namespace
}  // namespace game
