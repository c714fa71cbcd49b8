// The game without a window: the same frame loop stepped with a fixed delta, frame by frame,
// drawing through a NullRenderer unless given another renderer (for example the offscreen
// OpenGL one, for captures). Focus changes and quitting are played by the caller; built on a
// Runtime, they reach it (Runtime::ChangeFocus, Runtime::Quit) before any handler set here.
#pragma once

#include "engine/render/NullRenderer.h"

#include <functional>

namespace engine {

class FrameLoop;
class Runtime;

class HeadlessApp {
public:
    struct Options {
        float frameDelta = 1.0f / 60.0f;
        int width = 540;
        int height = 960;
    };

    // Sets the screen size; non-positive deltas use 1/60 s (logged).
    explicit HeadlessApp(FrameLoop& loop);
    HeadlessApp(FrameLoop& loop, Options options);
    // Steps the runtime's frames (its clock moves with them) and tells it of focus and quitting.
    explicit HeadlessApp(Runtime& runtime);
    HeadlessApp(Runtime& runtime, Options options);
    HeadlessApp(const HeadlessApp&) = delete;
    HeadlessApp& operator=(const HeadlessApp&) = delete;
    // Takes its renderer off the loop, so the loop points at nothing gone.
    ~HeadlessApp();

    // Null goes back to the NullRenderer. The renderer must outlive its use.
    void SetRenderer(IRenderer* renderer);
    IRenderer& Renderer() { return *_renderer; }

    // What runs one frame of the fixed delta; by default the loop's RunFrame. A runtime that
    // also moves a clock with the frames sets its own. The renderer is set on the loop.
    void SetFrameStep(std::function<void(float delta)> step) { _step = std::move(step); }

    void SetFocusHandler(std::function<void(bool hasFocus)> handler) {
        _onFocus = std::move(handler);
    }
    void SetQuitHandler(std::function<void()> handler) { _onQuit = std::move(handler); }
    // As if the window lost or regained focus (told only on a change).
    void ChangeFocus(bool hasFocus);
    void RequestQuit();
    bool Quitting() const { return _quitting; }

    void RunFrame();
    // Stops early once quitting.
    void RunFrames(int count);
    // Whole frames until at least seconds of game-loop time have passed.
    void RunSeconds(double seconds);
    // Frames until done() holds (checked after each frame) or maxFrames ran; true if it held.
    bool RunUntil(const std::function<bool()>& done, int maxFrames);

    int FramesRun() const { return _frames; }
    float FrameDelta() const { return _options.frameDelta; }

private:
    FrameLoop& CurrentLoop();

    FrameLoop& _loop;
    Runtime* _runtime = nullptr;
    Options _options;
    NullRenderer _null;
    IRenderer* _renderer = &_null;
    std::function<void(bool)> _onFocus;
    std::function<void()> _onQuit;
    std::function<void(float)> _step;
    bool _hasFocus = true;
    bool _quitting = false;
    int _frames = 0;
};

}  // namespace engine
