// Cameras that follow neighbours: the main camera flies to a tapped neighbour, stays on it while
// it walks and flies back to where it was; the small target camera frames the neighbour that a
// stage play is looking for.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraTweens.h"
#include "engine/routine/Yielders.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "game/core/GameManager.h"

#include <glm/gtx/norm.hpp>

#include <algorithm>

namespace game {
namespace {

constexpr float TargetFieldOfView = 40.0f;
constexpr float FlightSeconds = 0.5f;
// The share of the way covered grows by this per second, so the camera is on the goal after
// half a second of frames.
constexpr float LerpGrowthPerSecond = 2.0f;
constexpr float ArrivedDistance2 = 0.005f;

}  // namespace

engine::Routine GameManager::FollowMainCamera() {
    if (!CameraReady()) {
        engine::Log::Warning(
            "FollowMainCamera: mainCam or mainCamTransform is not set; the camera follows no "
            "neighbour until both are");
        co_await engine::Yielders::WaitUntil(
            engine::Predicate::Bind<&GameManager::CameraReady>(this));
    }
    currentLerpDistance = 0.0f;
    co_await engine::Yielders::WaitUntil(
        engine::Predicate::Bind<&GameManager::MainCameraMayFollow>(this));
    for (;;) {
        if (!_isPlay && isScreenShotMode) {
            // The screenshot view holds the camera still; a fresh follower waits for it to close
            // and then starts its flight from the beginning.
            StartRoutine("FollowMainCamera", FollowMainCamera());
            co_return;
        }
        if (mainCamTargetTransform)
            FollowCameraTarget();
        else if (_mainCameraTargeting)
            FlyBackFromCameraTarget();
        co_await engine::WaitForNextFrame{};
    }
}

void GameManager::FollowCameraTarget() {
    if (!_mainCameraTargeting) {
        _mainCameraTargeting = true;
        _cameraControlEnable = false;
        _prevMainCamPosition = mainCamTransform->Position();
        _prevMainCamEulerAngles = mainCamTransform->EulerAngles();
        _prevFOV = mainCam->fieldOfView;
        engine::Tweens::FieldOfView(*mainCam, TargetFieldOfView, FlightSeconds);
    }
    const glm::vec3 camera = mainCamTransform->Position();
    const glm::vec3 goal =
        mainCamTargetTransform->Position() + mainCamTransform->YawFrame(_mainCamTargetOffset);
    if (glm::distance2(camera, goal) > ArrivedDistance2) {
        currentLerpDistance += LerpGrowthPerSecond * engine::Time::DeltaTime();
        mainCamTransform->SetPosition(camera + std::clamp(currentLerpDistance, 0.0f, 1.0f) *
                                                   (goal - camera));
    } else if (!engine::Tweens::IsTweening(mainCamTransform)) {
        // Arrived; a camera shake still running keeps it where the shake has it.
        ShowPickPanel();
        mainCamTransform->SetPosition(goal);
    }
}

// Back to the pose saved when the flight began; the controls return only once the camera is
// there.
void GameManager::FlyBackFromCameraTarget() {
    _mainCameraTargeting = false;
    currentLerpDistance = 0.0f;
    engine::Tweens::FieldOfView(*mainCam, _prevFOV, FlightSeconds);
    engine::Tweens::Rotate(*mainCamTransform, _prevMainCamEulerAngles, FlightSeconds,
                           engine::RotateMode::Fast);
    engine::Tweens::Move(*mainCamTransform, _prevMainCamPosition, FlightSeconds).OnComplete([this] {
        _cameraControlEnable = true;
    });
}

engine::Routine GameManager::FollowTargetCamera() {
    if (!targetCamTransform) {
        engine::Log::Warning(
            "FollowTargetCamera: targetCamTransform is not set; the target portrait stays empty");
        co_return;
    }
    for (;;) {
        engine::GameObject& targetCam = targetCamTransform->GetGameObject();
        if (targetTransform) {
            if (!targetCam.ActiveSelf()) targetCam.SetActive(true);
            targetCamTransform->SetPosition(targetTransform->Position() +
                                            targetCamTransform->YawFrame(_targetOffset));
        } else if (targetCam.ActiveSelf()) {
            targetCam.SetActive(false);
        }
        co_await engine::WaitForNextFrame{};
    }
}

}  // namespace game
