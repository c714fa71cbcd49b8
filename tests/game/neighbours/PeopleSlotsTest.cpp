// The lobby's neighbour list on the real game scene: the first fill, ready slots moved to the top
// from the saved order, slots added for a finished location and kept across a restart, a torn
// saved order mended, the time-left texts and gauges, and coin timers falling due across a
// restart, a clock turned forward and back, and a daylight-saving change.
#include "engine/time/TimeSpan.h"
#include "tests/game/neighbours/PeopleTestSupport.h"
#include "tests/support/WarningLog.h"
#include "tests/support/ZoneGuard.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <set>
#include <string>

namespace game {
namespace {

using engine::DateTime;
using engine::TimeSpan;

using PeopleSlots = test::PeopleFixture;

using engine::test::ZoneGuard;

// A new game: 10 + 2 × (−1 + 1) = 10 slots, each a different one of the 50 present neighbours,
// each waiting on a fresh timer, and keys 1 to 10 saved in list order.
TEST_F(PeopleSlots, AFirstStartFillsEverySlotWithADistinctPresentNeighbour) {
    GameManager& gm = Open();
    const std::vector<int> order = Order();
    ASSERT_EQ(order.size(), 10u);
    EXPECT_EQ(std::set<int>(order.begin(), order.end()).size(), 10u);
    for (std::size_t p = 0; p < order.size(); ++p) {
        EXPECT_GE(order[p], 0);
        EXPECT_LT(order[p], 50);
        EXPECT_EQ(SlotAt(static_cast<int>(p)).look, PeopleSlotLook::Waiting);
        EXPECT_GT(gm.PeopleRewardTimer()[order[p]], DateTime::Now());
    }
    EXPECT_EQ(SavedOrder(), order);
}

// Ready slots are moved to the top as they are met, so the last ready one met ends first.
TEST_F(PeopleSlots, ASavedOrderShowsReadySlotsFirstLastMetOnTop) {
    Open();
    ForgetSlots();
    const int a = 4, b = 9, c = 17;
    SaveSlot(0, a, Opening() - TimeSpan::FromMinutes(1));
    SaveSlot(1, b, Opening() + TimeSpan::FromMinutes(5));
    SaveSlot(2, c, Opening() - TimeSpan::FromMinutes(2));
    Restart();
    const std::vector<int> order = Order();
    const std::vector<int> top(order.begin(), order.begin() + 3);
    EXPECT_EQ(top, (std::vector<int>{c, a, b}));
    const std::vector<int> shown = Shown();
    EXPECT_EQ(std::vector<int>(shown.begin(), shown.begin() + 3), (std::vector<int>{c, a, b}));
    const std::vector<int> saved = SavedOrder();
    EXPECT_EQ(std::vector<int>(saved.begin(), saved.begin() + 3), (std::vector<int>{c, a, b}));
    EXPECT_EQ(SlotAt(0).look, PeopleSlotLook::New);
    EXPECT_EQ(SlotAt(2).look, PeopleSlotLook::Waiting);
}

// Finishing location 0 (ClearStage 0) adds plusPeopleListStep = 2 slots, shown at the top; after
// a restart the list has 10 + 2 × (0 + 1) = 12 slots with the two new ones last.
TEST_F(PeopleSlots, AFinishedLocationAddsTwoSlotsKeptAfterARestart) {
    GameManager& gm = Open();
    gm.SetClearStage(0);
    Ui().PeopleSlotCreateSlot();
    Ui().PeopleSlotCreateSlot();
    const std::vector<int> order = Order();
    ASSERT_EQ(order.size(), 12u);
    const std::vector<int> shown = Shown();
    EXPECT_EQ(shown[0], order[11]) << "the newest slot shows first";
    EXPECT_EQ(shown[1], order[10]);
    EXPECT_EQ(SavedOrder(), order);
    Restart();
    EXPECT_EQ(Order(), order);
    EXPECT_EQ(Shown(), order) << "nothing is ready: the saved order as it is";
}

TEST_F(PeopleSlots, ATornSavedOrderIsMended) {
    Open();
    ForgetSlots();
    SaveSlot(0, 6, Opening() + TimeSpan::FromMinutes(5));
    Store().SetInt("PeopleSlotIndex2", 500);  // no such neighbour
    Store().SetInt("PeopleSlotIndex3", 6);    // already in slot 1
    Store().SetInt("PeopleSlotIndex4", -3);
    engine::test::WarningLog log;
    Restart();
    const std::vector<int> order = Order();
    ASSERT_EQ(order.size(), 10u);
    EXPECT_EQ(order[0], 6);
    EXPECT_EQ(std::set<int>(order.begin(), order.end()).size(), 10u);
    for (const int index : order) EXPECT_LT(index, 50);
    EXPECT_EQ(SavedOrder(), order);
    EXPECT_TRUE(log.Mentions("PeopleSlotIndex2"));
    EXPECT_TRUE(log.Mentions("PeopleSlotIndex3"));
}

TEST_F(PeopleSlots, TheTimeLeftReadsHoursAndMinutesOrMinutesAndSeconds) {
    Open();
    struct Case {
        TimeSpan left;
        const char* text;
    };
    const Case cases[] = {
        {TimeSpan::FromMinutes(5 * 60 + 7), "5 : 07"},
        {TimeSpan::FromSeconds(42 * 60 + 5), "42 : 05"},
        {TimeSpan::FromSeconds(59), "0 : 59"},
        {TimeSpan::FromMinutes(24 * 60), "24 : 00"},
    };
    PeopleSlot& slot = SlotAt(0);
    for (const Case& c : cases) {
        Ui().ShowPeopleTimeLeft(slot, c.left);
        EXPECT_EQ(slot.peopleCollectTimerText->GetText(), c.text);
    }
}

// A Rare neighbour (60 minutes) with 15 left: the gauge starts at 0.92 − 0.84 × 15/60 = 0.71
// and fills to 0.92 in 900 s, so 90 s later it stands at 0.71 + 0.21 × 90/900 = 0.731.
TEST_F(PeopleSlots, AWaitingGaugeStartsWhereItsTimerStands) {
    SaveLateGame();
    Open();
    const int rare = OfGrade(PeopleGrade::Rare, 1).at(0);
    ForgetSlots();
    SaveSlot(0, rare, Opening() + TimeSpan::FromMinutes(15));
    Restart();
    ASSERT_EQ(Order().front(), rare);
    engine::Image& gauge = *SlotAt(0).peopleCollectTimerGauge;
    EXPECT_NEAR(gauge.FillAmount(), 0.71f, 0.002f);
    driver.Advance(90.0);
    EXPECT_NEAR(gauge.FillAmount(), 0.731f, 0.002f);
}

// The draw takes from at most min(the roster rule, the present neighbours, the roster); a step of
// 0 or less adds nobody for levels and divides nothing.
TEST_F(PeopleSlots, TheDrawIsHeldWithinThePresentNeighbours) {
    Store().SetInt("StageLevel0", 4);  // 50 + 4 / 2 = 52 present
    GameManager& gm = Open();
    struct Case {
        int basic, step, count;
    };
    const Case cases[] = {
        {50, 2, 52},  // the rule itself
        {90, 2, 52},  // the rule asks for more than are present
        {30, 2, 32},  // fewer than are present
        {50, 0, 50},  // no step: no neighbours for levels
        {50, -2, 50},
    };
    for (const Case& c : cases) {
        gm.basicPeopleCount = c.basic;
        gm.plusPeopleStep = c.step;
        EXPECT_EQ(gm.PeoplePickCount(), c.count) << c.basic << " " << c.step;
    }
}

// With only as many drawable neighbours as slots, a collected slot keeps its neighbour, on a
// fresh timer.
TEST_F(PeopleSlots, ACollectWithNobodyFreeKeepsTheNeighbour) {
    Open();
    ForgetSlots();
    for (int p = 0; p < 10; ++p) SaveSlot(p, p, Opening() + TimeSpan::FromMinutes(30));
    SaveSlot(0, 0, Opening() - TimeSpan::FromMinutes(1));
    GameManager& gm = Restart();
    gm.basicPeopleCount = 10;  // neighbours 0 to 9 only, all in slots
    engine::test::WarningLog log;
    Collect(0);
    EXPECT_EQ(Held(0), 1);
    EXPECT_EQ(Order().back(), 0);
    EXPECT_EQ(gm.PeopleRewardTimer()[0], DateTime::Now() + TimeSpan::FromMinutes(10));
    EXPECT_TRUE(log.Mentions("no neighbour is free"));
}

// A Common neighbour (10 minutes) slotted at noon is due at 12:10.
class PeopleTimers : public test::PeopleFixture {
protected:
    void SetUp() override {
        Open();
        ForgetSlots();
        SaveSlot(0, kIndex, Opening() + TimeSpan::FromMinutes(10));
        Restart();
    }
    PeopleSlot& Slot() { return SlotAt(Ui().PeopleSlotPositionOf(kIndex)); }
    static constexpr int kIndex = 2;
};

TEST_F(PeopleTimers, FallDueAcrossARestart) {
    runtime.Manual()->Set(Opening() + TimeSpan::FromMinutes(9));
    Restart();
    EXPECT_EQ(Slot().look, PeopleSlotLook::Waiting);
    // A frame after opening a hair under a minute is left: whole minutes and seconds.
    EXPECT_EQ(Slot().peopleCollectTimerText->GetText(), "0 : 59");
    runtime.Manual()->Set(Opening() + TimeSpan::FromMinutes(11));
    Store().SetInt("CountryCode", 2);
    GameManager& gm = Restart();
    EXPECT_EQ(Slot().look, PeopleSlotLook::New);
    EXPECT_TRUE(gm.IsPeopleReady(kIndex));
    EXPECT_EQ(Slot().peopleCollectTimerText->GetText(), "领取") << "the ready word, in Chinese";
    Store().SetInt("CountryCode", 1);
    Restart();
    EXPECT_EQ(Slot().peopleCollectTimerText->GetText(), "Collect") << "and in English";
}

TEST_F(PeopleTimers, FollowTheClockTurnedForwardAndBack) {
    runtime.Manual()->Set(Opening() + TimeSpan::FromHours(3));
    driver.Advance(1.1);
    EXPECT_EQ(Slot().look, PeopleSlotLook::New);
    runtime.Manual()->Set(Opening() + TimeSpan::FromMinutes(2));
    driver.Advance(1.1);
    EXPECT_EQ(Slot().look, PeopleSlotLook::Waiting) << "eight minutes to go again";
    // Eight minutes less the part of a second since the clock was turned back.
    EXPECT_EQ(Slot().peopleCollectTimerText->GetText().substr(0, 5), "7 : 5");
}

// Berlin leaves summer time at 03:00 on 25 October 2026 (back to 02:00). A Legendary neighbour
// (360 minutes) slotted at 00:00 is due six real hours later: 05:00 on the wall clock, not 06:00.
TEST_F(PeopleSlots, ATimerSpansADaylightSavingChangeInRealTime) {
    const ZoneGuard berlin("Europe/Berlin");
    runtime.Manual()->Set(DateTime::FromLocal(2026, 10, 25, 0, 0, 0));
    SaveLateGame();
    Open();
    const int legendary = OfGrade(PeopleGrade::Legendary, 1).at(0);
    ForgetSlots();
    SaveSlot(0, legendary, DateTime::FromLocal(2026, 10, 25, 0, 0, 0) + TimeSpan::FromHours(6));
    runtime.Manual()->Set(DateTime::FromLocal(2026, 10, 25, 4, 59, 0));
    Restart();
    const int position = Ui().PeopleSlotPositionOf(legendary);
    ASSERT_GE(position, 0);
    EXPECT_EQ(SlotAt(position).look, PeopleSlotLook::Waiting);
    EXPECT_EQ(SlotAt(position).peopleCollectTimerText->GetText(), "0 : 59");
    runtime.Manual()->Set(DateTime::FromLocal(2026, 10, 25, 5, 0, 1));
    driver.Advance(1.1);
    EXPECT_EQ(SlotAt(0).look, PeopleSlotLook::New);
    EXPECT_EQ(Order().front(), legendary);
}

}  // namespace
}  // namespace game
