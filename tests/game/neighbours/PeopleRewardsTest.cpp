// Collecting neighbours' coins on the real game scene: the grade's gold from a slot, the slot
// taking a new neighbour at the bottom with a full timer, collect-all with one and with three
// ready neighbours, the early-coins video, collecting from the balloon in the town, the coins
// flying only when something is collected, and the collect's keys saved together.
//
// Expected gold comes from the grade table: Common 100, Uncommon 300, Rare 600, Legendary 2400,
// Mythology 9600; coin times Common 10 min, Legendary 360 min.
#include "engine/platform/publisher/ScriptedRewardedVideo.h"
#include "engine/render/Camera.h"
#include "game/ads/ADMobRewardAD.h"
#include "tests/game/neighbours/PeopleTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace game {
namespace {

using engine::DateTime;
using engine::TimeSpan;

class PeopleRewards : public test::PeopleFixture {
protected:
    // A late game whose slot 1 holds `index` with its coins due a minute ago.
    GameManager& OpenWithReady(const std::vector<int>& ready) {
        SaveLateGame();
        Open();
        ForgetSlots();
        for (std::size_t p = 0; p < ready.size(); ++p)
            SaveSlot(static_cast<int>(p), ready[p], Opening() - TimeSpan::FromMinutes(1));
        Store().SetInt("Gold", 1000);
        return Restart();
    }
};

TEST_F(PeopleRewards, ASlotPaysItsGradesGold) {
    struct Case {
        PeopleGrade grade;
        int gold;
    };
    const Case cases[] = {
        {PeopleGrade::Common, 100}, {PeopleGrade::Rare, 600}, {PeopleGrade::Mythology, 9600}};
    SaveLateGame();
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.grade));
        const int index = OfGrade(c.grade, 1).at(0);
        GameManager& gm = OpenWithReady({index});
        ASSERT_EQ(Order().front(), index) << "ready, so at the top";
        Collect(0);
        EXPECT_EQ(gm.Gold(), 1000 + c.gold);
        EXPECT_EQ(Store().GetInt("Gold"), 1000 + c.gold);
        EXPECT_EQ(Held(index), 0);
    }
}

// The collected top slot goes to the bottom of both the view and the saved order, with another
// neighbour on a full timer and an empty gauge.
TEST_F(PeopleRewards, ACollectedTopSlotGoesToTheBottomWithANewNeighbour) {
    SaveLateGame();
    Open();
    const int index = OfGrade(PeopleGrade::Common, 1).at(0);
    GameManager& gm = OpenWithReady({index});
    PeopleSlot& top = SlotAt(0);
    Collect(0);
    const int slots = static_cast<int>(Order().size());
    EXPECT_EQ(&SlotAt(slots - 1), &top);
    const int next = Order().back();
    EXPECT_NE(next, index);
    EXPECT_EQ(Shown().back(), next);
    EXPECT_EQ(SavedOrder().back(), next);
    const int minutes = gm.PeopleGradeMinutesOf(next);
    EXPECT_EQ(gm.PeopleRewardTimer()[next], DateTime::Now() + TimeSpan::FromMinutes(minutes));
    EXPECT_EQ(Store().GetString(fmt::format("PeopleRewardTime{}", next)),
              gm.PeopleRewardTimer()[next].ToString());
    EXPECT_NEAR(top.peopleCollectTimerGauge->FillAmount(), 0.08f, 0.001f);
    EXPECT_EQ(top.look, PeopleSlotLook::Waiting);
    EXPECT_EQ(Store().GetInt(fmt::format("PeopleRewardState{}", index)), 0);
}

TEST_F(PeopleRewards, CollectAllPaysEveryReadyNeighbourWithOneOrTwoBurstsWorth) {
    SaveLateGame();
    Open();
    const std::vector<int> commons = OfGrade(PeopleGrade::Common, 2);
    const int rare = OfGrade(PeopleGrade::Rare, 1).at(0);
    struct Case {
        std::vector<int> ready;
        int gold;
        std::size_t coins;
    };
    const Case cases[] = {{{commons[0]}, 100, 10}, {{commons[0], commons[1], rare}, 800, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ready.size());
        GameManager& gm = OpenWithReady(c.ready);
        driver.Advance(1.1);  // the reward check has seen them
        OpenList();
        ASSERT_TRUE(Ui().peopleCollectAllButton->IsInteractable());
        EXPECT_EQ(CoinsMade(), 0u);
        EXPECT_TRUE(driver.Press("peopleCollectAllButton")) << driver.LastError();
        EXPECT_EQ(gm.Gold(), 1000 + c.gold);
        for (const int index : c.ready) EXPECT_EQ(Held(index), 0);
        driver.Advance(0.5);
        EXPECT_EQ(CoinsMade(), c.coins);
        driver.Advance(1.1);
        EXPECT_FALSE(Ui().peopleCollectAllButton->IsInteractable()) << "nothing ready now";
    }
}

