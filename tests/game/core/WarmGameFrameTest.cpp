// Once warmed up, the game's frames make no heap allocation: the crowd wandering, its routines,
// the camera routines, the tweens and the navigation, with the player dragging about, and the
// energy clock and the video pacing counting down on the lobby's labels.
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/ads/ADMobRewardAD.h"
#include "game/ui/UIManager.h"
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
    Store().SetInt("Energy", 4);  // charging: the next point is a quarter of an hour away
    Store().SetString("LastEnergyTime", engine::DateTime::Now().AddMinutes(15).ToString());
    GameManager& gm = StartGame();
    // A paced video a moment ago: the refill button counts down through the whole measure.
    ADMobRewardAD::nextADTime = engine::DateTime::Now().AddSeconds(20);
    UIManager& ui = *UIManager::Instance();
    ASSERT_NE(ui.lobbyEnergyText, nullptr);
    ASSERT_NE(ui.lobbyChargeEnergyText, nullptr);
    engine::Text& energyLabel = *ui.lobbyEnergyText;
    engine::Text& videoLabel = *ui.lobbyChargeEnergyText;
    driver.Advance(10.0);                      // everyone has walked, rested and texted
    driver.Drag({270, 400}, {200, 500}, 0.5);  // and the player has looked around
    const std::uint32_t labelBefore = energyLabel.Version();
    const std::uint32_t videoLabelBefore = videoLabel.Version();
    engine::test::AllocationCounter::Start();
    driver.Advance(5.0);
    driver.Drag({270, 400}, {330, 300}, 0.5);
    engine::test::AllocationCounter::Stop();
    EXPECT_EQ(engine::test::AllocationCounter::Count(), 0u);
    EXPECT_TRUE(gm.IsRoutineRunning("EnergyChargeCheck"));
    EXPECT_GE(energyLabel.Version() - labelBefore, 5u) << "the label counted down meanwhile";
    EXPECT_GE(videoLabel.Version() - videoLabelBefore, 5u) << "so did the video countdown";
    EXPECT_TRUE(gm.IsRoutineRunning("ADTimeCheck"));
}

}  // namespace
}  // namespace game
