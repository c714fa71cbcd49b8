// The renderer of headless runs: draws nothing and captures black pictures of the screen's size.
// An overlay set on it is kept but never called: overlay passes draw with a graphics context.
#pragma once

#include "engine/render/Renderer.h"

namespace engine {

class NullRenderer : public IRenderer {
public:
    void Render(Scene& scene) override;
    Picture Capture() override;
    void SetOverlay(IOverlayPass* overlay) override { _overlay = overlay; }

    IOverlayPass* Overlay() const { return _overlay; }
    int FramesRendered() const { return _frames; }

private:
    IOverlayPass* _overlay = nullptr;
    int _frames = 0;
};

}  // namespace engine
