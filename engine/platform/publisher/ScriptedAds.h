// The ads of tests and scripted play: the house banner and big native ad are drawn as on the
// desktop (so captures show them), while an interstitial has no picture and is closed on the
// next frame, as if the player closed it at once. `--ads fill|nofill` (fill by default) says
// whether the network has interstitials and big native ads to give.
#pragma once

#include "engine/platform/publisher/HouseAds.h"

namespace engine {

class ScriptedAds : public HouseAds {
protected:
    void BeginInterstitial() override {}
    void StepInterstitial(float) override { FinishInterstitial(); }
};

}  // namespace engine
