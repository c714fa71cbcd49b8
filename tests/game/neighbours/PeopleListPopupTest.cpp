// The neighbour list popup and the neighbour tutorial on the real game scene: closing the list
// marks new coins as seen and saves that; a fresh ready slot opens the tutorial (not while the
// location tutorial runs), opening the list moves its pointer to the first collect button, once
// however often the list opens, and the collect ends it and puts every lifted button back; the
// coin notification's neighbour is the slotted one whose coins come last.
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "tests/game/neighbours/PeopleTestSupport.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using engine::DateTime;
using engine::TimeSpan;

class PeopleListPopup : public test::PeopleFixture {
protected:
    // Slot 1 ready with coins never seen; slot 2 waiting.
    GameManager& OpenWithOneFresh() {
        Open();
        ForgetSlots();
        SaveSlot(0, kReady, Opening() - TimeSpan::FromMinutes(1));
        SaveSlot(1, kWaiting, Opening() + TimeSpan::FromMinutes(5));
        return Restart();
    }
    void CloseList() {
        EXPECT_TRUE(driver.Press("peopleListCloseButton")) << driver.LastError();
        driver.Advance(0.4);
    }
    static constexpr int kReady = 5;
    static constexpr int kWaiting = 8;
};

TEST_F(PeopleListPopup, ClosingTheListMarksNewCoinsSeen) {
    OpenWithOneFresh();
    driver.Advance(1.1);
    EXPECT_TRUE(Ui().lobbyNewPeopleMark->ActiveSelf()) << "the badge: fresh coins";
    EXPECT_EQ(SlotAt(0).look, PeopleSlotLook::New);
    OpenList();
    EXPECT_FALSE(Ui().lobbyNewPeopleMark->ActiveSelf());
    CloseList();
    EXPECT_FALSE(Ui().IsPeopleListPopupOpen());
    EXPECT_EQ(SlotAt(0).look, PeopleSlotLook::Seen);
    EXPECT_FALSE(SlotAt(0).peopleNewMark->ActiveSelf());
    EXPECT_EQ(Store().GetInt(fmt::format("PeopleRewardState{}", kReady)), 1);
    EXPECT_EQ(SlotAt(1).look, PeopleSlotLook::Waiting);
    EXPECT_FALSE(Store().HasKey(fmt::format("PeopleRewardState{}", kWaiting)) &&
                 Store().GetInt(fmt::format("PeopleRewardState{}", kWaiting)) == 1);
    driver.Advance(1.1);
    EXPECT_FALSE(Ui().lobbyNewPeopleMark->ActiveSelf()) << "seen coins raise no badge";
    Restart();
    EXPECT_EQ(SlotAt(0).look, PeopleSlotLook::Seen) << "kept across a restart";
}

TEST_F(PeopleListPopup, APressWhileTheListGrowsIsIgnored) {
    OpenWithOneFresh();
    ASSERT_TRUE(driver.Press("peopleListButton"));
    driver.Frames(2);
    Ui().OpenPeopleListPopup();
    driver.Advance(0.4);
    EXPECT_TRUE(Ui().IsPeopleListPopupOpen());
}

