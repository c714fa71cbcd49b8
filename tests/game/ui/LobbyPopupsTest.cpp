// The option popups and the rating popup in the real game scene: the stage play's options pause
// the game and give the paused seconds back to the clock, exactly once when the player also
// leaves the app; opening needs a running clock while closing never does; giving up from them
// resumes time; the two popups' switches stay in step with one button sound; the rating button
// opens only a store address; the location tutorial's list cannot be closed under its lifted
// visit button.
#include "engine/audio/AudioClip.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/GameObject.h"
#include "engine/platform/OpenAddress.h"
#include "engine/time/Clock.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Popup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "game/sound/SoundManager.h"
#include "game/text/AppInfomation.h"
#include "game/ui/LocationSlot.h"
#include "game/ui/UIManager.h"
#include "tests/game/support/GameFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace game {
namespace {

// Two frames: when a press lands and when a tween's end is seen are each a frame apart.
constexpr double kFrameSlack = 2.0 / 60.0;

class LobbyPopups : public test::GameFixture {
protected:
    void SetUp() override {
        // Recorded only: no browser opens from a test.
        engine::SetAddressOpener(nullptr);
        engine::ClearOpenedAddresses();
        gm = &StartGame();
        ui = UIManager::Instance();
        driver.Advance(3.5);  // the welcome banner gives the play button back
    }

    void Press(std::string_view name) { ASSERT_TRUE(driver.Press(name)) << driver.LastError(); }

    // The start button and the five seconds of the intro: the clock runs.
    void StartStagePlay() {
        Press("gamePlayButton");
        driver.Advance(5.5);
        ASSERT_TRUE(gm->StageClockRunning());
    }

    // How far the clock's end has moved since `before`, in seconds.
    double DeadlineMovedSince(engine::DateTime before) const {
        return (gm->stageTimer - before).TotalSeconds();
    }

    int ButtonSounds() {
        const std::string& click = SoundManager::Instance()->buttonFX->Name();
        const auto& played = runtime.SilentAudio().PlayedClips();
        return static_cast<int>(std::count_if(played.begin(), played.end(),
                                              [&](const auto& p) { return p.clipName == click; }));
    }

    bool Shown(const engine::GameObject* popup) const { return popup->ActiveSelf(); }

