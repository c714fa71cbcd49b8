// A neighbour: one resident walking about the shown location, with its place in the roster,
// its grade, its animation switches, its wandering and the two marks over its head.
#pragma once

#include "engine/core/Component.h"
#include "engine/routine/Routine.h"
#include "game/neighbours/PeopleGrade.h"

#include <glm/glm.hpp>

#include <string_view>

namespace engine {
class Animator;
class NavMeshAgent;
class Transform;
class Wanderer;
}  // namespace engine

namespace game {

class Stage;

class People : public engine::Component {
public:
    engine::Transform* _thisTransform = nullptr;  // cached at creation
    int peopleIndex = 0;                          // roster position, from 0
    PeopleGrade peopleGrade = PeopleGrade::Common;
    engine::Animator* peopleAnimator = nullptr;
    engine::Wanderer* peopleWanderScript = nullptr;
    engine::NavMeshAgent* peopleNavAgent = nullptr;
    engine::Transform* peopleSelectedMark = nullptr;  // child "SelectedCharacter"
    engine::Transform* peopleCoinBalloon = nullptr;   // child "CoinBalloon"

    // Fills the record from the object the scene builder made: the roster index from the
    // number before the first full stop of its name ("12.Baker" is index 11), the animator,
    // wandering and agent from the same object, the marks from the named children.
    void ResolveFromObject();
    // The number before the first full stop of a name, minus one; -1 when there is none.
    static int IndexFromName(std::string_view name);

    // Places the neighbour anew in the shown location (subscribed to StageChange while enabled).
    void StageInit();
    // Switches the wandering behaviour on or off (no-op without one).
    void SetWandering(bool wandering);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // A random point of the town's square, off the ground its shown props stand on.
    glm::vec3 PlaceInTown(const Stage& stage) const;
    engine::Routine GroundCheck();
    engine::Routine CoinBalloonCheck();
    bool CoinBalloonActive() const;
    bool _routinesStarted = false;
};

}  // namespace game
