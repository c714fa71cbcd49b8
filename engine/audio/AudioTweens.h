// Fading a sound source's volume with the tween service (the source is the tween target).
#pragma once

#include "engine/tween/Tween.h"

namespace engine {

class AudioSource;

namespace Tweens {
TweenHandle Volume(AudioSource& source, float volume, float duration);
}  // namespace Tweens

}  // namespace engine
