// Game time as the frame loop sees it: scaled and unscaled frame deltas, time since start and
// the frame count. The loop calls BeginFrame once a frame; everything else only reads.
#pragma once

#include <cstdint>

namespace engine {

class Time {
public:
    Time() = delete;

    // The longest game step one frame may take: after a hitch or a return from the
    // background, the game moves 0.25 s instead of jumping. Unscaled time is not capped.
    static constexpr float MaxDeltaTime = 0.25f;
    // How far the smoothed delta moves toward each new frame's delta.
    static constexpr float SmoothingFactor = 0.2f;

    // Starts a frame that took `unscaledDelta` seconds of real time. Negative, NaN or
    // infinite deltas count as 0 (with a warning).
    static void BeginFrame(float unscaledDelta);
    // Back to the state before the first frame, with a time scale of 1.
    static void Reset();

    // This frame's game step in seconds: the real delta capped at MaxDeltaTime, times the
    // time scale.
    static float DeltaTime();
    static float UnscaledDeltaTime();
    // DeltaTime smoothed exponentially over frames; the first frame takes its delta as is.
    static float SmoothDeltaTime();
    // The sum of all DeltaTime since the start (or the last Reset).
    static double TimeSinceStart();
    // The sum of all real deltas since the start (or the last Reset).
    static double UnscaledTime();
    static float TimeScale();
    // 0 pauses the game, 1 is normal speed; negative clamps to 0, NaN/infinite is ignored.
    static void SetTimeScale(float scale);
    // The number of frames begun since the start (or the last Reset); 1 during the first.
    static std::int64_t FrameCount();
};

}  // namespace engine
