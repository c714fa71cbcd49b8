// Drawing nothing, headless.
#include "engine/render/NullRenderer.h"

#include "engine/core/Screen.h"

namespace engine {

// Leaves the scene untouched and only counts calls, so FramesRendered tells how often Render ran.
void NullRenderer::Render(Scene& scene) {
    (void)scene;
    ++_frames;
}

Picture NullRenderer::Capture() {
    return Picture(Screen::Width(), Screen::Height());
}

}  // namespace engine
