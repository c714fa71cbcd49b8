// Volume fades on top of the generic float tween.
#include "engine/audio/AudioTweens.h"

#include "engine/audio/AudioSource.h"

namespace engine::Tweens {

TweenHandle Volume(AudioSource& source, float volume, float duration) {
    return Float(
        &source, [](void* s) { return static_cast<AudioSource*>(s)->Volume(); },
        [](void* s, float v) { static_cast<AudioSource*>(s)->SetVolume(v); }, volume, duration);
}

}  // namespace engine::Tweens
