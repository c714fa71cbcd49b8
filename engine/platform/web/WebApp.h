// The game in a phone's browser: a WebGL 2 canvas filling the page at the device's pixel ratio,
// the picture kept 9:16 with bars as on the desktop, touches (several fingers), mouse and wheel
// through Emscripten's html5 events, and the page's visibility and focus reported as the game
// going to the background and coming back. Frames follow the browser's animation frames.
#pragma once

#include "engine/input/Input.h"
#include "engine/platform/FrameLoop.h"
#include "engine/platform/sdl/Letterbox.h"
#include "engine/render/gl/GlRenderer.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

namespace engine {

class WebApp {
public:
    WebApp();
    WebApp(const WebApp&) = delete;
    WebApp& operator=(const WebApp&) = delete;
    ~WebApp();

    // Makes the WebGL 2 context on the page's canvas and the renderer. False with the reason.
    bool Open(std::string& whyNot);
    GlRenderer& Renderer() { return *_renderer; }
    // A screen point (picture pixels from its bottom-left) as a point on the page, in CSS
    // pixels from the canvas's top-left: where a finger touches it.
    glm::vec2 ScreenToPage(glm::vec2 screenPoint) const {
        return _letterbox.ScreenToWindow(screenPoint);
    }

    // Whether the page shows and has the focus, as last reported to the focus handler.
    bool HasFocus() const { return _reportedFocus; }
    void SetFocusHandler(std::function<void(bool hasFocus)> handler) {
        _onFocus = std::move(handler);
    }
    // Runs one frame of the given real delta.
    void SetFrameStep(std::function<void(float delta)> step) { _step = std::move(step); }
    // Hands the frames to the browser; returns at once (the page keeps running).
    void Run(FrameLoop& loop);

    // For the page's own counters: frames drawn and when the first one was (ms from the start).
    int FramesRun() const { return _frames; }
    double FirstFrameMs() const { return _firstFrameMs; }
    // How the picture sits in the page: screen points to CSS pixels and back.
    const Letterbox& Layout() const { return _letterbox; }

    // Frame times since the last reset: the time between animation frames, and the time the
    // game's frame itself took (update and drawing, as far as the page waits for it).
    struct FrameTimes {
        int frames = 0;
        double meanIntervalMs = 0.0;
        double meanWorkMs = 0.0;
        double worstWorkMs = 0.0;
        double work95Ms = 0.0;  // 95 frames in 100 took no longer (to the quarter millisecond)
    };
    FrameTimes MeasuredFrameTimes() const;
    void ResetFrameTimes() { _times = {}; }

    // Called by the html5 callbacks.
    bool OnTouch(int type, const void* event);
    bool OnMouse(int type, const void* event);
    bool OnWheel(const void* event);
    void OnVisibility(bool visible);
    void OnFocus(bool focused);

private:
    static void StepThunk(void* self);
    void Step();
    void CountFrame(double interval, double work);
    void UpdateLayout();
    void ReportFocus();
    int FingerSlot(int id, bool claim);
    glm::vec2 PagePoint(double x, double y) const;

    std::unique_ptr<GlRenderer> _renderer;
    int _context = 0;
    Letterbox _letterbox;
    std::function<void(bool)> _onFocus;
    std::function<void(float)> _step;
    FrameLoop* _loop = nullptr;
    bool _visible = true;
    bool _focused = true;
    bool _reportedFocus = true;
    bool _mouseHeld = false;
    double _last = 0.0;
    double _firstFrameMs = 0.0;
    int _frames = 0;
    // Running sums, so counting a frame never allocates.
    struct FrameTally {
        static constexpr double BucketMs = 0.25;
        int frames = 0;
        double intervalSum = 0.0;
        double workSum = 0.0;
        double worstWork = 0.0;
        std::array<int, 400> workBuckets{};  // the last one holds 100 ms and more
    };
    FrameTally _times;
    std::array<int, InputFeed::MaxTouches> _fingerIds{};
    std::array<bool, InputFeed::MaxTouches> _fingerUsed{};
};

}  // namespace engine
