// How a stage play's end shows: the display's parts slide away, and the clear popup (time used,
// reward, a stamp landing for each target found), the continue offer counting down three
// seconds, or the defeat popup grows in. The way back fades the lobby in again.
#include "engine/core/GameObject.h"
#include "engine/routine/Yielders.h"
#include "engine/time/DateTime.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenSwitch.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "game/core/GameManager.h"
#include "game/neighbours/People.h"
#include "game/sound/SoundManager.h"
#include "game/ui/UIManager.h"

#include <iterator>

namespace game {
namespace {

constexpr float PanelSeconds = 0.3f;
constexpr float SlideSeconds = 1.0f;
constexpr float StampEverySeconds = 0.3f;
// The countdown ring and gauge run between these two fill values instead of 1 and 0. TimeOver and
// ContinueTimer both start from RingFull, so the ring doesn't jump when the count begins.
constexpr float RingFull = 0.92f;
constexpr float RingEmpty = 0.08f;

// Takes a pointer to member instead of a clip, so the clip is read only after the sound manager is
// known to exist.
void PlayFX(const engine::AudioClip* SoundManager::*clip) {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayOneShotFX(sound->*clip);
}

void StopMusic() {
    if (SoundManager* sound = SoundManager::Instance()) sound->BGMStop();
}

void SetShown(engine::GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

// A result panel grows from nothing after a delay; its popup shows when the growth begins.
void GrowPanel(engine::GameObject* popup, engine::Transform* panel, float scale, float delay) {
    if (!popup || !panel) return;
    engine::Tweens::Kill(panel);
    // Scale and visibility are set in OnStart, not before the tween, so the popup stays hidden
    // through the delay and is never seen at its old size.
    engine::Tweens::Scale(*panel, scale, PanelSeconds).SetDelay(delay).OnStart([popup, panel] {
        panel->SetLocalScale(glm::vec3(0.0f));
        popup->SetActive(true);
    });
}

}  // namespace

// Opening and closing both tween the panel transform itself, so either one counts as moving.
bool UIManager::ResultPanelMoving() const {
    return engine::Tweens::IsTweening(_gameClearPopupPanel) ||
           engine::Tweens::IsTweening(_gameContinuePopupPanel) ||
           engine::Tweens::IsTweening(_gameDefeatPopupPanel);
}

// TimeOver starts this routine when the continue popup has finished growing, so this is still
// false while the popup opens.
bool UIManager::ContinueCounting() const {
    return IsRoutineRunning("ContinueTimer");
}

// Shared by StageClear and StageOver. TimeOver leaves it out because the player may still
// continue, and the display must then be in place.
void UIManager::GameEnd() {
    const glm::vec2 size = CanvasSize();
    if (hintADButton)
        engine::Tweens::LocalMoveX(hintADButton->GetTransform(), HelpButtonAway(_hintADHome.x),
                                   SlideSeconds);
    if (timeADButton)
        engine::Tweens::LocalMoveX(timeADButton->GetTransform(), HelpButtonAway(_timeADHome.x),
                                   SlideSeconds);
    if (!_targetImageTransform) return;
    engine::Transform& portrait = *_targetImageTransform;
    // Moves the portrait beyond the right edge: on a canvas 1080 wide the goal is 540 + 400 = 940
    // from the centre.
    engine::Tweens::LocalMoveX(portrait, size.x * 0.5f + 400.0f, SlideSeconds)
        .OnComplete([&portrait] {
            // The pose the next intro starts from.
            portrait.GetGameObject().SetActive(false);
            portrait.SetLocalPosition(glm::vec3(0.0f));
            portrait.SetLocalScale(glm::vec3(2.5f));
        });
}

void UIManager::StageClear() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    StopMusic();
    PlayFX(&SoundManager::clearFX);
    GameEnd();
    // stagePlayTime holds the seconds that were left at the last right pick, so time used is all
    // the time granted minus that rest. With a 60 s stage, 10 s of bonuses and 25 s left, the
    // popup shows 45 s. Seconds lost to wrong picks are not in stagePlusTime, so they count as
    // used.
    const int used = gm->stageTime + gm->stagePlusTime - gm->stagePlayTime;
    if (clearTimeText) {
        GameManager::FormatClock(_stringBuilder, used);
        clearTimeText->SetText({_stringBuilder.data(), _stringBuilder.size()});
    }
    if (clearRewardText) {
        _stringBuilder.clear();
        fmt::format_to(std::back_inserter(_stringBuilder), "{}", gm->ClearRewardNow());
        clearRewardText->SetText({_stringBuilder.data(), _stringBuilder.size()});
    }
    if (!_gameClearPopupObject || !_gameClearPopupPanel) return;
    const int stamps = gm->MaxCorrect();
    // The same growth as GrowPanel, written out because this popup must also clear its stamps at
    // the start and land them at the end.
    engine::Tweens::Kill(_gameClearPopupPanel);
    engine::Tweens::Scale(*_gameClearPopupPanel, 1.0f, PanelSeconds)
        .SetDelay(1.0f)
        .OnStart([this, stamps] {
            // Hides the stamps of an earlier clear before the popup appears; LandStamps then shows
            // them again one at a time.
            for (int i = 0; i < stamps && i < static_cast<int>(clearCorrectIconObjects.size()); ++i)
                SetShown(clearCorrectIconObjects[i], false);
            _gameClearPopupPanel->SetLocalScale(glm::vec3(0.0f));
            _gameClearPopupObject->SetActive(true);
        })
        .OnComplete([this, stamps] { LandStamps(stamps); });
}

// One stamp a target, each 0.3 s after the one before, with its sparkle and sound.
void UIManager::LandStamps(int count) {
    // Both lists are indexed together, so the shorter one sets the limit. The sparkles are checked
    // one by one below, and a missing one costs only its effect.
    const int slots = static_cast<int>(
        std::min(clearCorrectIconTransforms.size(), clearCorrectIconObjects.size()));
    for (int i = 0; i < count && i < slots; ++i) {
        engine::Tweens::PunchScale(*clearCorrectIconTransforms[i], glm::vec3(1.2f), 0.3f, 10, 1.0f)
            .SetDelay(StampEverySeconds * i)
            .OnStart([this, i] {
                SetShown(clearCorrectIconObjects[i], true);
                if (i < static_cast<int>(clearCorrectParticle.size()) && clearCorrectParticle[i]) {
                    engine::GameObject& sparkle = *clearCorrectParticle[i];
                    // Activating an object that is already active does nothing, so it is switched
                    // off first to make the sparkle start over.
                    if (sparkle.ActiveSelf()) sparkle.SetActive(false);
                    sparkle.SetActive(true);
                }
                PlayFX(&SoundManager::stampFX);
            });
    }
}

// Offers the continue. Ring, gauge and digit are put at their starting values before the popup
// shows, and the count itself waits until the growth is done, so the player gets the full three
// seconds.
void UIManager::TimeOver() {
    if (continueTimerGauge) continueTimerGauge->SetValue(RingFull);
    if (continueTimerRing) continueTimerRing->SetFillAmount(RingFull);
    if (continueTimerText) continueTimerText->SetText("3");
    auto startCountdown = [this] {
        // Stops a countdown that may still be running, so two can't both end in StageOver.
        StopRoutine("ContinueTimer");
        StartRoutine("ContinueTimer", ContinueTimer());
    };
    if (!_gameContinuePopupObject || !_gameContinuePopupPanel) {
        startCountdown();
        return;
    }
    engine::Tweens::Kill(_gameContinuePopupPanel);
    _gameContinuePopupPanel->SetLocalScale(glm::vec3(0.0f));
    _gameContinuePopupObject->SetActive(true);
    engine::Tweens::Scale(*_gameContinuePopupPanel, 1.0f, PanelSeconds).OnComplete(startCountdown);
}

// Runs the offer to its end: three waits of one second beside linear tweens of 3 s, so ring and
// digits finish together. Reaching the last line means the player did not continue, and the game
// manager is told the stage is over. StageContinue and GoToLobby stop the routine to prevent that
// ending.
engine::Routine UIManager::ContinueTimer() {
    const engine::WaitForSeconds* second = engine::Yielders::WaitForSeconds(1.0f);
    StopMusic();
    PlayFX(&SoundManager::reviveFX);
    if (continueTimerGauge) {
        engine::Tweens::Kill(continueTimerGauge);
        continueTimerGauge->SetValue(RingFull);
        engine::Tweens::Value(*continueTimerGauge, RingEmpty, 3.0f).SetEase(engine::Ease::Linear);
    }
    if (continueTimerRing) {
        engine::Tweens::Kill(continueTimerRing);
        continueTimerRing->SetFillAmount(RingFull);
        engine::Tweens::Fill(*continueTimerRing, RingEmpty, 3.0f).SetEase(engine::Ease::Linear);
    }
    for (const char* digit : {"3", "2", "1"}) {
        if (continueTimerText) continueTimerText->SetText(digit);
        co_await second;
    }
    if (continueTimerText) continueTimerText->SetText("0");
    CloseResultPopup(_gameContinuePopupObject, _gameContinuePopupPanel);
    if (GameManager* gm = GameManager::Instance()) gm->StageOver();
}

// The popup is deactivated only when the shrink completes. An inactive popup is left alone, so
// callers may close all the result popups without knowing which one is open.
void UIManager::CloseResultPopup(engine::GameObject* popup, engine::Transform* panel) {
    if (!popup || !panel || !popup->ActiveSelf()) return;
    engine::Tweens::Kill(panel);
    engine::Tweens::Scale(*panel, 0.0f, PanelSeconds).OnComplete([popup] {
        popup->SetActive(false);
    });
}

void UIManager::StageContinue() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    if (SoundManager* sound = SoundManager::Instance()) sound->StageBGMPlay();
    // The countdown must stop before anything else is animated, or it could run out during the
    // refill and end the stage just continued.
    StopRoutine("ContinueTimer");
    CloseResultPopup(_gameContinuePopupObject, _gameContinuePopupPanel);
    if (stageTimerText) {
        GameManager::FormatClock(_stringBuilder, gm->stageTime);
        stageTimerText->SetText({_stringBuilder.data(), _stringBuilder.size()});
    }
    // Runs after the gauge has refilled, so the 0.3 s of animation is not taken from the player's
    // time. The new time is also added to stagePlusTime to keep the clear popup's sum right: a 60
    // s stage continued once and cleared with 20 s left gives 60 + 60 - 20 = 100 s used.
    auto resume = [gm] {
        gm->stageTimer = engine::DateTime::Now().AddSeconds(gm->stageTime);
        gm->stagePlusTime += gm->stageTime;
        gm->GameStart();
    };
    if (!stageTimerGauge) {
        resume();
        return;
    }
    engine::Tweens::Kill(stageTimerGauge);
    engine::Tweens::Value(*stageTimerGauge, static_cast<float>(gm->stageTime), PanelSeconds)
        .OnComplete(resume);
}

