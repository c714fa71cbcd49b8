// Once warmed up, the game's frames make no heap allocation: the crowd wandering, its routines,
// the camera routines, the tweens and the navigation, with the player dragging about.
#include "tests/game/support/GameFixture.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using WarmGameFrame = test::GameFixture;

TEST_F(WarmGameFrame, TheLobbyAllocatesNothingPerFrame) {
    Store().SetInt("ClearStage", 4);
    for (int i = 0; i <= 5; ++i) Store().SetInt(fmt::format("StageLevel{}", i), 10);
    Store().SetInt("SelectedStage", 5);
    StartGame();
    driver.Advance(10.0);                      // everyone has walked, rested and texted
    driver.Drag({270, 400}, {200, 500}, 0.5);  // and the player has looked around
    engine::test::AllocationCounter::Start();
    driver.Advance(5.0);
    driver.Drag({270, 400}, {330, 300}, 0.5);
    engine::test::AllocationCounter::Stop();
    EXPECT_EQ(engine::test::AllocationCounter::Count(), 0u);
}

}  // namespace
}  // namespace game