TEST_F(PeopleRewards, NoCoinsFlyWhenNothingIsReady) {
    SaveLateGame();
    GameManager& gm = Open();
    const int gold = gm.Gold();
    gm.PeopleSelectAll();
    driver.Advance(0.5);
    EXPECT_EQ(CoinsMade(), 0u);
    EXPECT_EQ(gm.Gold(), gold);
}

// A Legendary neighbour just slotted has 360 minutes left; the video takes 1200 off, so it is
// ready at the next pass. A video closed early changes nothing.
TEST_F(PeopleRewards, AnEarnedVideoMakesALegendaryNeighbourReady) {
    SaveLateGame();
    Open();
    const int legendary = OfGrade(PeopleGrade::Legendary, 1).at(0);
    ForgetSlots();
    SaveSlot(0, legendary, Opening() + TimeSpan::FromMinutes(360));
    GameManager& gm = Restart();
    const int position = Ui().PeopleSlotPositionOf(legendary);
    ASSERT_GE(position, 0);
    PeopleSlot& slot = SlotAt(position);
    const DateTime due = gm.PeopleRewardTimer()[legendary];

    OpenList();
    runtime.ScriptedVideos().SetNextAnswer(engine::VideoAnswer::Close);
    slot.peopleCollectButton->Click();
    driver.Advance(7.0);
    EXPECT_EQ(gm.PeopleRewardTimer()[legendary], due);
    EXPECT_EQ(slot.look, PeopleSlotLook::Waiting);

    runtime.ScriptedVideos().SetNextAnswer(engine::VideoAnswer::Earn);
    slot.peopleCollectButton->Click();
    driver.Advance(7.0);
    EXPECT_EQ(gm.PeopleRewardTimer()[legendary], due - TimeSpan::FromMinutes(1200));
    EXPECT_EQ(Store().GetString(fmt::format("PeopleRewardTime{}", legendary)),
              (due - TimeSpan::FromMinutes(1200)).ToString());
    EXPECT_EQ(slot.look, PeopleSlotLook::New);
    EXPECT_EQ(Order().front(), legendary) << "ready, so moved to the top";
}

TEST_F(PeopleRewards, TheBalloonInTheTownCollectsLikeTheSlot) {
    const int index = 3;  // present in every game: the first fifty always are
    Open();
    ForgetSlots();
    SaveSlot(0, index, Opening() - TimeSpan::FromMinutes(1));
    Store().SetInt("Gold", 0);
    GameManager& gm = Restart();
    People& person = *gm.people[index];
    ASSERT_TRUE(person.peopleCoinBalloon->GetGameObject().ActiveSelf());
    gm.PeopleSelectBalloon(index);
    EXPECT_EQ(gm.Gold(), 100) << "a Common neighbour";
    EXPECT_FALSE(person.peopleCoinBalloon->GetGameObject().ActiveSelf());
    gm.PeopleSelectBalloon(index);
    EXPECT_EQ(gm.Gold(), 100) << "not ready any more: nothing";
    driver.Advance(0.5);
    EXPECT_EQ(CoinsMade(), 10u);
}

// A tap in the town on a neighbour showing its coin balloon collects, and the camera stays put.
TEST_F(PeopleRewards, ATapOnABalloonInTheTownCollects) {
    GameManager& gm = Open();
    driver.Advance(3.5);
    People* person = NeighbourOnScreen();
    ASSERT_NE(person, nullptr);
    // Everyone stands still, so no one walks between the camera and the tapped neighbour.
    for (People* other : gm.people) other->SetWandering(false);
    const int index = person->peopleIndex;
    std::vector<int>& order = Ui().PeopleSlotIndexList();
    if (Held(index) == 0) order[0] = index;  // slotted, as a saved order would have it
    gm.PeopleRewardTimer()[index] = engine::DateTime::Now() - TimeSpan::FromMinutes(1);
    driver.Advance(1.1);
    ASSERT_TRUE(person->peopleCoinBalloon->GetGameObject().ActiveSelf());
    const int gold = gm.Gold();
    const glm::vec3 middle = person->GetTransform().Position() + glm::vec3(0.0f, 0.8f, 0.0f);
    const glm::vec3 screen = gm.mainCam->WorldToScreenPoint(middle);
    driver.Tap({screen.x, screen.y});
    driver.Frames(2);
    EXPECT_EQ(gm.Gold(), gold + gm.PeopleGradeRewardOf(index));
    EXPECT_EQ(gm.mainCamTargetTransform, nullptr) << "the camera keeps its place";
    EXPECT_EQ(Held(index), 0);
}

}  // namespace
}  // namespace game
