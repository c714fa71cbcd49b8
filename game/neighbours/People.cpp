// A neighbour in the town: placed anew when a location is shown, kept on the walkable surface,
// its coin balloon turned to the camera.
#include "game/neighbours/People.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/Wanderer.h"
#include "engine/routine/Yielders.h"
#include "engine/time/Random.h"
#include "game/core/GameManager.h"
#include "game/locations/Stage.h"

#include <charconv>

namespace game {
namespace {

// The props' carves reach out by the crowd's radius; a neighbour's body keeps clear of that, so
// the ground it is put on is still there once the carves are cut into the surface.
constexpr float kPlaceClearance = 1.0f;
// Tries at a random point before giving up; the props leave most of a town free.
constexpr int kPlaceAttempts = 16;

}  // namespace

int People::IndexFromName(std::string_view name) {
    const std::size_t stop = name.find('.');
    if (stop == std::string_view::npos || stop == 0) return -1;
    int number = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + stop, number);
    if (error != std::errc() || end != name.data() + stop) return -1;
    return number - 1;
}

void People::ResolveFromObject() {
    engine::GameObject& object = GetGameObject();
    peopleIndex = IndexFromName(object.Name());
    peopleAnimator = object.GetComponent<engine::Animator>();
    peopleWanderScript = object.GetComponent<engine::Wanderer>();
    peopleNavAgent = object.GetComponent<engine::NavMeshAgent>();
    peopleSelectedMark = GetTransform().Find("SelectedCharacter");
    peopleCoinBalloon = GetTransform().Find("CoinBalloon");
}

void People::Awake() {
    _thisTransform = &GetTransform();
}

void People::OnEnable() {
    GameManager::StageChange.Add(engine::Delegate::Bind<&People::StageInit>(this));
    // Routines end with every deactivation; a neighbour that comes back picks them up again.
    if (!IsRoutineRunning("CoinBalloonCheck")) StartRoutine("CoinBalloonCheck", CoinBalloonCheck());
    if (!IsRoutineRunning("GroundCheck")) StartRoutine("GroundCheck", GroundCheck());
}

void People::OnDisable() {
    GameManager::StageChange.Remove(engine::Delegate::Bind<&People::StageInit>(this));
}

void People::SetWandering(bool wandering) {
    if (peopleWanderScript) peopleWanderScript->SetEnabled(wandering);
}

void People::StageInit() {
    const GameManager* gm = GameManager::Instance();
    if (!gm || gm->stages.empty()) return;
    SetWandering(false);
    if (peopleAnimator) {
        peopleAnimator->SetBool("isWalking", false);
        peopleAnimator->SetBool("isTexting", false);
    }
    if (peopleNavAgent) peopleNavAgent->Warp(PlaceInTown(*gm->stages[gm->SelectedStage()]));
    SetWandering(true);
}

glm::vec3 People::PlaceInTown(const Stage& stage) const {
    const float reach = 0.9f * stage.radius;
    const float y = _thisTransform->Position().y;
    glm::vec3 place(0.0f);
    for (int attempt = 0; attempt < kPlaceAttempts; ++attempt) {
        const float a = engine::Random::Range(-1.0f, 1.0f);
        const float b = engine::Random::Range(-1.0f, 1.0f);
        place = {reach * a, y, reach * b};
        if (stage.IsClearOfShownProps(place, kPlaceClearance)) return place;
    }
    engine::Log::Warning(
        "'{}' found no ground clear of the props in {} tries; the ground check "
        "will move it",
        GetGameObject().Name(), kPlaceAttempts);
    return place;
}

engine::Routine People::GroundCheck() {
    for (;;) {
        engine::NavHit hit;
        if (engine::NavMesh::SamplePosition(_thisTransform->Position(), 1.0f, hit)) {
            co_await engine::Yielders::WaitForSeconds(0.1f);
            continue;
        }
        SetWandering(false);
        if (peopleAnimator) {
            peopleAnimator->SetBool("isWalking", false);
            peopleAnimator->SetBool("isTexting", false);
        }
        const float a = engine::Random::Range(-10.0f, 10.0f);
        const float b = engine::Random::Range(-10.0f, 10.0f);
        const float y = _thisTransform->Position().y;
        if (!peopleNavAgent || !peopleNavAgent->Warp({a, y, b})) {
            co_await engine::WaitForNextFrame{};
            continue;
        }
        co_await engine::Yielders::WaitForSeconds(0.1f);
        // A waving neighbour (a found target, a new arrival) stays put.
        if (!peopleAnimator || !peopleAnimator->GetBool("isWaving")) SetWandering(true);
        co_await engine::WaitForNextFrame{};
    }
}

bool People::CoinBalloonActive() const {
    return peopleCoinBalloon && peopleCoinBalloon->GetGameObject().ActiveInHierarchy();
}

engine::Routine People::CoinBalloonCheck() {
    for (;;) {
        co_await engine::Yielders::WaitUntil(
            engine::Predicate::Bind<&People::CoinBalloonActive>(this));
        while (CoinBalloonActive()) {
            const GameManager* gm = GameManager::Instance();
            if (gm && gm->mainCamTransform)
                peopleCoinBalloon->LookAt(gm->mainCamTransform->Position());
            co_await engine::WaitForNextFrame{};
        }
    }
}

}  // namespace game
