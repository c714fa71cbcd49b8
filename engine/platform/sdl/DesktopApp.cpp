// The desktop window loop: events, one frame, the swap, then a sleep for what is left of the
// display's refresh period.
#include "engine/platform/sdl/DesktopApp.h"

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/platform/FrameLoop.h"
#include "engine/platform/OpenAddress.h"
#include "engine/platform/sdl/DesktopOpenAddress.h"
#include "engine/render/Png.h"

#include <SDL2/SDL.h>

#include <charconv>
#include <chrono>
#include <cstring>
#include <string_view>
#include <thread>

namespace engine {
namespace {

// A minimised window checks for its return this often.
constexpr Uint32 IdleSleepMs = 100;
// Frames looked at before the log says whether the display's swap paces them.
constexpr int FramesToJudgeTheSwap = 90;
constexpr double FrameRateReportSeconds = 5.0;

double Seconds() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

bool ParseInt(std::string_view text, int& out) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

bool ParseSize(std::string_view text, int& width, int& height) {
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    return ParseInt(text.substr(0, x), width) && ParseInt(text.substr(x + 1), height) &&
           width > 0 && height > 0;
}

}  // namespace

DesktopAppOptions DesktopAppOptions::FromCommandLine(int argc, const char* const* argv) {
    DesktopAppOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        const std::string_view value =
            hasValue ? std::string_view(argv[i + 1]) : std::string_view();
        if (arg == "--frames" && hasValue) {
            int frames = 0;
            if (ParseInt(value, frames) && frames >= 0)
                options.frames = frames;
            else
                Log::Warning("--frames '{}' is not a frame count; running until closed", value);
            ++i;
        } else if (arg == "--capture" && hasValue) {
            options.capturePath = std::string(value);
            ++i;
        } else if (arg == "--size" && hasValue) {
            int w = 0, h = 0;
            if (ParseSize(value, w, h)) {
                options.width = w;
                options.height = h;
            } else {
                Log::Warning("--size '{}' is not WIDTHxHEIGHT; using {}x{}", value, options.width,
                             options.height);
            }
            ++i;
        } else if (arg == "--gl" && hasValue) {
            if (value == "es")
                options.flavour = GlFlavour::Es;
            else if (value == "core")
                options.flavour = GlFlavour::Core;
            else
                Log::Warning("--gl '{}' is neither 'es' nor 'core'; trying both", value);
            ++i;
        } else if (arg == "--no-vsync") {
            options.vsync = false;
        } else if (arg == "--hidden") {
            options.hidden = true;
        } else if (arg == "--fps") {
            options.reportFrameRate = true;
        } else {
            Log::Warning("unknown argument '{}' ignored", arg);
        }
    }
    if (!options.capturePath.empty() && options.frames == 0)
        Log::Warning("--capture needs --frames N; no picture will be written");
    return options;
}

DesktopApp::DesktopApp(DesktopAppOptions options)
    : _options(std::move(options)), _input(Input::Feed()) {}

DesktopApp::~DesktopApp() {
    if (_loop) _loop->SetRenderer(nullptr);
    if (_surface) _surface->MakeCurrent();
    _renderer.reset();
    _surface.reset();
    if (_startedVideo) {
        SetAddressOpener(nullptr);  // SDL cannot open addresses once its video is gone
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

bool DesktopApp::Open(std::string& whyNot) {
    if (IsOpen()) return true;
    _openedAt = Seconds();
    // The mouse is the mouse (and Ctrl-drags make our own touches): no touches made up from it.
    // The mouse events SDL makes up from real touches are skipped by DesktopInput.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        whyNot = fmt::format("SDL video does not start: {}", SDL_GetError());
        return false;
    }
    _startedVideo = true;
    UseDesktopAddressOpener();
    GlSurfaceOptions surface;
    surface.title = _options.title;
    surface.width = _options.width;
    surface.height = _options.height;
    surface.visible = !_options.hidden;
    surface.resizable = true;
    surface.vsync = _options.vsync;
    surface.flavour = _options.flavour;
    _surface = GlSurface::Create(surface, whyNot);
    if (!_surface) return false;
    _renderer =
        std::make_unique<GlRenderer>(_surface->OpenGlEs(), GlRenderer::ScreenTarget::Window);
    if (!_renderer->IsReady()) Log::Error("the renderer is not ready; frames will be black");
    UpdateLayout();
    ReadRefreshRate();
    return true;
}

void DesktopApp::ReadRefreshRate() {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(_surface->Window());
    const int hz =
        display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0;
    const double before = _pacer.RefreshHz();
    _pacer.SetRefreshHz(hz);
    if (!_options.vsync) {
        Log::Info("frames are not paced: as many as the machine can draw (--no-vsync)");
    } else if (hz <= 0) {
        Log::Info("the display does not say how fast it refreshes; frames paced at up to {} Hz",
                  _pacer.RefreshHz());
    } else if (before != _pacer.RefreshHz() || _frames == 0) {
        Log::Info("frames paced at up to {} Hz, the display's refresh", _pacer.RefreshHz());
    }
}

void DesktopApp::UpdateLayout() {
    const Letterbox box = Letterbox::Fit(_surface->WindowSize(), _surface->DrawableSize());
    Screen::SetSize(box.picture.width, box.picture.height);
    _renderer->SetFramebufferLayout(box.drawableSize, box.picture);
    _input.SetLetterbox(box);
}

void DesktopApp::ReportFocus(bool hasFocus) {
    if (hasFocus == _hasFocus) return;
    _hasFocus = hasFocus;
    if (_onFocus) _onFocus(hasFocus);
}

void DesktopApp::RequestQuit() {
    if (_quitting) return;
    _quitting = true;
    if (_onQuit) _onQuit();
}

void DesktopApp::HandleWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            UpdateLayout();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            ReportFocus(false);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            ReportFocus(true);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            _minimised = true;
            ReportFocus(false);
            break;
        case SDL_WINDOWEVENT_RESTORED:
            _minimised = false;
            ReportFocus(true);
            break;
        case SDL_WINDOWEVENT_HIDDEN:
            _hiddenByDesktop = true;
            break;
        case SDL_WINDOWEVENT_SHOWN:
            _hiddenByDesktop = false;
            break;
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            ReadRefreshRate();
            break;
        case SDL_WINDOWEVENT_CLOSE:
            RequestQuit();
            break;
        default:
            break;
    }
}

