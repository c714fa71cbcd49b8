// The frame loop's clock: plain static state, updated once a frame, no allocation.
#include "engine/time/Time.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Keeps one block of frame timing that BeginFrame rewrites and the getters read back as stored. A
// frame's real delta is first made finite and non-negative, then feeds two tracks: the unscaled
// one is summed as it is, the game one is capped and scaled before it is summed and smoothed.
struct FrameTime {
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float smoothDeltaTime = 0.0f;
    double timeSinceStart = 0.0;
    double unscaledTime = 0.0;
    float timeScale = 1.0f;
    std::int64_t frameCount = 0;
};

constinit FrameTime state;

float SanitisedDelta(float unscaledDelta) {
    if (std::isfinite(unscaledDelta) && unscaledDelta >= 0.0f) return unscaledDelta;
    Log::Warning("Time: frame delta {} is not a valid duration; using 0", unscaledDelta);
    return 0.0f;
}

}  // namespace

void Time::BeginFrame(float unscaledDelta) {
    const float real = SanitisedDelta(unscaledDelta);
    // The cap comes before the scale, so a 2 s hitch at scale 2 still moves the game by 0.25 * 2 =
    // 0.5 s.
    const float scaled = std::min(real, MaxDeltaTime) * state.timeScale;
    state.unscaledDeltaTime = real;
    state.deltaTime = scaled;
    // Must run before the increment below, while frameCount is still 0 in the first frame. Later,
    // 0.02 followed by a frame of 0.12 gives 0.04.
    state.smoothDeltaTime =
        state.frameCount == 0
            ? scaled
            : state.smoothDeltaTime + SmoothingFactor * (scaled - state.smoothDeltaTime);
    state.timeSinceStart += scaled;
    state.unscaledTime += real;
    ++state.frameCount;
}

void Time::Reset() {
    state = FrameTime{};
}

float Time::DeltaTime() {
    return state.deltaTime;
}
float Time::UnscaledDeltaTime() {
    return state.unscaledDeltaTime;
}
float Time::SmoothDeltaTime() {
    return state.smoothDeltaTime;
}
double Time::TimeSinceStart() {
    return state.timeSinceStart;
}
double Time::UnscaledTime() {
    return state.unscaledTime;
}
float Time::TimeScale() {
    return state.timeScale;
}
std::int64_t Time::FrameCount() {
    return state.frameCount;
}

void Time::SetTimeScale(float scale) {
    if (!std::isfinite(scale)) {
        Log::Warning("Time: time scale {} is not a number; keeping {}", scale, state.timeScale);
        return;
    }
    // Takes effect at the next BeginFrame; the current frame's deltaTime stays as computed.
    state.timeScale = std::max(scale, 0.0f);
}

}  // namespace engine
