// The windowless loop.
#include "engine/platform/HeadlessApp.h"

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/platform/FrameLoop.h"
#include "engine/platform/Runtime.h"

#include <cmath>

namespace engine {

// Steps the game by a fixed delta without a window, either straight through a frame loop or
// through a Runtime, which then also hears of focus and quitting. The running methods all go
// through RunFrame, and quitting stops the counted and conditional runs before their next frame.
HeadlessApp::HeadlessApp(FrameLoop& loop) : HeadlessApp(loop, Options{}) {}

HeadlessApp::HeadlessApp(FrameLoop& loop, Options options) : _loop(loop), _options(options) {
    // Written as a negated test so that NaN is caught along with infinity, zero and negative
    // values.
    if (!(std::isfinite(_options.frameDelta) && _options.frameDelta > 0.0f)) {
        Log::Warning("headless frame delta {} is not a positive time; using 1/60 s",
                     _options.frameDelta);
        _options.frameDelta = 1.0f / 60.0f;
    }
    Screen::SetSize(_options.width, _options.height);
    _loop.SetRenderer(_renderer);
}

HeadlessApp::HeadlessApp(Runtime& runtime) : HeadlessApp(runtime, Options{}) {}

HeadlessApp::HeadlessApp(Runtime& runtime, Options options) : HeadlessApp(runtime.Loop(), options) {
    _runtime = &runtime;
    _step = [&runtime](float delta) { runtime.RunFrame(delta); };
}

HeadlessApp::~HeadlessApp() {
    CurrentLoop().SetRenderer(nullptr);
}

// A runtime's restart builds a new frame loop; the app follows it there.
FrameLoop& HeadlessApp::CurrentLoop() {
    return _runtime ? _runtime->Loop() : _loop;
}

void HeadlessApp::SetRenderer(IRenderer* renderer) {
    _renderer = renderer ? renderer : &_null;
    CurrentLoop().SetRenderer(_renderer);
}

void HeadlessApp::ChangeFocus(bool hasFocus) {
    if (hasFocus == _hasFocus) return;
    _hasFocus = hasFocus;
    if (_runtime) _runtime->ChangeFocus(hasFocus);
    if (_onFocus) _onFocus(hasFocus);
}

void HeadlessApp::RequestQuit() {
    if (_quitting) return;
    // Set before the callbacks, so a quit requested from inside one returns at once.
    _quitting = true;
    if (_runtime) _runtime->Quit();
    if (_onQuit) _onQuit();
}

void HeadlessApp::RunFrame() {
    // Set again each frame because a runtime's restart builds a loop that has no renderer yet.
    CurrentLoop().SetRenderer(_renderer);
    if (_step)
        _step(_options.frameDelta);
    else
        _loop.RunFrame(_options.frameDelta);
    ++_frames;
}

void HeadlessApp::RunFrames(int count) {
    for (int i = 0; i < count && !_quitting; ++i) RunFrame();
}

void HeadlessApp::RunSeconds(double seconds) {
    // Zero or negative seconds give a count that runs no frames.
    const auto frames = static_cast<int>(std::ceil(seconds / _options.frameDelta - 1e-6));
    RunFrames(frames);
}

bool HeadlessApp::RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames && !_quitting; ++i) {
        RunFrame();
        // A condition that already holds still costs one frame, and it is checked even if that
        // frame asked to quit.
        if (done()) return true;
    }
    return false;
}

}  // namespace engine