void DesktopApp::PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) {
            RequestQuit();
        } else if (event.type == SDL_WINDOWEVENT) {
            HandleWindowEvent(event.window);
        } else if (event.type == SDL_APP_WILLENTERBACKGROUND) {
            ReportFocus(false);
        } else if (event.type == SDL_APP_DIDENTERFOREGROUND) {
            ReportFocus(true);
        } else {
            _input.Handle(event, SDL_GetModState());
        }
    }
}

float DesktopApp::NextDelta() {
    const std::uint64_t now = SDL_GetPerformanceCounter();
    const bool first = _lastCounter == 0;
    const double seconds =
        first ? 1.0 / 60.0
              : static_cast<double>(now - _lastCounter) / SDL_GetPerformanceFrequency();
    _lastCounter = now;
    return static_cast<float>(seconds);
}

bool DesktopApp::Step(FrameLoop& loop) {
    if (!IsOpen() || _quitting) return false;
    PumpEvents();
    if (_quitting) return false;
    if (!Drawing()) {
        Idle();
        return !_quitting;
    }
    RunOneFrame(loop);
    if (_options.frames > 0 && _frames >= _options.frames) RequestQuit();
    if (!_quitting) WaitForNextRefresh();
    return !_quitting;
}

void DesktopApp::Idle() {
    // Nobody sees the frames: none are drawn, and the game's clock stops with them. (A sleep and
    // the next pump, not SDL_WaitEventTimeout: in SDL 2.26 events pushed after it times out are
    // never delivered.)
    SDL_Delay(IdleSleepMs);
    if (_idleService) _idleService->Step(0.0f);
    _pacer.Restart();
    _lastCounter = 0;  // the first frame back is an ordinary frame, not the whole time away
    _rateFrames = 0;
    _rateSince = 0.0;
}

void DesktopApp::RunOneFrame(FrameLoop& loop) {
    _surface->MakeCurrent();
    loop.SetRenderer(_renderer.get());
    _loop = &loop;
    const float delta = NextDelta();
    if (_step)
        _step(delta);
    else
        loop.RunFrame(delta);
    ++_frames;
    const bool last = _options.frames > 0 && _frames >= _options.frames;
    if (last && !_options.capturePath.empty()) {
        // The back buffer still holds the frame until the swap.
        if (WritePng(_renderer->Capture(), _options.capturePath))
            Log::Info("frame {} written to '{}'", _frames, _options.capturePath.string());
        else
            _captureFailed = true;
    }
    _surface->Swap();
    if (_frames == 1)
        Log::Info("first frame shown {:.0f} ms after the window was asked for",
                  (Seconds() - _openedAt) * 1000.0);
}

void DesktopApp::WaitForNextRefresh() {
    const double now = Seconds();
    if (_options.reportFrameRate) ReportFrameRate(now);
    if (!_options.vsync) return;
    const double wait = _pacer.WaitAfterFrame(now);
    if (!_swapReported && _pacer.FramesShown() >= FramesToJudgeTheSwap) {
        _swapReported = true;
        if (_pacer.FramesPacedBySwap() * 4 >= _pacer.FramesShown() * 3)
            Log::Info("the display's swap waits for its refresh; frames follow it");
        else
            Log::Info(
                "the display's swap does not wait for its refresh; the window sleeps "
                "between frames");
    }
    if (wait > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
}

void DesktopApp::ReportFrameRate(double now) {
    if (_rateFrames == 0) _rateSince = now;
    ++_rateFrames;
    const double elapsed = now - _rateSince;
    if (elapsed < FrameRateReportSeconds) return;
    Log::Info("{:.1f} frames a second", (_rateFrames - 1) / elapsed);
    _rateFrames = 0;
}

int DesktopApp::Run(FrameLoop& loop) {
    if (!IsOpen()) {
        Log::Error("the desktop app runs no frames: its window is not open");
        return 1;
    }
    while (Step(loop)) {
    }
    return _captureFailed ? 1 : 0;
}

}  // namespace engine
