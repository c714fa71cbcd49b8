// Clips an interface subtree to this object's rect: presses outside it miss everything below
// (a scroll view's viewport hides list items scrolled out of it), and the renderer clips to it.
#pragma once

#include "engine/core/Component.h"

namespace engine {

class RectMask final : public Cloneable<RectMask> {};

}  // namespace engine
