// The interface manager in the real game scene: the location list open up to one past the last
// cleared location, the target rows following the selected location's targets, a muted start
// that keeps quiet, the welcome banner holding back the play button, the language marks of
// every code, and the location list popup with and without the location tutorial.
#include "engine/audio/AudioClip.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/locations/Stage.h"
#include "game/sound/SoundManager.h"
#include "game/text/AppInfomation.h"
#include "game/text/StringManager.h"
#include "game/ui/LocationSlot.h"
#include "game/ui/UIManager.h"
#include "tests/game/support/GameFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace game {
namespace {

// The value saved under "CountryCode" for Chinese. The same number is the index of its language
// mark, as the case {2, 2} below shows, and the Chinese texts expected in these tests depend on
// it.
constexpr int kChinese = 2;

// Helpers shared by the tests here. Those that write to the store have to run before the game
// starts, because the scene takes its saved state from there; fields of the game manager are
// changed after the start instead.
class UIManagerTest : public test::GameFixture {
protected:
    // Starts in Chinese, whatever the machine's language, so texts can be compared.
    GameManager& StartInChinese() {
        // Written before StartGame and overwriting any earlier value, so a test that wants another
        // language sets the code itself and calls StartGame directly.
        Store().SetInt("CountryCode", kChinese);
        return StartGame();
    }
    // Dereferences the instance unchecked, so it may be called only once the game has started.
    UIManager& Ui() { return *UIManager::Instance(); }
    engine::GameObject* Find(std::string_view name) { return runtime.GetScene().FindByName(name); }
    // Counts slots by their own switch, not by whether their parents are shown, so a row can be
    // counted even while the panel around it is hidden.
    static int CountShown(const std::vector<engine::Transform*>& row) {
        return static_cast<int>(std::count_if(row.begin(), row.end(), [](engine::Transform* t) {
            return t->GetGameObject().ActiveSelf();
        }));
    }
    // Gives the index of the single mark shown, -1 when none is and -2 when several are. Neither
    // negative value equals a real index, so a comparison with the expected mark also catches an
    // old mark left on.
    static int ShownIndex(const std::vector<engine::GameObject*>& marks) {
        int shown = -1;
        for (int i = 0; i < static_cast<int>(marks.size()); ++i) {
            if (!marks[i]->ActiveSelf()) continue;
            if (shown >= 0) return -2;  // more than one
            shown = i;
        }
        return shown;
    }
    // Saves locations 0 to clearStage as cleared, each at level 10. With 2 it writes StageLevel0,
    // StageLevel1 and StageLevel2; with -1 the loop does not run and only ClearStage is stored.
    // Call it before the game starts.
    void ClearLocations(int clearStage) {
        Store().SetInt("ClearStage", clearStage);
        for (int i = 0; i <= clearStage; ++i) Store().SetInt(fmt::format("StageLevel{}", i), 10);
    }
};

// ---- location list -----------------------------------------------------------------------------

// Locations up to one past the last cleared one are open; the others read "?????".
class LocationList : public UIManagerTest {
protected:
    // Starts the game with the given progress and checks all six slots, open and closed alike. For
    // clearStage 0 and openSlots 2, slots 0 and 1 must be open and slots 2 to 5 closed.
    void ExpectOpenSlots(int clearStage, int openSlots) {
        const struct {
            int clearStage;
            int openSlots;
        } c{clearStage, openSlots};
        ClearLocations(c.clearStage);
        // The value the location tutorial stores when it ends. The tutorial moves the second
        // slot's visit button out of its slot, which is not the state these checks are about.
        Store().SetInt("LocationTutorial", 1);
        GameManager& gm = StartInChinese();
        driver.Frames(1);
        const std::vector<LocationSlot*>& slots = Ui().LocationSlotList();
        // An assertion rather than an expectation: the loop below indexes six slots and must not
        // run on a shorter list.
        ASSERT_EQ(slots.size(), 6u);
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(i);
            const LocationSlot& slot = *slots[i];
            const bool open = i < c.openSlots;
            EXPECT_EQ(slot.locationVisitButton->GetGameObject().ActiveSelf(), open);
            EXPECT_EQ(slot.locationLevelGauge->GetGameObject().ActiveSelf(), open);
            EXPECT_EQ(slot.locationThumbnail->GetGameObject().ActiveSelf(), open);
            if (open) {
                const std::string name =
                    StringManager::Instance()->GetString(fmt::format("Stage{}", i + 1));
                EXPECT_EQ(slot.locationTitleText->GetText(), fmt::format("{}. {}", i + 1, name));
                EXPECT_EQ(slot.locationLevelText->GetText(), "提升到等级10 : 邻居+2");
                // A cleared location looks complete, the next one open.
                const std::size_t look = i <= c.clearStage ? 0 : 1;
                // Sprite 0 is the cleared look, 1 the open one and 2, checked below, the closed
                // one. With clearStage 0, slot 0 gets sprite 0 and slot 1 gets sprite 1.
                EXPECT_EQ(slot.locationSlotImage->sprite, Ui()._locationSlotSprites[look]);
                // A cleared slot shows the level 10 that ClearLocations saved, while the next
                // location has no saved level and stays at 0.
                EXPECT_EQ(slot.locationLevelGauge->Value(), i <= c.clearStage ? 10.0f : 0.0f);
            } else {
                EXPECT_EQ(slot.locationTitleText->GetText(), "?????");
                EXPECT_EQ(slot.locationLevelText->GetText(), "以前的地点");
                EXPECT_EQ(slot.locationSlotImage->sprite, Ui()._locationSlotSprites[2]);
            }
            // Checked for closed slots too, so exactly one slot carries the mark: the one the game
            // manager has selected.
            EXPECT_EQ(slot.locationSelectedMarkObject->ActiveSelf(), i == gm.SelectedStage());
        }
    }
};

