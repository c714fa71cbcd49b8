// The check, twice a second, whether an effect still has living particles.
#include "game/economy/AutoDestruct.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/ParticleSystem.h"
#include "engine/routine/Yielders.h"

namespace game {

// Runs at each activation, so an effect that was only hidden is watched afresh when it is shown
// again.
void AutoDestruct::OnEnable() {
    StartRoutine("CheckIfAlive", CheckIfAlive());
}

engine::Routine AutoDestruct::CheckIfAlive() {
    const engine::ParticleSystem* particles =
        GetGameObject().GetComponent<engine::ParticleSystem>();
    if (!particles) co_return;
    for (;;) {
        // Waiting comes before the first check, which gives the effect half a second to emit
        // before having no particles counts as finished.
        co_await engine::Yielders::WaitForSeconds(0.5f);
        if (particles->IsAlive(true)) continue;
        if (OnlyDeactivate)
            GetGameObject().SetActive(false);
        else
            GetGameObject().GetScene().Destroy(GetGameObject());
        co_return;
    }
}

}  // namespace game