void UIManager::StageOver() {
    StopMusic();
    PlayFX(&SoundManager::defeatFX);
    GameEnd();
    // The delay of one second equals SlideSeconds, so the popup begins to grow as the display's
    // parts finish sliding away.
    GrowPanel(_gameDefeatPopupObject, _gameDefeatPopupPanel, 1.5f, 1.0f);
}

// The new start waits for the defeat popup to shrink away; without the popup's parts it begins at
// once.
void UIManager::StageRetry() {
    if (!_gameDefeatPopupObject || !_gameDefeatPopupPanel) {
        GameStart();
        return;
    }
    engine::Tweens::Kill(_gameDefeatPopupPanel);
    engine::Tweens::Scale(*_gameDefeatPopupPanel, 0.0f, PanelSeconds).OnComplete([this] {
        _gameDefeatPopupObject->SetActive(false);
        GameStart();
    });
}

void UIManager::GoToLobby() {
    if (SoundManager* sound = SoundManager::Instance()) sound->BGMPlay(sound->lobbyBGM, true);
    CloseResultPopup(_gameClearPopupObject, _gameClearPopupPanel);
    for (engine::GameObject* sparkle : clearCorrectParticle) SetShown(sparkle, false);
    CloseResultPopup(_gameContinuePopupObject, _gameContinuePopupPanel);
    CloseResultPopup(_gameDefeatPopupObject, _gameDefeatPopupPanel);
    // Without this, a countdown left running would call StageOver while the player is in the
    // lobby.
    StopRoutine("ContinueTimer");
    if (_gameCanvas && _lobbyCanvas) engine::SwitchScreen(*_gameCanvas, *_lobbyCanvas);
    // This value tween serves as a timer: balloons are switched on when the lobby has had its time
    // to fade in.
    engine::Tweens::Value(&_lobbyComeClock, 1.0f, engine::ScreenComeSeconds).OnComplete([this] {
        ShowDueCoinBalloons();
    });
}

