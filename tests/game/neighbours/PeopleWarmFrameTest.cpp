// A warm lobby frame allocates nothing while a burst of coins flies to the gold counter and the
// neighbour list's timers count down (their texts rewritten every second, their gauges filling).
#include "engine/routine/Yielders.h"
#include "tests/game/neighbours/PeopleTestSupport.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using PeopleWarmFrame = test::PeopleFixture;

TEST_F(PeopleWarmFrame, CoinsInFlightAndRunningTimersAllocateNothing) {
    GameManager& gm = Open();
    OpenList();
    driver.Advance(3.0);  // the welcome banner is gone, every routine has run its first passes
    PeopleSlot& slot = SlotAt(0);
    ASSERT_EQ(slot.look, PeopleSlotLook::Waiting);
    gm.StartRoutine(gm.CoinEffect({0.0f, -300.0f, 0.0f}, 20, true));
    driver.Advance(0.6);  // all twenty have left and leapt
    const ObjectPoolManager& pool = *ObjectPoolManager::Instance();
    ASSERT_EQ(pool._goldCoinPool.usedList.size(), 20u);
    const std::string before = slot.peopleCollectTimerText->GetText();
    const float gaugeBefore = slot.peopleCollectTimerGauge->FillAmount();

    engine::test::AllocationCounter::Start();
    driver.Advance(1.5);
    engine::test::AllocationCounter::Stop();

    EXPECT_EQ(engine::test::AllocationCounter::Count(), 0u);
    EXPECT_LT(pool._goldCoinPool.usedList.size(), 20u) << "coins landed meanwhile";
    EXPECT_NE(slot.peopleCollectTimerText->GetText(), before) << "the time left counted down";
    EXPECT_GT(slot.peopleCollectTimerGauge->FillAmount(), gaugeBefore);
}

}  // namespace
}  // namespace game
