// A stage play begins: the start button spends a point of energy, the targets are drawn among the
// location's neighbours, and the five-second intro shows the target's portrait large, settles it
// in the top-right corner, slides the help buttons in and passes the start banner across. Then
// the stage clock counts down the seconds left and declares the time over.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraTweens.h"
#include "engine/render/ParticleSystem.h"
#include "engine/routine/Yielders.h"
#include "engine/time/Random.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenSwitch.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "game/ads/ADMobRewardAD.h"
#include "game/core/GameManager.h"
#include "game/locations/Stage.h"
#include "game/neighbours/People.h"
#include "game/sound/SoundManager.h"
#include "game/ui/UIManager.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace game {
namespace {

constexpr float PortraitLargeScale = 2.5f;
constexpr float PortraitBelowTop = 230.0f;
constexpr float IntroStepSeconds = 1.0f;

bool TimeStopped() {
    return engine::Time::TimeScale() == 0.0f;
}

void PlayFX(const engine::AudioClip* SoundManager::*clip) {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayOneShotFX(sound->*clip);
}

// The hidden lobby leaves the coin balloons of its neighbour slots behind: they would float over
// the crowd the player searches.
void HideLobbyCoinBalloons(const GameManager& gm, const std::vector<int>& slotIndexes) {
    for (const int index : slotIndexes) {
        if (index < 0 || index >= static_cast<int>(gm.people.size())) continue;
        if (engine::Transform* balloon = gm.people[index]->peopleCoinBalloon)
            balloon->GetGameObject().SetActive(false);
    }
}

}  // namespace

// ---- the start button --------------------------------------------------------------------------

void UIManager::GameStart() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    if (gm->_isStart || gm->_isUpgrade || IsPeopleInfoPopupOpen()) {
        engine::Log::Info("the start button waits: a stage play, an upgrade or a card is open");
        return;
    }
    PlayFX(&SoundManager::buttonFX);
    if (gm->Energy() < gm->requiredEnergy) {
        OpenChargeEnergyPopup();
        return;
    }
    if (!gm->CanDrawTargets()) {
        engine::Log::Warning(
            "location {} has {} neighbours to search but {} targets; no stage play starts and "
            "no energy is spent",
            gm->SelectedStage(), std::min<int>(gm->peopleCount, gm->people.size()),
            gm->MaxCorrect());
        return;
    }
    if (SoundManager* sound = SoundManager::Instance()) sound->StageBGMPlay();
    gm->_isStart = true;
    // Only a full store starts the refill clock: with a point already due, its time stands.
    if (gm->Energy() >= gm->maxEnergy)
        gm->SetLastEnergyTime(engine::DateTime::Now().AddMinutes(gm->EnergyChargeMinutes()));
    gm->SetEnergy(gm->Energy() - gm->requiredEnergy);
    gm->SendEnergyChargeNotification();
    if (gm->mainCam) engine::Tweens::FieldOfView(*gm->mainCam, gm->stageZoomOutMax, 1.0f);
    StopRoutine("PeopleRewardCheck");
    HideLobbyCoinBalloons(*gm, _peopleSlotIndexList);
    if (correctParticle && correctParticle->GetGameObject().ActiveSelf())
        correctParticle->GetGameObject().SetActive(false);
    ResetStageClockDisplay(gm->stageTime);
    if (_lobbyCanvas && _gameCanvas) engine::SwitchScreen(*_lobbyCanvas, *_gameCanvas);
    gm->TargetSetting();
    PlayStageIntro(*gm);
}

void UIManager::ResetStageClockDisplay(int stageTime) {
    if (stageTimerText) {
        GameManager::FormatClock(_stringBuilder, stageTime);
        stageTimerText->SetText({_stringBuilder.data(), _stringBuilder.size()});
        stageTimerText->GetTransform().SetLocalScale(glm::vec3(1.0f));
    }
    if (stageTimerGauge) {
        engine::Tweens::Kill(stageTimerGauge);
        stageTimerGauge->SetValue(static_cast<float>(stageTime));
    }
}

glm::vec2 UIManager::CanvasSize() const {
    return canvasTransform ? canvasTransform->Size() : glm::vec2(0.0f);
}

