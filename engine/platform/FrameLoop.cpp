// The frame order shared by the window and the headless runs.
#include "engine/platform/FrameLoop.h"

#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/time/Time.h"
#include "engine/tween/TweenService.h"

#include <algorithm>

namespace engine {

// Runs a frame as a fixed sequence: time and input are set before scene code runs, and tweens and
// services finish before drawing, so the picture shows their results.
FrameLoop::FrameLoop(Scene& scene, TweenService& tweens) : _scene(scene), _tweens(tweens) {
    _services.reserve(4);
}

void FrameLoop::RemoveService(IFrameService* service) {
    std::erase(_services, service);
}

void FrameLoop::RunFrame(float unscaledDelta) {
    Time::BeginFrame(unscaledDelta);
    Input::BeginFrame();
    _scene.RunStarts();
    _scene.RunUpdates();
    _scene.Routines().RunFrame();
    _scene.RunLateUpdates();
    _tweens.Update(Time::DeltaTime(), Time::UnscaledDeltaTime());
    // Services step in the order they were added. A Step must not add or remove services, which
    // would invalidate this iteration.
    for (IFrameService* service : _services) service->Step(Time::DeltaTime());
    if (_renderer) _renderer->Render(_scene);
    _scene.Routines().RunEndOfFrame();
    _scene.EndFrame();
}

}  // namespace engine
