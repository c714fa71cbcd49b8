// Captures for scripted play without a window: the real OpenGL renderer drawing offscreen on
// the software rasteriser, made the first time a script asks for a picture.
#pragma once

#include "engine/platform/script/ScriptRunner.h"
#include "engine/platform/share/FrameCapture.h"
#include "engine/render/gl/GlSurface.h"

namespace engine {

// A capture hook (ScriptHooks::capture) that draws the current scene, cameras and interface,
// at the screen's size and writes it as a PNG. When no GL context can be made, every capture
// fails with the reason; the script stops there.
ScriptHooks::Capturer OffscreenCapture(GlFlavour flavour = GlFlavour::Any);

}  // namespace engine

namespace engine {

// Both of the headless run's ways to a picture on one offscreen renderer: the script's
// `capture` and the game's own screenshot (the frame drawn once more, as the window drew it).
struct OffscreenCaptures {
    ScriptHooks::Capturer capture;
    FrameCapture::Reader frame;
};
OffscreenCaptures MakeOffscreenCaptures(GlFlavour flavour = GlFlavour::Any);

}  // namespace engine