void UIManager::PlayStageIntro(GameManager& gm) {
    const glm::vec2 size = CanvasSize();
    if (_targetImageTransform) {
        // Large in the middle, then into the top-right corner, 230 below the top edge. The
        // corner is reached by moving the centre: the portrait keeps its middle pivot, since
        // its picture is placed from it.
        engine::Transform& portrait = *_targetImageTransform;
        engine::Tweens::Kill(&portrait);  // a slide-out not yet finished
        portrait.SetLocalPosition(glm::vec3(0.0f));
        portrait.SetLocalScale(glm::vec3(PortraitLargeScale));
        portrait.GetGameObject().SetActive(true);
        const auto* rect = portrait.GetGameObject().GetComponent<engine::RectTransform>();
        const glm::vec2 half = rect ? rect->Size() * 0.5f : glm::vec2(0.0f);
        const glm::vec3 corner(size.x / 2 - half.x, size.y / 2 - PortraitBelowTop - half.y, 0.0f);
        engine::Tweens::Scale(portrait, 1.0f, IntroStepSeconds).SetDelay(1.0f);
        engine::Tweens::LocalMove(portrait, corner, IntroStepSeconds).SetDelay(1.0f);
    }
    if (!_helpHomesRead) {
        // Read before anything has moved them.
        if (hintADButton) _hintADHome = hintADButton->GetTransform().LocalPosition();
        if (timeADButton) _timeADHome = timeADButton->GetTransform().LocalPosition();
        _helpHomesRead = true;
    }
    SlideHelpButtonIn(hintADButton, _hintADHome, gm.HintADUsable());
    SlideHelpButtonIn(timeADButton, _timeADHome, gm.TimePlusADUsable());
    if (!_startImageTransform) {
        // No banner to pass: the clock still starts when the intro would have ended.
        engine::Tweens::Value(&_introClock, 1.0f, 5.0f).OnComplete([&gm] { gm.GameStart(); });
        return;
    }
    engine::Transform& banner = *_startImageTransform;
    engine::Tweens::Kill(&banner);
    banner.SetLocalPosition({-size.x, 0.0f, 0.0f});
    banner.GetGameObject().SetActive(true);
    engine::Tweens::LocalMoveX(banner, 0.0f, IntroStepSeconds).SetDelay(3.0f);
    engine::Tweens::LocalMoveX(banner, size.x, IntroStepSeconds)
        .SetDelay(4.0f)
        .OnComplete([&gm, &banner] {
            banner.GetGameObject().SetActive(false);
            gm.GameStart();
        });
}

// A help button waits beyond the nearer side of the screen and slides to where the layout put
// it.
void UIManager::SlideHelpButtonIn(engine::Button* button, glm::vec3 home, bool usable) {
    if (!button) return;
    engine::Transform& t = button->GetTransform();
    engine::Tweens::Kill(&t);
    t.SetLocalPosition({HelpButtonAway(home.x), home.y, home.z});
    engine::Tweens::LocalMoveX(t, home.x, IntroStepSeconds).SetDelay(2.0f);
    button->interactable = usable;
}

float UIManager::HelpButtonAway(float homeX) const {
    const float width = CanvasSize().x;
    return homeX + (homeX < 0.0f ? -width : width);
}

// ---- the targets -------------------------------------------------------------------------------

int GameManager::MaxCorrect() const {
    if (_selectedStage < 0 || _selectedStage >= static_cast<int>(stages.size())) return 0;
    return stages[_selectedStage]->maxCorrect;
}

bool GameManager::CanDrawTargets() const {
    const int candidates = std::min<int>(peopleCount, static_cast<int>(people.size()));
    return MaxCorrect() > 0 && candidates >= MaxCorrect();
}

bool GameManager::TargetSetting() {
    targetPeople.clear();
    correct = 0;
    if (!CanDrawTargets()) {
        engine::Log::Warning("TargetSetting: too few neighbours for {} targets; none drawn",
                             MaxCorrect());
        return false;
    }
    const int candidates = std::min<int>(peopleCount, static_cast<int>(people.size()));
    while (static_cast<int>(targetPeople.size()) < MaxCorrect()) {
        People* drawn = people[engine::Random::Range(0, candidates)];
        if (std::find(targetPeople.begin(), targetPeople.end(), drawn) == targetPeople.end())
            targetPeople.push_back(drawn);
    }
    targetTransform = &targetPeople[0]->GetTransform();
    RestartRoutine("FollowTargetCamera", FollowTargetCamera());
    return true;
}

