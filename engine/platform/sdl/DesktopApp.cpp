// The desktop window loop.
#include "engine/platform/sdl/DesktopApp.h"

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/platform/FrameLoop.h"
#include "engine/render/Png.h"

#include <SDL2/SDL.h>

#include <charconv>
#include <cstring>
#include <string_view>

namespace engine {
namespace {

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
    if (_startedVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool DesktopApp::Open(std::string& whyNot) {
    if (IsOpen()) return true;
    // The mouse is the mouse (and Ctrl-drags make our own touches): no touches made up from it.
    // The mouse events SDL makes up from real touches are skipped by DesktopInput.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        whyNot = fmt::format("SDL video does not start: {}", SDL_GetError());
        return false;
    }
    _startedVideo = true;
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
    return true;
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
    // Nobody sees the frames: idle a little instead of spinning. (Not SDL_WaitEventTimeout
    // with no event: in SDL 2.26 events pushed after it times out are never delivered.)
    if (_minimised) SDL_Delay(50);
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
    if (last) RequestQuit();
    return !_quitting;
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
