// Removes a particle effect object once its particles (its children's too) have all died, or only
// hides it when the object is reused.
#pragma once

#include "engine/core/Component.h"
#include "engine/routine/Routine.h"

namespace game {

class AutoDestruct : public engine::Cloneable<AutoDestruct> {
public:
    bool OnlyDeactivate = false;  // hide instead of destroying

protected:
    void OnEnable() override;

private:
    engine::Routine CheckIfAlive();
};

}  // namespace game
