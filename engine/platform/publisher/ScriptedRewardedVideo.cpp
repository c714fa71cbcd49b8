// A video that is over as soon as a frame has passed.
#include "engine/platform/publisher/ScriptedRewardedVideo.h"

namespace engine {

void ScriptedRewardedVideo::BeginVideo() {
    _playing = NextAnswer();
    _next.reset();
}

void ScriptedRewardedVideo::StepVideo(float) {
    Finish(_playing);
}

}  // namespace engine
