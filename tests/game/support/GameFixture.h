// The real game scene on the headless platform: manual clock, in-memory store, silent sound,
// no drawing. Tests prepare the store, start the scene, then drive frames and input.
#pragma once

#include "engine/platform/GameDriver.h"
#include "engine/platform/Runtime.h"
#include "engine/prefs/Prefs.h"
#include "game/core/GameManager.h"
#include "game/core/GameScene.h"
#include "game/core/GameStateReport.h"
#include "game/neighbours/People.h"

#include <gtest/gtest.h>

namespace game::test {

class GameFixture : public ::testing::Test {
protected:
    GameFixture() : driver(runtime) {}

    engine::PreferenceStore& Store() { return engine::Prefs::Current(); }

    // Builds and wakes the game scene on what the store holds now.
    GameManager& StartGame() {
        engine::Scene& scene = runtime.GetScene();
        scene.RegisterScene(kGameSceneIndex, BuildGameScene);
        scene.LoadSceneNow(kGameSceneIndex);
        GameManager* gm = GameManager::Instance();
        EXPECT_NE(gm, nullptr);
        return *gm;
    }

    // The neighbour a tap would reach nearest the middle of the screen now, as the state report
    // names it (so a test needs no neighbour that one seed happened to place); null if none.
    People* NeighbourOnScreen() {
        engine::JsonValue state = engine::JsonValue::object();
        ReportGameState(state);
        const engine::JsonValue* names = engine::JsonMember(state, "peopleOnScreen");
        if (!names || !names->is_array() || names->empty()) return nullptr;
        for (People* person : GameManager::Instance()->people)
            if (person->GetGameObject().Name() == names->at(0).get<std::string>()) return person;
        return nullptr;
    }

    engine::Runtime runtime;
    engine::GameDriver driver;
};

}  // namespace game::test
