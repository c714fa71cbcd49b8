// The window loop's frame pacing: a wait for what is left of the refresh period.
#include "engine/platform/sdl/FramePacer.h"

#include "engine/core/Log.h"

namespace engine {
namespace {

// Asks the loop to sleep for whatever part of the refresh period a frame left unused; rates
// outside the accepted range, NaN included, are replaced first, so the period is always positive.
double ValidRefresh(double refreshHz) {
    if (refreshHz >= 20.0 && refreshHz <= 500.0) return refreshHz;
    if (refreshHz != 0.0)
        Log::Warning("a display refresh of {} Hz is not believable; pacing frames at {} Hz",
                     refreshHz, FramePacer::DefaultRefreshHz);
    return FramePacer::DefaultRefreshHz;
}

}  // namespace

FramePacer::FramePacer(double refreshHz) : _period(1.0 / ValidRefresh(refreshHz)) {}

void FramePacer::SetRefreshHz(double refreshHz) {
    _period = 1.0 / ValidRefresh(refreshHz);
}

double FramePacer::WaitAfterFrame(double now) {
    if (!_started) {
        _started = true;
        _frameStart = now;
        _pacedBySwap = 0;
        _shown = 0;
        return 0.0;
    }
    ++_shown;
    const double busy = now - _frameStart;
    double wait = _period - busy;
    if (wait < SmallestWait) {
        wait = 0.0;
        // A frame of 1.5 periods or more, 25 ms at 60 Hz, was late rather than held by the swap,
        // so it is not counted.
        if (busy < 1.5 * _period) ++_pacedBySwap;
    }
    // The sleep is not busy time, so the next frame is measured from its end.
    _frameStart = now + wait;
    return wait;
}

}  // namespace engine