// Neighbours whose coins fell due during the stage play show their balloons again.
void UIManager::ShowDueCoinBalloons() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    const engine::DateTime now = engine::DateTime::Now();
    const auto& timers = gm->PeopleRewardTimer();
    for (const int n : _peopleSlotIndexList) {
        // Skips slot numbers outside either list and coins not yet due; a timer equal to now
        // counts as due.
        if (n < 0 || n >= static_cast<int>(gm->people.size()) ||
            n >= static_cast<int>(timers.size()) || timers[n] > now)
            continue;
        if (engine::Transform* balloon = gm->people[n]->peopleCoinBalloon)
            balloon->GetGameObject().SetActive(true);
    }
}

void UIManager::ShowStageTimeChange(int seconds) {
    if (!stageTimeChangeText || seconds == 0) return;
    engine::Transform& t = stageTimeChangeText->GetTransform();
    // The resting place is read once, on the first call, before any tween has moved the text. Read
    // later, it could be a point halfway up, and the text would creep higher with each change.
    if (!_stageTimeChangeHomeKept) {
        _stageTimeChangeHome = t.LocalPosition();
        _stageTimeChangeHomeKept = true;
    }
    _stringBuilder.clear();
    // The plus flag writes the sign for gains as well: 5 becomes "+5" and -5 stays "-5".
    fmt::format_to(std::back_inserter(_stringBuilder), "{:+}", seconds);
    stageTimeChangeText->SetText({_stringBuilder.data(), _stringBuilder.size()});
    // The rise is tweened on the transform and the fade on the text, so both must be killed before
    // a new change starts from the home position at full alpha.
    engine::Tweens::Kill(&t);
    engine::Tweens::Kill(stageTimeChangeText);
    t.SetLocalPosition(_stageTimeChangeHome);
    stageTimeChangeText->SetAlpha(1.0f);
    stageTimeChangeText->GetGameObject().SetActive(true);
    engine::Tweens::LocalMoveY(t, _stageTimeChangeHome.y + 70.0f, 0.9f);
    // The fade waits 0.3 s so the number can be read first, and ends at 1.2 s, 0.3 s after the
    // rise has stopped.
    engine::Tweens::Fade(*stageTimeChangeText, 0.0f, 0.9f).SetDelay(0.3f);
}

}  // namespace game
