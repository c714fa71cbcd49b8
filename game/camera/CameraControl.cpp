// The touch camera over the town: one-finger drags pan at a fixed height with the focus kept
// near the location's centre, two fingers turn or pinch, the wheel zooms, and taps on
// neighbours select them during a stage play or, in the lobby, open them or their coins.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/routine/Yielders.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UiEventSystem.h"
#include "game/core/GameManager.h"
#include "game/locations/Stage.h"
#include "game/neighbours/People.h"
#include "game/ui/UIManager.h"

#include <glm/gtx/norm.hpp>

#include <algorithm>
#include <cmath>

namespace game {
namespace {

constexpr glm::vec3 Up{0.0f, 1.0f, 0.0f};
// Squared motions below these count as a finger or pointer that stood still this frame.
constexpr float StillFingerPixels2 = 0.0001f;
constexpr float StillPointerWorld2 = 0.0001f;
// Two finger motions closer than this (degrees) are one gesture moving the same way: a turn.
constexpr float TurnAngleLimit = 45.0f;
constexpr float TurnDegreesPerPixelSecond = 5.0f;
constexpr float PinchDegreesPerPixel2 = 0.0001f;
constexpr float DragSpeed = 150.0f;  // times the smoothed frame time
constexpr float OvershootDamping = 0.5f;
constexpr float SnapBackSeconds = 0.15f;
constexpr float TapReach = 100.0f;
constexpr float WheelDegrees = 10.0f;
constexpr float DegreesToRadians = 0.017453292f;

bool Shown(const engine::Transform* t) {
    return t && t->GetGameObject().ActiveInHierarchy();
}

}  // namespace

// ---- the interface under the pointer ---------------------------------------------------------

bool GameManager::IsPointerOverUIObject() const {
    return IsPointerOverUIObject(engine::Input::MousePosition());
}

// The town has no flat colliders of its own, so the interface hit test is the whole answer.
bool GameManager::IsPointerOverUIObject(glm::vec2 screenPoint) const {
    // Room for a stack of controls at once, so the first drag over the interface allocates none.
    if (_pointerHits.capacity() == 0) _pointerHits.reserve(32);
    engine::UiEventSystem::RaycastAll(screenPoint, _pointerHits);
    return !_pointerHits.empty();
}

engine::GameObject* GameManager::GetPointerOverUIObject() const {
    return GetPointerOverUIObject(engine::Input::MousePosition());
}

engine::GameObject* GameManager::GetPointerOverUIObject(glm::vec2 screenPoint) const {
    return engine::UiEventSystem::RaycastFirst(screenPoint);
}

// ---- zoom -------------------------------------------------------------------------------------

void GameManager::zoom(float increment) {
    if (!mainCam || engine::Tweens::IsTweening(mainCam)) return;
    const float low = _isStart ? stageZoomOutMin : lobbyZoomOutMin;
    const float high = _isStart ? stageZoomOutMax : lobbyZoomOutMax;
    mainCam->fieldOfView = std::min(std::max(mainCam->fieldOfView - increment, low), high);
}

// ---- the pass ---------------------------------------------------------------------------------

float GameManager::LimitDistance() const {
    const int s = _selectedStage;
    if (s < 0 || s >= GetStageCount() || !stages[s]) return DefaultLimitDistance;
    return stages[s]->limitDistance;
}

engine::Routine GameManager::CameraControl() {
    if (!CameraReady()) {
        engine::Log::Warning(
            "CameraControl: mainCam or mainCamTransform is not set; touch moves no camera until "
            "both are");
        co_await engine::Yielders::WaitUntil(
            engine::Predicate::Bind<&GameManager::CameraReady>(this));
    }
    if (stages.empty())
        engine::Log::Warning(
            "CameraControl: no location; drags keep the focus within {} of the "
            "centre",
            DefaultLimitDistance);
    for (;;) {
        CameraPress();
        if (!CameraTwoFingers()) CameraDrag();
        CameraRelease();
        // Every frame, also at 0: this pulls the view back into the bounds of the moment.
        zoom(engine::Input::GetAxis("Mouse ScrollWheel") * WheelDegrees);
        co_await engine::WaitForNextFrame{};
    }
}

void GameManager::CameraPress() {
    if (!engine::Input::GetMouseButtonDown(0)) return;
    const bool overInterface = IsPointerOverUIObject();
    if (_cameraControlEnable && !overInterface) {
        const glm::vec2 pointer = engine::Input::MousePosition();
        _curTouchPosition = glm::vec3(pointer, TouchDepth);
        _prevTouchPosition = _curTouchPosition;
    } else if (overInterface) {
        _uiClick = true;
    }
}

// True when this was a two-finger frame, which leaves the one-finger drag out.
bool GameManager::CameraTwoFingers() {
    if (!_cameraControlEnable || engine::Input::TouchCount() != 2) return false;
    _twoTouch = true;
    _touchZero = engine::Input::GetTouch(0);
    _touchOne = engine::Input::GetTouch(1);
    _touchZeroDeltaPosition = _touchZero.deltaPosition;
    _touchOneDeltaPosition = _touchOne.deltaPosition;
    _touchZeroPrevPos = _touchZero.position - _touchZeroDeltaPosition;
    _touchOnePrevPos = _touchOne.position - _touchOneDeltaPosition;
    // A finger that stood still gives no direction to compare.
    if (glm::length2(_touchZeroDeltaPosition) <= StillFingerPixels2 ||
        glm::length2(_touchOneDeltaPosition) <= StillFingerPixels2)
        return true;
    const float cosine =
        glm::dot(glm::normalize(_touchZeroDeltaPosition), glm::normalize(_touchOneDeltaPosition));
    const float angle = glm::degrees(std::acos(std::clamp(cosine, -1.0f, 1.0f)));
    if (angle < TurnAngleLimit) {
        CameraTwoFingerTurn(_touchZeroDeltaPosition.x * engine::Time::SmoothDeltaTime() *
                            TurnDegreesPerPixelSecond);
    } else {
        // Squared pixels, not pixels: a pinch speeds up the wider the fingers are.
        _prevMagnitude = glm::length2(_touchZeroPrevPos - _touchOnePrevPos);
        _currentMagnitude = glm::length2(_touchZero.position - _touchOne.position);
        zoom((_currentMagnitude - _prevMagnitude) * PinchDegreesPerPixel2);
    }
    return true;
}

// The view turns about the town's vertical axis; the target portrait turns with it about its
// neighbour, so both keep showing the town from the same side.
void GameManager::CameraTwoFingerTurn(float degrees) {
    mainCamTransform->RotateAround(glm::vec3(0.0f), Up, degrees);
    if (!targetCamTransform) return;
    const glm::vec3 pivot = targetTransform ? targetTransform->Position() : glm::vec3(0.0f);
    targetCamTransform->RotateAround(pivot, Up, degrees);
}

void GameManager::CameraDrag() {
    if (_uiClick || !_cameraControlEnable || !engine::Input::GetMouseButton(0) || _twoTouch) return;
    _curTouchPosition = glm::vec3(engine::Input::MousePosition(), TouchDepth);
    // Reversed, so the town follows the finger.
    _dragVector = mainCam->ScreenToWorldPoint(_prevTouchPosition) -
                  mainCam->ScreenToWorldPoint(_curTouchPosition);
    if (!IsPointerOverUIObject() && glm::length2(_dragVector) > StillPointerWorld2) _drag = true;
    if (_drag) {
        const glm::vec3 p = mainCamTransform->Position();
        const float k = engine::Time::SmoothDeltaTime() * DragSpeed;
        // The camera holds its height; a rise or fall becomes motion along the heading instead.
        gapY = p.y + _dragVector.y * k - DragHeight;
        _dragNextPosition = glm::vec3(p.x + _dragVector.x * k + gapY * sinY, DragHeight,
                                      p.z + _dragVector.z * k + gapY * cosY);
        const glm::vec3 focusOffset = mainCamTransform->YawFrame(_basicMainCamOffset);
        if (glm::length(_dragNextPosition + focusOffset) < LimitDistance()) {
            mainCamTransform->SetPosition(_dragNextPosition);
        } else {
            // Past the edge of the town the camera follows at half pace, and snaps back on
            // release.
            _dragOver = true;
            _dragNextPosition = p + _dragVector * OvershootDamping;
            mainCamTransform->SetPosition(_dragNextPosition);
        }
    }
    _prevTouchPosition = _curTouchPosition;
}

void GameManager::CameraRelease() {
    if (!engine::Input::GetMouseButtonUp(0)) return;
    const float yaw = mainCamTransform->EulerAngles().y * DegreesToRadians;
    sinY = std::sin(yaw);
    cosY = std::cos(yaw);
    if (_drag) {
        _drag = false;
        if (_dragOver) {
            _dragOver = false;
            const glm::vec3 focusOffset = mainCamTransform->YawFrame(_basicMainCamOffset);
            const glm::vec3 focus = mainCamTransform->Position() + focusOffset;
            if (glm::length2(focus) > 0.0f) {
                const glm::vec3 edge = glm::normalize(focus) * (LimitDistance() - 1.0f);
                engine::Tweens::Move(*mainCamTransform, edge - focusOffset, SnapBackSeconds);
            }
        }
    } else if (!_uiClick) {
        CameraTap();
    }
    _twoTouch = false;
    _uiClick = false;
}

// ---- taps on neighbours -----------------------------------------------------------------------

void GameManager::CameraTap() {
    _ray = mainCam->ScreenPointToRay(engine::Input::MousePosition());
    const engine::LayerMask people = engine::Layers::MaskOf(engine::Layers::NameToLayer("People"));
    if (!engine::Physics::Raycast(_ray, TapReach, people, _hit)) return;
    engine::GameObject& hitObject = *_hit.Object();
    People* person = hitObject.GetComponent<People>();
    if (!person) {
        engine::Log::Warning(
            "a tap hit '{}' on the People layer, which carries no neighbour; "
            "the tap does nothing",
            hitObject.Name());
        return;
    }
    if (_isPlay) {
        // The neighbour the camera already holds stays selected as it is.
        if (mainCamTargetTransform != &hitObject.GetTransform()) SelectPeople(*person);
    } else if (!isScreenShotMode && !_isUpgrade && !_isStart) {
        LobbyPeopleTap(*person);
    }
}

void GameManager::SelectPeople(People& person) {
    if (selectedPeople && selectedPeople->peopleSelectedMark)
        selectedPeople->peopleSelectedMark->GetGameObject().SetActive(false);
    mainCamTargetTransform = &person.GetTransform();
    selectedPeople = &person;
    engine::Transform* mark = person.peopleSelectedMark;
    if (!mark) {
        engine::Log::Warning("neighbour '{}' has no SelectedCharacter mark to show",
                             person.GetGameObject().Name());
        return;
    }
    mark->GetGameObject().SetActive(true);
    engine::Tweens::LocalMoveY(*mark, mark->LocalPosition().y + 0.1f, 0.5f)
        .SetLoops(-1, engine::LoopType::Yoyo);
    engine::Tweens::Rotate(*mark, {0.0f, 360.0f, 0.0f}, 4.0f, engine::RotateMode::WorldAxisAdd)
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopType::Restart);
}

void GameManager::LobbyPeopleTap(People& person) {
    if (Shown(person.peopleCoinBalloon)) {
        // The tap is for the waiting coins: collecting them is all it does, and the camera keeps
        // its place.
        PeopleSelectBalloon(person.peopleIndex);
        return;
    }
    // The card opens as the camera flies to the neighbour. A tap while a card is open closes it
    // and lets the camera fly back, so that tap does not send the camera out again.
    UIManager* ui = UIManager::Instance();
    if (ui) ui->OpenPeopleInfoPopup(person.peopleIndex);
    if (!ui || ui->IsPeopleInfoPopupOpen() || !ui->lobbyPeopleInfoPopup)
        mainCamTargetTransform = &person.GetTransform();
}

}  // namespace game
