// One frame of the game, in the same order on every platform:
// input snapshot → first frames (Start) → per-frame behaviours → routines → late behaviours →
// tweens → frame services (navigation) → drawing → end-of-frame routines → removals and loads.
#pragma once

#include <vector>

namespace engine {

class Scene;
class TweenService;

// Something stepped once a frame after the tweens, such as the navigation crowd.
class IFrameService {
public:
    virtual ~IFrameService() = default;
    virtual void Step(float deltaTime) = 0;
};

// Draws the scene; the headless loop uses one that draws nothing.
class IFrameRenderer {
public:
    virtual ~IFrameRenderer() = default;
    virtual void Render(Scene& scene) = 0;
};

class FrameLoop {
public:
    FrameLoop(Scene& scene, TweenService& tweens);

    void AddService(IFrameService* service) { _services.push_back(service); }
    void RemoveService(IFrameService* service);
    void SetRenderer(IFrameRenderer* renderer) { _renderer = renderer; }

    // Runs one frame that took unscaledDelta seconds of real time.
    void RunFrame(float unscaledDelta);

private:
    Scene& _scene;
    TweenService& _tweens;
    std::vector<IFrameService*> _services;
    IFrameRenderer* _renderer = nullptr;
};

}  // namespace engine
