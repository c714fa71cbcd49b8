// The first scene's one job: start the publisher SDK and sign the player in. When created it
// sets the SDK's six account handlers; on its first frame it waits half a second, then asks for
// a login unless the player is signed in already, and stays with the app across scene loads.
// A login success loads the game scene, but only from the first scene: a success that comes
// while the game runs (a second sign-in of the SDK's own) leaves the running game alone.
//
// The handlers hold nothing of the first scene (no object, no component), so one that fires
// after the first scene is gone finds nothing freed.
#pragma once

#include "engine/core/Component.h"
#include "engine/routine/Routine.h"

namespace game {

class FirstIn : public engine::Component {
public:
    // How long the first scene shows before the login is asked for.
    static constexpr float LoginDelaySeconds = 0.5f;

    // Sets the six handlers on the SDK in use (nothing when there is none).
    static void SetLoginHandlers();

protected:
    void Awake() override;
    void Start() override;

private:
    engine::Routine LoginAfterDelay();
};

}  // namespace game
