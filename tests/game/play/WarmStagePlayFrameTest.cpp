// Once warmed up, a running stage play's frames make no heap allocation: the clock composing its
// text every frame and pulsing in its last seconds, the gauge draining, the target camera
// following, and a wrong pick's shake and gauge refresh.
#include "tests/game/play/StagePlayFixture.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using WarmStagePlayFrame = test::StagePlayFixture;

TEST_F(WarmStagePlayFrame, ARunningStagePlayAllocatesNothingPerFrame) {
    StartWithEnergy(10);
    StartStagePlay();
    SetTimeLeft(25.0);
    PickNeighbour(NotATarget());  // warms the shake, the refresh and the pick panel's fade
    driver.Advance(2.0);
    SetTimeLeft(8.0);
    driver.Advance(3.5);  // and the pulse of the last seconds
    SetTimeLeft(20.0);
    driver.Drag({270, 400}, {200, 500}, 0.5);
    const std::uint32_t textBefore = ui->stageTimerText->Version();
    engine::test::AllocationCounter::Start();
    PickNeighbour(NotATarget());
    driver.Advance(2.0);
    SetTimeLeft(6.0);
    driver.Advance(3.0);
    driver.Drag({270, 400}, {330, 300}, 0.5);
    engine::test::AllocationCounter::Stop();
    EXPECT_EQ(engine::test::AllocationCounter::Count(), 0u);
    EXPECT_TRUE(gm->StageClockRunning());
    EXPECT_GE(ui->stageTimerText->Version() - textBefore, 5u) << "the clock counted down meanwhile";
}

}  // namespace
}  // namespace game
