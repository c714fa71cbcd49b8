// The game on a desktop: an SDL window in portrait (540 × 960 by default, resizable, the
// picture kept 9:16 with black bars), OpenGL drawing, and the frame loop fed with the window's
// input every frame until the window closes. Frames come no faster than the display refreshes
// (its vertical sync where the swap waits for it, else a sleep between frames), and a minimised
// or hidden window draws nothing and sleeps until it is back.
#pragma once

#include "engine/platform/FrameLoop.h"
#include "engine/platform/sdl/DesktopInput.h"
#include "engine/platform/sdl/FramePacer.h"
#include "engine/platform/sdl/Letterbox.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/gl/GlSurface.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class FrameLoop;

struct DesktopAppOptions {
    std::string title = "Lookabout";
    int width = 540;
    int height = 960;
    bool vsync = true;  // false: no vertical sync and no pacing, frames as fast as they come
    bool hidden = false;
    bool reportFrameRate = false;  // a log line every few seconds with the frames drawn
    GlFlavour flavour = GlFlavour::Any;
    int frames = 0;  // stop after this many frames (0: run until the window closes)
    std::filesystem::path capturePath;  // with frames: a PNG of the last frame

    // --frames N, --capture FILE.png, --size WxH, --gl es|core, --no-vsync, --hidden, --fps.
    // Unknown or malformed arguments are logged and skipped.
    static DesktopAppOptions FromCommandLine(int argc, const char* const* argv);
};

class DesktopApp {
public:
    explicit DesktopApp(DesktopAppOptions options = {});
    DesktopApp(const DesktopApp&) = delete;
    DesktopApp& operator=(const DesktopApp&) = delete;
    // Takes its renderer off the loop it ran, so the loop points at nothing gone.
    ~DesktopApp();

    // Starts SDL video, opens the window and makes the renderer. False with the reason.
    bool Open(std::string& whyNot);
    bool IsOpen() const { return _renderer != nullptr; }

    GlRenderer& Renderer() { return *_renderer; }
    GlSurface& Surface() { return *_surface; }
    const Letterbox& GetLetterbox() const { return _input.GetLetterbox(); }
    const DesktopAppOptions& Options() const { return _options; }

    // Told when the game goes to the background (focus lost, minimised) and comes back.
    void SetFocusHandler(std::function<void(bool hasFocus)> handler) {
        _onFocus = std::move(handler);
    }
    // Told once when the window is being closed, before the loop stops.
    void SetQuitHandler(std::function<void()> handler) { _onQuit = std::move(handler); }
    // Stepped on every idle tick while minimised, when no frames run: what must go on while
    // the player is away (the local notifications' waiting list).
    void SetIdleService(IFrameService* service) { _idleService = service; }
    bool HasFocus() const { return _hasFocus; }

    // What runs one frame of the given real delta; by default the loop's RunFrame. A runtime
    // that also moves a clock with the frames sets its own. The renderer is set on the loop.
    void SetFrameStep(std::function<void(float delta)> step) { _step = std::move(step); }

    // Runs frames until quit (window closed, RequestQuit, or the frame count reached).
    // Returns the process exit code: 0, or 1 when a requested capture could not be written.
    int Run(FrameLoop& loop);
    // One frame: events, the frame loop, the capture if due, the swap, the wait for the next
    // refresh. Minimised or hidden, only the events and a short sleep. False once quitting.
    bool Step(FrameLoop& loop);
    void RequestQuit();
    int FramesRun() const { return _frames; }
    // What the frames are paced at: the display's refresh, or 60 Hz where it is unknown.
    double RefreshHz() const { return _pacer.RefreshHz(); }

private:
    void PumpEvents();
    void HandleWindowEvent(const SDL_WindowEvent& event);
    void ReportFocus(bool hasFocus);
    void UpdateLayout();
    void ReadRefreshRate();
    float NextDelta();
    bool Drawing() const { return !_minimised && !_hiddenByDesktop; }
    void Idle();
    void RunOneFrame(FrameLoop& loop);
    void WaitForNextRefresh();
    void ReportFrameRate(double now);

    DesktopAppOptions _options;
    std::unique_ptr<GlSurface> _surface;
    std::unique_ptr<GlRenderer> _renderer;
    DesktopInput _input;
    std::function<void(bool)> _onFocus;
    std::function<void()> _onQuit;
    IFrameService* _idleService = nullptr;
    std::function<void(float)> _step;
    FrameLoop* _loop = nullptr;  // the loop the renderer was given to
    bool _startedVideo = false;
    bool _quitting = false;
    bool _hasFocus = true;
    bool _minimised = false;
    bool _hiddenByDesktop = false;  // hidden after it was shown (not a window opened hidden)
    bool _captureFailed = false;
    int _frames = 0;
    std::uint64_t _lastCounter = 0;
    FramePacer _pacer;
    double _openedAt = 0.0;      // when Open began, for the first frame's log line
    bool _swapReported = false;  // the log has said whether the swap waits for the display
    double _rateSince = 0.0;     // when the frames of the next frame rate line began
    int _rateFrames = 0;         // frames drawn since then
};

}  // namespace engine
