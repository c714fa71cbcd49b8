// A new neighbour arrives: it steps out where the player is looking, waves at the close-up camera
// whose picture fills its welcome card, and joins the crowd when the card closes. Once the whole
// roster has arrived, no one else comes.
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/render/Camera.h"
#include "engine/routine/Waits.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/neighbours/People.h"
#include "game/sound/SoundManager.h"
#include "game/ui/UIManager.h"

namespace game {
namespace {

// How far from the ground point in the middle of the view the arrival may stand.
constexpr float kArrivalReach = 6.0f;

void SetWaving(People& person, bool waving) {
    engine::Animator* animator = person.peopleAnimator;
    if (!animator) return;
    animator->SetBool("isWalking", false);
    animator->SetBool("isIdling", false);
    animator->SetBool("isTexting", false);
    animator->SetBool("isWaving", waving);
}

// Where the main camera's view meets the ground, in the middle of the screen.
bool GroundInView(const engine::Camera& camera, glm::vec3& out) {
    const engine::Transform& t = camera.GetTransform();
    const glm::vec3 from = t.Position();
    const glm::vec3 along = t.Forward();
    if (along.y > -1e-3f) return false;
    out = from + along * (-from.y / along.y);
    return true;
}

}  // namespace

void GameManager::GetNewPeople() {
    const int c = peopleCount;
    if (c < 0 || c >= static_cast<int>(people.size())) {
        engine::Log::Info("all {} neighbours have arrived; no one else comes", people.size());
        return;
    }
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayOneShotFX(sound->newPeopleFX);
    People& person = *people[c];
    engine::GameObject& object = person.GetGameObject();
    object.SetActive(true);
    ChangeLayers(&object, "NewPeople");
    person.SetWandering(false);
    // It stands where the view is now, so it is in sight when its card closes; it faces the
    // close-up camera, which films it from its offset.
    glm::vec3 ground;
    engine::NavHit hit;
    if (mainCam && GroundInView(*mainCam, ground) &&
        engine::NavMesh::SamplePosition(ground, kArrivalReach, hit) && person.peopleNavAgent)
        person.peopleNavAgent->Warp(hit.position);
    if (person.peopleNavAgent) person.peopleNavAgent->isStopped = true;
    engine::Transform& t = person.GetTransform();
    t.LookAt(t.Position() + glm::vec3(_newPeopleOffset.x, 0.0f, _newPeopleOffset.z));
    SetWaving(person, true);

    newPeopleTransform = &t;
    StopRoutine("FollowNewPeopleCamera");
    StartRoutine("FollowNewPeopleCamera", FollowNewPeopleCamera());
    if (UIManager* ui = UIManager::Instance()) {
        if (ui->_newPeopleThumbnailImage && newPeopleCamTransform)
            if (const auto* camera =
                    newPeopleCamTransform->GetGameObject().GetComponent<engine::Camera>())
                ui->_newPeopleThumbnailImage->texture = camera->targetTexture;
        ui->OpenNewPeoplePopup(c);
    }
    peopleCount = c + 1;
    if (UIManager* ui = UIManager::Instance(); ui && ui->lobbyStagePeopleCountText)
        ui->lobbyStagePeopleCountText->SetTextFormat("{}", peopleCount);
}

engine::Routine GameManager::FollowNewPeopleCamera() {
    for (;;) {
        if (newPeopleCamTransform) {
            engine::GameObject& camera = newPeopleCamTransform->GetGameObject();
            if (newPeopleTransform) {
                if (!camera.ActiveSelf()) camera.SetActive(true);
                newPeopleCamTransform->SetPosition(newPeopleTransform->Position() +
                                                   _newPeopleOffset);
            } else if (camera.ActiveSelf()) {
                camera.SetActive(false);
            }
        }
        co_await engine::WaitForNextFrame{};
    }
}

void GameManager::CloseNewPeoplePopup() {
    const int c = peopleCount - 1;
    if (c >= 0 && c < static_cast<int>(people.size())) {
        People& person = *people[c];
        ChangeLayers(&person.GetGameObject(), "People");
        SetWaving(person, false);
        person.SetWandering(true);
        if (person.peopleNavAgent) person.peopleNavAgent->isStopped = false;
    }
    newPeopleTransform = nullptr;
    StopRoutine("FollowNewPeopleCamera");
    if (newPeopleCamTransform) newPeopleCamTransform->GetGameObject().SetActive(false);
    if (LocationTutorialCanOpen()) OpenLocationTutorial();
}

}  // namespace game
