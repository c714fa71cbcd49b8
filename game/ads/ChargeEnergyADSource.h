// The energy refill's video: the refill asks by raising ShowChargeEnergyAD and waits for
// EarnedChargeEnergyADReward; this source keeps LoadedChargeEnergyAD true while the publisher
// SDK has a video ready, answers the request with one, and raises the earned flag when the
// player watched it to the end. The refill does not start the pacing countdown: it only waits
// for it (its request is refused while nextADTime lies ahead).
#pragma once

#include "engine/core/Component.h"

namespace game {

class ChargeEnergyADSource : public engine::Component {
protected:
    void Update() override;
};

}  // namespace game