TEST_F(PeopleListPopup, TheTutorialLeadsFromTheListButtonToTheCollectAndEnds) {
    Store().DeleteKey("PeopleTutorial");
    GameManager& gm = OpenWithOneFresh();
    driver.Advance(1.1);
    ASSERT_TRUE(gm.isPeopleTutorial);
    engine::Transform& overlay = Ui().tutorialBackground->GetTransform();
    EXPECT_TRUE(Ui().tutorialBackground->ActiveSelf());
    EXPECT_EQ(Ui().peopleListButtonTransform->Parent(), &overlay);
    EXPECT_TRUE(Ui().peopleListGuideArrow->ActiveSelf());

    OpenList();
    engine::Transform& lobby = Ui()._lobbyCanvas->GetTransform();
    EXPECT_EQ(Ui().peopleListButtonTransform->Parent(), &lobby);
    EXPECT_FALSE(Ui().peopleListGuideArrow->ActiveSelf());
    engine::Transform& collect = SlotAt(0).peopleCollectButton->GetTransform();
    EXPECT_EQ(collect.Parent(), &overlay);
    EXPECT_TRUE(Ui().peopleCollectGuideArrow->ActiveSelf());
    const std::size_t overlayChildren = overlay.ChildCount();

    // Closed and opened again mid-tutorial (the overlay covers the close button, so through the
    // toggle itself): one lifted button and one arrow tween, as before.
    Ui().OpenPeopleListPopup();
    driver.Advance(0.4);
    Ui().OpenPeopleListPopup();
    driver.Advance(0.4);
    EXPECT_EQ(overlay.ChildCount(), overlayChildren);
    EXPECT_EQ(engine::Tweens::Kill(&Ui().peopleCollectGuideArrow->GetTransform()), 1);

    // Closed while the tutorial runs: the fresh coins are still there, and the check does not
    // open the running tutorial a second time (the list button stays in the lobby).
    Ui().OpenPeopleListPopup();
    driver.Advance(2.1);
    EXPECT_EQ(Ui().peopleListButtonTransform->Parent(), &lobby);
    EXPECT_EQ(overlay.ChildCount(), overlayChildren);
    Ui().OpenPeopleListPopup();
    driver.Advance(0.4);

    const PeopleSlot* lifted = &SlotAt(0);
    EXPECT_TRUE(SlotAt(0).peopleCollectButton->Click());
    EXPECT_FALSE(gm.isPeopleTutorial);
    EXPECT_EQ(collect.Parent(), &lifted->GetTransform()) << "back under its slot";
    EXPECT_FALSE(Ui().tutorialBackground->ActiveSelf());
    EXPECT_FALSE(Ui().peopleCollectGuideArrow->ActiveSelf());
    EXPECT_EQ(Store().GetInt("PeopleTutorial"), 1);
}

TEST_F(PeopleListPopup, NoBadgeOrTutorialWhileTheLocationTutorialRuns) {
    Store().DeleteKey("PeopleTutorial");
    Store().SetInt("StageLevel0", 10);  // location 0 finished: its tutorial opens at the start
    GameManager& gm = OpenWithOneFresh();
    driver.Advance(2.1);
    ASSERT_TRUE(gm.isLocationTutorial);
    EXPECT_FALSE(gm.isPeopleTutorial);
    EXPECT_FALSE(Ui().lobbyNewPeopleMark->ActiveSelf());
}

// The early-coins card offers the coins of the neighbour it was opened for: due ones are
// collected at once.
TEST_F(PeopleListPopup, TheEarlyCoinsCardCollectsForItsNeighbour) {
    GameManager& gm = OpenWithOneFresh();
    const int gold = gm.Gold();
    Ui().OpenPeopleRewardADPopup(kReady);
    Ui().OpenPeopleRewardADPopup(kReady);  // within its 0.3 s: ignored
    driver.Advance(0.4);
    ASSERT_TRUE(Ui().IsOpenPeopleRewardADPopup());
    EXPECT_TRUE(Ui().peopleRewardADButton->Click());
    EXPECT_EQ(gm.Gold(), gold + 100) << "a Common neighbour's coins";
    Ui().OpenPeopleRewardADPopup(kReady);
    driver.Advance(0.4);
    EXPECT_FALSE(Ui().IsOpenPeopleRewardADPopup());
}

// Only slotted neighbours count: neighbour 0 is in no slot and its old timer lies far ahead.
TEST_F(PeopleListPopup, TheNotificationNeighbourIsTheSlottedOneDueLast) {
    Open();
    ForgetSlots();
    Store().SetString("PeopleRewardTime0", (Opening() + TimeSpan::FromDays(3)).ToString());
    for (int p = 0; p < 10; ++p) SaveSlot(p, 10 + p, Opening() + TimeSpan::FromMinutes(1 + p));
    GameManager& gm = Restart();
    driver.Advance(1.1);
    EXPECT_EQ(gm.rewardTimePeopleIndex, 19);
    gm.PeopleRewardTimer()[12] = Opening() + TimeSpan::FromHours(5);
    driver.Advance(1.1);
    EXPECT_EQ(gm.rewardTimePeopleIndex, 12) << "chosen again when a time changes";
    EXPECT_EQ(gm.rewardTimePeopleAt, Opening() + TimeSpan::FromHours(5));
}

}  // namespace
}  // namespace game
