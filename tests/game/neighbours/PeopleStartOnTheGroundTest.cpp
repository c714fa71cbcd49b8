// Every neighbour of every town, built up to its top level, starts on the walkable surface and
// stays on it through the first seconds, while the props' carves come into the surface: no one
// is put down where a prop stands and left waiting to be warped back.
#include "engine/core/GameObject.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/core/GameManager.h"
#include "game/neighbours/People.h"
#include "game/scene/TownBuilder.h"
#include "tests/game/support/GameFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace game {
namespace {

class TownAtItsTopLevel : public test::GameFixture, public ::testing::WithParamInterface<int> {
protected:
    void BuildEveryTownUp(int shown) {
        Store().SetInt("ClearStage", kTownCount - 1);
        for (int town = 0; town < kTownCount; ++town)
            Store().SetInt("StageLevel" + std::to_string(town), 10);
        Store().SetInt("SelectedStage", shown);
    }
};

TEST_P(TownAtItsTopLevel, EveryNeighbourStartsAndStaysOnTheWalkableSurface) {
    BuildEveryTownUp(GetParam());
    GameManager& gm = StartGame();
    ASSERT_EQ(gm.SelectedStage(), GetParam());
    driver.Frames(1);  // the first navigation step puts the crowd on the surface
    std::string offTheSurface;
    for (int frame = 1; frame <= 180; ++frame) {
        for (int i = 0; i < gm.peopleCount; ++i) {
            const engine::NavMeshAgent* agent = gm.people[i]->peopleNavAgent;
            ASSERT_NE(agent, nullptr);
            if (agent->IsOnNavMesh()) continue;
            const std::string name = gm.people[i]->GetGameObject().Name();
            if (offTheSurface.find(name) == std::string::npos)
                offTheSurface += name + " (frame " + std::to_string(frame) + ") ";
        }
        driver.Frames(1);
    }
    EXPECT_GT(gm.peopleCount, 50) << "a town at its top level has its whole roster";
    EXPECT_EQ(offTheSurface, "");
}

INSTANTIATE_TEST_SUITE_P(Towns, TownAtItsTopLevel, ::testing::Range(0, kTownCount));

}  // namespace
}  // namespace game
