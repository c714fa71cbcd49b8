// The two helps a video buys during the clock: a hint swings the camera part of the way toward
// the target now sought and narrows the view (twice a stage play), extra time fills the clock
// up to thirty seconds more (once).
#include "engine/render/Camera.h"
#include "engine/render/CameraTweens.h"
#include "engine/routine/Yielders.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "game/ads/ADMobRewardAD.h"
#include "game/core/GameManager.h"
#include "game/neighbours/People.h"
#include "game/ui/UIManager.h"

#include <algorithm>

namespace game {
namespace {

constexpr float HintHeight = 25.0f;
constexpr float HintSeconds = 0.5f;

bool HintEarned() {
    return ADMobRewardAD::EarnedHintADReward;
}
bool TimePlusEarned() {
    return ADMobRewardAD::EarnedTimePlusADReward;
}

}  // namespace

bool GameManager::HintUsesLeft() const {
    return _hintCount < maxHintCount && correct < MaxCorrect() &&
           correct < static_cast<int>(targetPeople.size());
}

void GameManager::Hint() {
    if (!StageClockRunning() || !HintUsesLeft()) return;
    ADMobRewardAD::RequestPacedRewardedVideo(RewardKind::Hint, *this, "ShowHintADCoroutine",
                                             [this] { return ShowHintADCoroutine(); });
}

engine::Routine GameManager::ShowHintADCoroutine() {
    co_await engine::Yielders::WaitUntil(engine::Predicate::Of(&HintEarned));
    ADMobRewardAD::EarnedHintADReward = false;
    if (!StageClockRunning() || !HintUsesLeft() || !mainCam || !mainCamTransform) co_return;
    ++_hintCount;
    UIManager* ui = UIManager::Instance();
    if (_hintCount == maxHintCount && ui && ui->hintADButton)
        ui->hintADButton->interactable = false;
    const glm::vec3 camera = mainCamTransform->Position();
    const glm::vec3 viewpoint = targetPeople[correct]->GetTransform().Position() +
                                mainCamTransform->YawFrame(_mainCamTargetOffset);
    const float share = std::clamp((_hintCount + 1) * 0.2f, 0.0f, 1.0f);
    const glm::vec3 middle = camera + share * (viewpoint - camera);
    gapY = middle.y - HintHeight;
    // Up to the touch camera's height, moved along its facing so it still looks at the same spot.
    engine::Tweens::Move(*mainCamTransform,
                         {middle.x + sinY * gapY, HintHeight, middle.z + cosY * gapY}, HintSeconds);
    const float view = 40.0f - 10.0f * _hintCount;
    if (mainCam->fieldOfView > view) engine::Tweens::FieldOfView(*mainCam, view, HintSeconds);
}

void GameManager::TimePlus() {
    if (!StageClockRunning() || _timePlusCount >= maxTimePlusCount) return;
    ADMobRewardAD::RequestPacedRewardedVideo(RewardKind::TimePlus, *this, "ShowTimePlusADCoroutine",
                                             [this] { return ShowTimePlusADCoroutine(); });
}

engine::Routine GameManager::ShowTimePlusADCoroutine() {
    co_await engine::Yielders::WaitUntil(engine::Predicate::Of(&TimePlusEarned));
    ADMobRewardAD::EarnedTimePlusADReward = false;
    if (!StageClockRunning() || _timePlusCount >= maxTimePlusCount) co_return;
    ++_timePlusCount;
    UIManager* ui = UIManager::Instance();
    if (_timePlusCount == maxTimePlusCount && ui && ui->timeADButton)
        ui->timeADButton->interactable = false;
    AddTimeBonus(_timePlusSeconds);
}

}  // namespace game