TEST_F(LocationList, WithNoLocationClearedOnlyTheFirstIsOpen) {
    // One past -1 is location 0, so a new player still has one place open.
    ExpectOpenSlots(-1, 1);
}

TEST_F(LocationList, WithTheFirstClearedTheFirstTwoAreOpen) {
    ExpectOpenSlots(0, 2);
}

TEST_F(UIManagerTest, TheSlotPromiseFollowsTheLastLevelAndTheListStep) {
    GameManager& gm = StartInChinese();
    // Both values change after the start but before the first frame, so the text read afterwards
    // has to be built from them. The usual 10 and +2 become 12 and +3.
    gm.stages[0]->maxLevel = 12;
    gm.plusPeopleListStep = 3;
    driver.Frames(1);
    EXPECT_EQ(Ui().LocationSlotList()[0]->locationLevelText->GetText(), "提升到等级12 : 邻居+3");
    EXPECT_EQ(Ui().lobbyStageLevelText->GetText(), "等级 0");
}

TEST_F(UIManagerTest, TheLevelTextsAreInTheLanguageShown) {
    // StartInChinese would overwrite this code with 2, so the test starts the game itself.
    Store().SetInt("CountryCode", 1);
    StartGame();
    driver.Frames(1);
    EXPECT_EQ(Ui().lobbyStageLevelText->GetText(), "Lv. 0");
    EXPECT_EQ(Ui().LocationSlotList()[0]->locationLevelText->GetText(), "Lv.10 : Neighbors +2");
}

// ---- target rows -------------------------------------------------------------------------------

