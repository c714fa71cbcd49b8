// How long the window loop waits between frames, so it draws no faster than the display shows.
// A display whose buffer swap waits for its refresh paces the loop by itself, and then the pacer
// asks for no wait at all; where the swap returns at once (no vertical sync, a virtual display)
// it asks the loop to sleep out the rest of each refresh period. The schedule runs from each
// frame's real start rather than from a fixed grid, so a pacer a little off the display's true
// rate never sleeps across a refresh it could have made.
#pragma once

namespace engine {

class FramePacer {
public:
    static constexpr double DefaultRefreshHz = 60.0;
    // A wait shorter than this is not worth a sleep: it is within a swap's own jitter.
    static constexpr double SmallestWait = 0.0005;

    // The display's refresh rate; 0 (unknown) or anything outside 20..500 Hz means 60.
    explicit FramePacer(double refreshHz = DefaultRefreshHz);

    double RefreshHz() const { return 1.0 / _period; }
    void SetRefreshHz(double refreshHz);

    // A frame was shown at `now` (seconds on any steady clock): how long to wait before the next
    // one begins. The first frame after construction or Restart needs no wait.
    double WaitAfterFrame(double now);
    // The loop stopped drawing for a while (minimised): the next frame starts a new schedule.
    void Restart() { _started = false; }

    // Of the frames shown since the last Restart, how many came a whole period after the one
    // before without any wait, as frames do when the swap waits for the display.
    int FramesPacedBySwap() const { return _pacedBySwap; }
    int FramesShown() const { return _shown; }

private:
    double _period;
    double _frameStart = 0.0;  // when the frame now being shown began
    bool _started = false;
    int _pacedBySwap = 0;
    int _shown = 0;
};

}  // namespace engine