    GameManager* gm = nullptr;
    UIManager* ui = nullptr;
};

// ---- the pause ---------------------------------------------------------------------------------

TEST_F(LobbyPopups, ATwentySecondPauseMovesTheClocksEndTwentySecondsLater) {
    StartStagePlay();
    const engine::DateTime deadline = gm->stageTimer;
    Press("gameOptionButton");
    driver.Advance(0.4);
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    EXPECT_NEAR(ui->_gameOptionPopupPanel->LocalScale().x, 1.0f, 1e-4f) << "opens on real time";
    // Far past the 30 s the clock had: it must not run out while paused.
    driver.Advance(40.0 - 0.4);
    EXPECT_TRUE(gm->StageClockRunning());
    EXPECT_EQ(DeadlineMovedSince(deadline), 0.0) << "credited only on close";
    Press("gameOptionCloseButton");
    driver.Advance(0.5);
    EXPECT_FALSE(Shown(ui->_gameOptionPopupObject));
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    // From the press that opened to the end of the closing tween: 40 s + 0.3 s.
    EXPECT_NEAR(DeadlineMovedSince(deadline), 40.3, kFrameSlack);
    EXPECT_TRUE(gm->StageClockRunning());
}

TEST_F(LobbyPopups, APauseOverAClockTurnedBackCreditsNothing) {
    StartStagePlay();
    const engine::DateTime deadline = gm->stageTimer;
    Press("gameOptionButton");
    driver.Advance(0.4);
    runtime.Manual()->Advance(engine::TimeSpan::FromHours(-1));  // the player set the clock back
    Press("gameOptionCloseButton");
    driver.Advance(0.4);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_EQ(DeadlineMovedSince(deadline), 0.0) << "a negative pause would take an hour away";
}

TEST_F(LobbyPopups, OpeningWaitsForARunningClockButClosingAlwaysResumes) {
    Press("gamePlayButton");
    driver.Advance(1.0);  // the intro: no clock yet
    Press("gameOptionButton");
    driver.Advance(0.4);
    EXPECT_FALSE(Shown(ui->_gameOptionPopupObject));
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    driver.Advance(4.5);
    ASSERT_TRUE(gm->StageClockRunning());
    Press("gameOptionButton");
    driver.Advance(0.4);
    ASSERT_EQ(engine::Time::TimeScale(), 0.0f);
    gm->_isPlay = false;  // the stage play left its play state while the popup stood open
    Press("gameOptionCloseButton");
    driver.Advance(0.4);
    EXPECT_FALSE(Shown(ui->_gameOptionPopupObject));
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
}

TEST_F(LobbyPopups, GivingUpFromTheOptionsResumesTimeBeforeTheDefeat) {
    StartStagePlay();
    Press("gameOptionButton");
    driver.Advance(0.4);
    ASSERT_EQ(engine::Time::TimeScale(), 0.0f);
    Press("giveUpButton");
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_FALSE(Shown(ui->_gameOptionPopupObject));
    driver.Advance(1.5);  // the defeat comes on scaled time: it would never come paused
    EXPECT_TRUE(Shown(ui->_gameDefeatPopupObject));
}

// Each step: seconds to advance, then an action. The clock's end must move by the seconds
// between the first step and the focus coming back, counted once however pause and absence
// overlap.
enum class Step { Open, Close, Out, In, Wait };
struct FocusCase {
    const char* name;
    std::vector<std::pair<double, Step>> steps;
    double moved;  // worked out by hand from the steps
};

void PrintTo(const FocusCase& c, std::ostream* out) {
    *out << c.name;
}

class LobbyPopupsFocus : public LobbyPopups, public ::testing::WithParamInterface<FocusCase> {};

TEST_P(LobbyPopupsFocus, TimeAwayFromTheAppIsCreditedOnce) {
    StartStagePlay();
    const engine::DateTime deadline = gm->stageTimer;
    for (const auto& [seconds, step] : GetParam().steps) {
        driver.Advance(seconds);
        if (step == Step::Open || step == Step::Close) ui->OpenGameOptionPopup();
        if (step == Step::Out) runtime.ChangeFocus(false);
        if (step == Step::In) runtime.ChangeFocus(true);
    }
    EXPECT_NEAR(DeadlineMovedSince(deadline), GetParam().moved, 3 * kFrameSlack);
    // The clock's gauge did not drain while away: it shows the seconds left.
    driver.Frames(1);
    EXPECT_NEAR(ui->stageTimerGauge->Value(), gm->StageTimeLeft(), 0.1);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_TRUE(gm->StageClockRunning());
}

INSTANTIATE_TEST_SUITE_P(
    PauseAndAbsence, LobbyPopupsFocus,
    ::testing::Values(
        // Away 10 s, no pause: the 10 s.
        FocusCase{"AwayOnly", {{0, Step::Out}, {10, Step::In}}, 10.0},
        // Paused 0.5 s, away 10 s, back 5 s, closing 0.3 s: 15.8 s, not 25.8.
        FocusCase{"AwayInsideAPause",
                  {{0, Step::Open},
                   {0.5, Step::Out},
                   {10, Step::In},
                   {5, Step::Close},
                   {0.5, Step::Wait}},
                  15.8},
        // Paused from 0, away from 0.5, closed at 5.5 (done at 5.8), back at 10.5: 10.5 s,
        // not 5.8 + 10.
        FocusCase{"PauseEndingWhileAway",
                  {{0, Step::Open}, {0.5, Step::Out}, {5, Step::Close}, {5, Step::In}},
                  10.5}),
    [](const ::testing::TestParamInfo<FocusCase>& info) { return std::string(info.param.name); });

// ---- switches ----------------------------------------------------------------------------------

struct SwitchCase {
    const char* name;
    engine::Slider* UIManager::*pressed;
    engine::Slider* UIManager::*other;
    engine::Image* UIManager::*handle;
    engine::Image* UIManager::*otherHandle;
    bool (SoundManager::*muted)() const;
};

TEST_F(LobbyPopups, BothPopupsSwitchesMoveTogetherWithOneButtonSound) {
    const std::vector<SwitchCase> cases = {
        {"effects", &UIManager::optionSoundSlider, &UIManager::gameOptionSoundSlider,
         &UIManager::optionSoundHandle, &UIManager::gameOptionSoundHandle, &SoundManager::FXMute},
        {"music", &UIManager::optionBGMSlider, &UIManager::gameOptionBGMSlider,
         &UIManager::optionBGMHandle, &UIManager::gameOptionBGMHandle, &SoundManager::BGMMute},
    };
    Press("optionButton");
    driver.Advance(0.4);
    ASSERT_TRUE(Shown(ui->_optionPopupObject));
    SoundManager& sound = *SoundManager::Instance();
    const std::string off = ui->optionHandleSprites[0];
    const std::string on = ui->optionHandleSprites[1];
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Slider& pressed = *(ui->*c.pressed);
        for (const bool muting : {true, false}) {
            runtime.SilentAudio().ClearLog();
            Press(pressed.GetGameObject().Name());
            driver.Frames(1);
            EXPECT_EQ(ButtonSounds(), 1);
            EXPECT_EQ((sound.*c.muted)(), muting);
            const float value = muting ? 0.0f : 1.0f;
            EXPECT_EQ(pressed.Value(), value);
            EXPECT_EQ((ui->*c.other)->Value(), value);
            EXPECT_EQ((ui->*c.handle)->sprite, muting ? off : on);
            EXPECT_EQ((ui->*c.otherHandle)->sprite, muting ? off : on);
            // The knob slides to the switch's left end when off, its right end when on.
            for (engine::Image* handle : {ui->*c.handle, ui->*c.otherHandle})
                EXPECT_EQ(handle->GetTransform().Parent()->Rect()->anchorMin.x, value);
        }
    }
}