TEST_F(UIManagerTest, TargetRowsFollowTheSelectedLocationFiveThenThreeThenFour) {
    // Clearing 0 to 2 opens locations 0 to 3, which makes each location chosen below an open one.
    ClearLocations(2);
    // Starting on location 0 makes the first step, to location 1, a real change of selection.
    Store().SetInt("SelectedStage", 0);
    GameManager& gm = StartInChinese();
    driver.Frames(1);
    // Set before the locations are selected, since the rows are compared with these numbers after
    // each StageSelect.
    gm.stages[1]->maxCorrect = 5;
    gm.stages[2]->maxCorrect = 3;
    gm.stages[3]->maxCorrect = 4;
    struct Step {
        int location;
        int shown;
        std::size_t rowSize;  // slots made so far: the row only grows
    };
    // Five targets need five slots. Going to three hides the last two without removing them, and
    // going to four shows one of those again, so the row size stays 5 throughout.
    for (const Step step : {Step{1, 5, 5}, Step{2, 3, 5}, Step{3, 4, 5}}) {
        SCOPED_TRACE(step.location);
        gm.StageSelect(step.location);
        driver.Advance(0.5);  // the location list the choice toggles settles
        UIManager& ui = Ui();
        EXPECT_EQ(CountShown(ui.correctTransforms), step.shown);
        EXPECT_EQ(CountShown(ui.clearCorrectTransforms), step.shown);
        // The count alone would accept gaps; this makes sure the slots shown are the first ones in
        // the row.
        for (int i = 0; i < step.shown; ++i) {
            EXPECT_TRUE(ui.correctTransforms[i]->GetGameObject().ActiveSelf()) << i;
            EXPECT_TRUE(ui.clearCorrectTransforms[i]->GetGameObject().ActiveSelf()) << i;
        }
        ASSERT_EQ(ui.correctTransforms.size(), step.rowSize);
        ASSERT_EQ(ui.clearCorrectTransforms.size(), step.rowSize);
        // Runs over hidden slots as well. The lists are parallel, so index i must mean the same
        // slot in each of them even after the row has shrunk and grown again.
        for (std::size_t i = 0; i < step.rowSize; ++i) {
            // Companion entries belong to their own slot: its first child, and the second.
            EXPECT_EQ(ui.correctIconTransforms[i], &ui.correctTransforms[i]->GetChild(0));
            EXPECT_EQ(ui.correctIconObjects[i],
                      &ui.correctTransforms[i]->GetChild(0).GetGameObject());
            EXPECT_EQ(ui.correctIconImages[i],
                      ui.correctIconObjects[i]->GetComponent<engine::Image>());
            EXPECT_EQ(ui.clearCorrectIconTransforms[i], &ui.clearCorrectTransforms[i]->GetChild(0));
            EXPECT_EQ(ui.clearCorrectParticle[i],
                      &ui.clearCorrectTransforms[i]->GetChild(1).GetGameObject());
        }
    }
}

// ---- start -------------------------------------------------------------------------------------

TEST_F(UIManagerTest, AMutedStartShowsTheSwitchesOffAndPlaysNoButtonSound) {
    // The mute settings are saved as text, not as numbers like the other preferences here.
    Store().SetString("FXMute", "True");
    Store().SetString("BGMMute", "True");
    StartInChinese();
    // Only clips played from here on are examined. The four seconds that follow outlast the
    // welcome banner.
    runtime.SilentAudio().ClearLog();
    driver.Advance(4.0);
    UIManager& ui = Ui();
    const std::string& muted = ui.optionHandleSprites[0];
    for (engine::Slider* slider : {ui.optionSoundSlider, ui.gameOptionSoundSlider,
                                   ui.optionBGMSlider, ui.gameOptionBGMSlider})
        EXPECT_EQ(slider->Value(), 0.0f);
    for (engine::Image* handle : {ui.optionSoundHandle, ui.gameOptionSoundHandle,
                                  ui.optionBGMHandle, ui.gameOptionBGMHandle})
        EXPECT_EQ(handle->sprite, muted);
    const std::string& click = SoundManager::Instance()->buttonFX->Name();
    for (const auto& played : runtime.SilentAudio().PlayedClips())
        EXPECT_NE(played.clipName, click) << "a button sound at start";
}

TEST_F(UIManagerTest, TheWelcomeBannerHoldsThePlayButtonForThreeSeconds) {
    StartInChinese();
    UIManager& ui = Ui();
    driver.Advance(0.5);
    EXPECT_TRUE(ui._welcome->ActiveSelf());
    EXPECT_FALSE(ui.gamePlayButton->ActiveSelf());
    driver.Advance(1.0);  // 1.5 s: in, and staying in the middle
    // The middle of the banner's path is x = 0, and it leaves towards positive x, which the check
    // at 2.8 s relies on.
    EXPECT_NEAR(ui._welcomeImageTransform->LocalPosition().x, 0.0f, 0.01f);
    driver.Advance(1.3);  // 2.8 s: leaving
    EXPECT_FALSE(ui.gamePlayButton->ActiveSelf());
    EXPECT_GT(ui._welcomeImageTransform->LocalPosition().x, 0.0f);
    // 0.5 + 1.0 + 1.3 + 0.3 makes 3.1 s, just past the three seconds the button is held back.
    driver.Advance(0.3);
    EXPECT_FALSE(ui._welcome->ActiveSelf());
    EXPECT_TRUE(ui.gamePlayButton->ActiveSelf());
}