// ---- the clock
// -----------------------------------------------------------------------------------

void GameManager::RestartRoutine(std::string_view name, engine::Routine routine) {
    StopRoutine(name);
    StartRoutine(name, std::move(routine));
}

void GameManager::GameStart() {
    if (!_isStart) return;
    if (CameraHoldsNothing()) {
        _isPlay = true;
        RestartRoutine("StageTimeCheck", StageTimeCheck());
    } else {
        RestartRoutine("StageClockStart", StartClockWhenCameraFree());
    }
}

// The energy is already spent: the clock must start, so it waits for the camera to let go.
engine::Routine GameManager::StartClockWhenCameraFree() {
    co_await engine::Yielders::WaitUntil(
        engine::Predicate::Bind<&GameManager::CameraHoldsNothing>(this));
    if (!_isStart) co_return;
    _isPlay = true;
    RestartRoutine("StageTimeCheck", StageTimeCheck());
}

double GameManager::StageTimeLeft() const {
    return (stageTimer - engine::DateTime::Now()).TotalSeconds();
}

int GameManager::WholeSecondsUp(double seconds) {
    // A hair below a whole second is that second: the clock's ticks are not exact decimals.
    return static_cast<int>(std::ceil(seconds - 1e-4));
}

void GameManager::FormatClock(fmt::memory_buffer& out, int totalSeconds) {
    totalSeconds = std::max(totalSeconds, 0);
    out.clear();
    fmt::format_to(std::back_inserter(out), "{} : {:02}", totalSeconds / 60, totalSeconds % 60);
}

engine::Routine GameManager::StageTimeCheck() {
    stageTimer = engine::DateTime::Now().AddSeconds(stageTime);
    UIManager* ui = UIManager::Instance();
    if (ui && ui->stageTimerGauge) {
        engine::Tweens::Kill(ui->stageTimerGauge);
        engine::Tweens::Value(*ui->stageTimerGauge, 0.0f, static_cast<float>(stageTime))
            .SetEase(engine::Ease::Linear);
    }
    _shownClockSeconds = -1;
    for (;;) {
        if (stageTimer <= engine::DateTime::Now()) {
            TimeOver();
            co_return;
        }
        co_await engine::Yielders::WaitWhile(engine::Predicate::Of(&TimeStopped));
        ShowStageTimeLeft();
        co_await engine::WaitForNextFrame{};
    }
}

void GameManager::ShowStageTimeLeft() {
    UIManager* ui = UIManager::Instance();
    if (!ui || !ui->stageTimerText) return;
    const int seconds = std::max(WholeSecondsUp(StageTimeLeft()), 0);
    FormatClock(_stringBuilder, seconds);
    ui->stageTimerText->SetText({_stringBuilder.data(), _stringBuilder.size()});
    if (seconds != _shownClockSeconds) PulseStageTimer(seconds);
    _shownClockSeconds = seconds;
}

// The last five seconds beat on the clock text, once a second.
void GameManager::PulseStageTimer(int wholeSeconds) {
    constexpr int PulseFrom = 5;
    UIManager* ui = UIManager::Instance();
    if (wholeSeconds > PulseFrom || wholeSeconds <= 0 || _shownClockSeconds < 0) return;
    engine::Transform& text = ui->stageTimerText->GetTransform();
    engine::Tweens::Kill(&text, true);
    engine::Tweens::PunchScale(text, glm::vec3(0.35f), 0.4f, 6, 0.5f);
}

bool GameManager::HintADUsable() const {
    return _hintCount < maxHintCount && ADMobRewardAD::nextADTime <= engine::DateTime::Now();
}

bool GameManager::TimePlusADUsable() const {
    return _timePlusCount < maxTimePlusCount &&
           ADMobRewardAD::nextADTime <= engine::DateTime::Now();
}

}  // namespace game