TEST_F(LobbyPopups, ASwitchBeyondOneShowsTheOnHandle) {
    engine::Slider& wide = *ui->optionSoundSlider;
    wide.SetRange(0.0f, 3.0f);  // a scene that gave the switch a wider range
    wide.SetValue(3.0f);
    EXPECT_EQ(ui->optionSoundHandle->sprite, ui->optionHandleSprites[1]);
    EXPECT_FALSE(SoundManager::Instance()->FXMute());
}

TEST_F(LobbyPopups, ALanguageButtonPlaysTheButtonSoundOnce) {
    Press("optionButton");
    driver.Advance(0.4);
    runtime.SilentAudio().ClearLog();
    Press("optionLanguageButton3");
    driver.Frames(1);
    EXPECT_EQ(ButtonSounds(), 1);
    EXPECT_EQ(AppInfomation::Instance()->countryCode, CountryCode::Japan);
}

// ---- rating ------------------------------------------------------------------------------------

TEST_F(LobbyPopups, TheRatingButtonOpensOnlyAStoreAddress) {
    struct Case {
        const char* address;
        bool opened;
    };
    const std::vector<Case> cases = {
        {"https://store.example.com/apps/lookabout", true},
        {"market://details?id=lookabout", true},
        {"itms-apps://apps.example.com/app/id1", true},
        {"", false},
        {"https://", false},
        {"http://store.example.com/apps/lookabout", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://store.example.com/a\nb", false},
        {"https://store.example.com/a\x7f", false},
        {"; rm -rf ~", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        engine::ClearOpenedAddresses();
        ui->storeAddress = c.address;
        ASSERT_TRUE(engine::OpenPopup(*ui->_ratePopupObject, *ui->_ratePopupPanel));
        driver.Advance(0.4);
        Press("rateButton");
        driver.Advance(0.4);
        const std::vector<std::string> expected =
            c.opened ? std::vector<std::string>{c.address} : std::vector<std::string>{};
        EXPECT_EQ(engine::OpenedAddresses(), expected);
        EXPECT_EQ(Shown(ui->_ratePopupObject), !c.opened) << "closes once the page opens";
        engine::ClosePopup(*ui->_ratePopupObject, *ui->_ratePopupPanel);
        driver.Advance(0.4);
    }
}

// ---- location tutorial -------------------------------------------------------------------------

class LobbyPopupsTutorial : public LobbyPopups {
protected:
    void SetUp() override {
        Store().SetInt("ClearStage", 0);
        Store().SetInt("StageLevel0", 10);
        LobbyPopups::SetUp();
    }
};

TEST_F(LobbyPopupsTutorial, TheListStaysWhileItsVisitButtonIsLifted) {
    ASSERT_TRUE(gm->isLocationTutorial);
    Press("stageListButton");
    driver.Advance(0.4);
    engine::Transform& visit = ui->LocationSlotList()[1]->locationVisitButton->GetTransform();
    ASSERT_EQ(visit.Parent(), &ui->tutorialBackground->GetTransform());
    ui->OpenStageListPopup();  // the close cross, or any other way to close it
    driver.Advance(0.4);
    EXPECT_TRUE(Shown(ui->_stageListPopupObject));
    EXPECT_EQ(visit.Parent(), &ui->tutorialBackground->GetTransform());
    Press("locationVisitButton2");
    driver.Advance(0.4);
    EXPECT_FALSE(Shown(ui->_stageListPopupObject)) << "the visit ends the tutorial and closes";
}

}  // namespace
}  // namespace game