// Something that began while the banner ran still holds the lobby when it ends.
class BusyLobby : public UIManagerTest {
protected:
    // Takes a plain function pointer, so the lambdas passed in cannot capture anything and get the
    // game and interface managers as arguments.
    void ExpectNoPlayButtonAfter(void (*busy)(GameManager&, UIManager&)) {
        GameManager& gm = StartInChinese();
        // The banner is still running at 1 s, so the busy state begins after the banner has
        // started and before it ends.
        driver.Advance(1.0);
        busy(gm, Ui());
        // 3.5 s in all, later than the 3.1 s at which the button is back in an idle lobby. The
        // banner being gone shows that the button is held by the busy state alone.
        driver.Advance(2.5);
        EXPECT_FALSE(Ui()._welcome->ActiveSelf());
        EXPECT_FALSE(Ui().gamePlayButton->ActiveSelf());
    }
};

TEST_F(BusyLobby, AnUpgrade) {
    // The flag is set directly, so only the check at the banner's end is exercised, not an upgrade
    // itself.
    ExpectNoPlayButtonAfter([](GameManager& gm, UIManager&) { gm._isUpgrade = true; });
}

TEST_F(BusyLobby, AStagePlay) {
    ExpectNoPlayButtonAfter([](GameManager& gm, UIManager&) { gm._isStart = true; });
}

TEST_F(BusyLobby, ANeighboursCard) {
    // Unlike the two flags above, this goes through the popup's own opening call.
    ExpectNoPlayButtonAfter([](GameManager&, UIManager& ui) { ui.OpenPeopleInfoPopup(3); });
}

// ---- language marks ----------------------------------------------------------------------------

TEST_F(UIManagerTest, EachLanguageCodeMarksTheLanguageWhoseTextIsShown) {
    Store().SetInt("CountryCode", 3);
    StartGame();
    UIManager& ui = Ui();
    EXPECT_EQ(ShownIndex(ui.optionLanguageMarks), 3) << "the saved language at start";
    EXPECT_EQ(ShownIndex(ui.gameOptionLanguageMarks), 3);
    struct Case {
        int code;
        int mark;
    };
    // Anything past the four languages reads English, so English is marked.
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{3, 3}, Case{4, 1}, Case{7, 1}}) {
        SCOPED_TRACE(c.code);
        // Changes the language in the running game; both mark lists have to follow without a
        // restart or even a frame in between.
        AppInfomation::Instance()->SelectContry(c.code);
        EXPECT_EQ(ShownIndex(ui.optionLanguageMarks), c.mark);
        EXPECT_EQ(ShownIndex(ui.gameOptionLanguageMarks), c.mark);
    }
}

TEST_F(UIManagerTest, ShortMarkListsAreMarkedAsFarAsTheyGo) {
    StartInChinese();
    UIManager& ui = Ui();
    // Only marks 0 and 1 remain. Code 3 has no entry in this list, so none may be shown and
    // nothing past its end may be touched, while the full list still shows mark 3.
    ui.optionLanguageMarks.resize(2);  // a scene that gave too few marks
    AppInfomation::Instance()->SelectContry(3);
    EXPECT_EQ(ShownIndex(ui.optionLanguageMarks), -1);
    EXPECT_EQ(ShownIndex(ui.gameOptionLanguageMarks), 3);
}

// ---- popups ------------------------------------------------------------------------------------

TEST_F(UIManagerTest, ChoosingALocationInTheListSwitchesAndClosesIt) {
    // Clearing 0 and 1 opens location 2, the one chosen below. Button names count from 1, so
    // locationVisitButton3 belongs to slot 2.
    ClearLocations(1);
    GameManager& gm = StartInChinese();
    driver.Advance(3.5);
    ASSERT_TRUE(driver.Press("stageListButton")) << driver.LastError();
    driver.Advance(0.4);
    ASSERT_TRUE(Ui()._stageListPopupObject->ActiveSelf());
    ASSERT_TRUE(driver.Press("locationVisitButton3")) << driver.LastError();
    // The selection and its marks change with the press itself; the popup is checked only after
    // another 0.4 s because it takes time to close.
    EXPECT_EQ(gm.SelectedStage(), 2);
    EXPECT_TRUE(Ui().LocationSlotList()[2]->locationSelectedMarkObject->ActiveSelf());
    EXPECT_FALSE(Ui().LocationSlotList()[0]->locationSelectedMarkObject->ActiveSelf());
    driver.Advance(0.4);
    EXPECT_FALSE(Ui()._stageListPopupObject->ActiveSelf());
}

