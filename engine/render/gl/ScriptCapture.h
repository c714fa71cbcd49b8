// Captures for scripted play without a window: the real OpenGL renderer drawing offscreen on
// the software rasteriser, made the first time a script asks for a picture.
#pragma once

#include "engine/platform/script/ScriptRunner.h"
#include "engine/render/gl/GlSurface.h"

namespace engine {

// A capture hook (ScriptHooks::capture) that draws the current scene, cameras and interface,
// at the screen's size and writes it as a PNG. When no GL context can be made, every capture
// fails with the reason; the script stops there.
ScriptHooks::Capturer OffscreenCapture(GlFlavour flavour = GlFlavour::Any);

}  // namespace engine
