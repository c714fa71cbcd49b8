// A small scene that shows what the runtime draws: a lit toy town with a sky, a close-up camera
// rendering a neighbour into a texture shown on the interface, and the styled controls (texts in
// Korean, English, Chinese and Japanese, a clock that changes every frame, gauges, counters, a
// countdown ring, buttons with a press effect, a popup and a scroll list of neighbours).
#pragma once

namespace engine {
class Scene;
}

// Fills the scene (it may be live already). The interface needs an overlay pass on the renderer
// to be seen.
void BuildShowcaseScene(engine::Scene& scene);