TEST_F(UIManagerTest, TheLocationTutorialLeadsFromTheListButtonToTheSecondLocation) {
    // With only the first location cleared and no LocationTutorial value saved, the tutorial
    // begins.
    ClearLocations(0);
    GameManager& gm = StartInChinese();
    driver.Advance(3.5);
    UIManager& ui = Ui();
    ASSERT_TRUE(gm.isLocationTutorial);
    ASSERT_TRUE(ui.tutorialBackground->ActiveSelf());
    // The tutorial lifts a control by making it a child of its background. Each lifted control
    // must later return to its own parent: this button to the lobby canvas, the visit button to
    // its slot.
    EXPECT_EQ(ui.locationListButtonTransform->Parent(), &ui.tutorialBackground->GetTransform());
    ASSERT_TRUE(driver.Press("stageListButton")) << driver.LastError();
    EXPECT_EQ(ui.locationListButtonTransform->Parent(), &ui._lobbyCanvas->GetTransform());
    EXPECT_FALSE(ui.locationListGuideArrow->ActiveSelf());
    driver.Advance(0.4);
    LocationSlot& second = *ui.LocationSlotList()[1];
    // The reference is to the button's own transform, so it stays good while the parent changes,
    // and the same object can be checked lifted and put back.
    engine::Transform& visit = second.locationVisitButton->GetTransform();
    EXPECT_EQ(visit.Parent(), &ui.tutorialBackground->GetTransform());
    EXPECT_TRUE(ui.locationSelectGuideArrow->ActiveSelf());

    ASSERT_TRUE(driver.Press("locationVisitButton2")) << driver.LastError();
    EXPECT_EQ(gm.SelectedStage(), 1);
    EXPECT_FALSE(gm.isLocationTutorial);
    EXPECT_FALSE(ui.tutorialBackground->ActiveSelf());
    EXPECT_EQ(visit.Parent(), &second.GetTransform()) << "the visit button is back in its slot";
    EXPECT_EQ(Store().GetInt("LocationTutorial"), 1);
    driver.Advance(0.4);
    EXPECT_FALSE(ui._stageListPopupObject->ActiveSelf());
}

TEST_F(UIManagerTest, TheVideoNoticeIsAToggleThatIgnoresPressesWhileItMoves) {
    StartInChinese();
    driver.Advance(0.5);
    UIManager& ui = Ui();
    ui.OpenADNotReadyPopup();
    EXPECT_TRUE(ui._adNotReadyPopupObject->ActiveSelf());
    // Had this second call counted, the toggle would have closed the notice, so finding it still
    // shown after 0.4 s proves the call was ignored.
    ui.OpenADNotReadyPopup();  // still growing: ignored
    driver.Advance(0.4);
    EXPECT_TRUE(ui._adNotReadyPopupObject->ActiveSelf());
    ASSERT_TRUE(driver.Press("adNotReadyOkButton")) << driver.LastError();
    driver.Advance(0.4);
    EXPECT_FALSE(ui._adNotReadyPopupObject->ActiveSelf());
}

// Every control of the lobby's bar and card is bound to its operation and can be pressed.
TEST_F(UIManagerTest, EveryLobbyControlIsBound) {
    StartInChinese();
    // The play button is hidden until the welcome banner has left, so checking any earlier would
    // fail on it.
    driver.Advance(3.5);
    for (const char* name : {"stageListButton", "stageLevelUpButton", "gamePlayButton",
                             "peopleListButton", "optionButton", "screenShotButton"}) {
        SCOPED_TRACE(name);
        engine::GameObject* object = Find(name);
        ASSERT_NE(object, nullptr);
        // Looks at the parents too, unlike ActiveSelf in the helpers: a control under a hidden
        // panel could not be pressed.
        EXPECT_TRUE(object->ActiveInHierarchy());
        EXPECT_TRUE(object->GetComponent<engine::Button>()->IsInteractable());
    }
}

}  // namespace
}  // namespace game
