// A warmed-up frame of the game with five hundred neighbours wandering the town (the roster and
// passers-by) makes no heap allocation: the crowd, its routines and its animation included.
#include "engine/nav/NavigationService.h"
#include "tests/game/support/GameFixture.h"
#include "tests/support/AllocationCounter.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace game::test {
namespace {

class CrowdFrame : public GameFixture {};

TEST_F(CrowdFrame, AWarmFrameOfFiveHundredNeighboursAllocatesNothing) {
    Store().SetInt("ClearStage", 4);
    for (int i = 0; i <= 5; ++i) Store().SetInt(fmt::format("StageLevel{}", i), 10);
    Store().SetInt("SelectedStage", 5);
    engine::Scene& scene = runtime.GetScene();
    scene.RegisterScene(kGameSceneIndex,
                        [](engine::Scene& built) { BuildCrowdedGameScene(built, 500); });
    scene.LoadSceneNow(kGameSceneIndex);
    driver.Advance(10.0);  // everyone has walked, rested and set off again
    ASSERT_EQ(engine::NavigationService::Current().AgentsOnSurface(), 500u);

    engine::test::AllocationCounter::Start();
    driver.Advance(2.0);
    engine::test::AllocationCounter::Stop();
    EXPECT_EQ(engine::test::AllocationCounter::Count(), 0);
}

}  // namespace
}  // namespace game::test
