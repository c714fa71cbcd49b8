// Which backend the audio sources talk to.
#include "engine/audio/AudioBackend.h"

#include "engine/audio/SilentAudioBackend.h"

namespace engine {
namespace {

constinit IAudioBackend* current = nullptr;
constinit std::uint64_t generation = 1;

}  // namespace

IAudioBackend& AudioBackend::Current() {
    return current ? *current : Silent();
}

void AudioBackend::SetCurrent(IAudioBackend* backend) {
    if (backend == &Silent()) backend = nullptr;
    if (backend == current) return;
    current = backend;
    ++generation;
}

std::uint64_t AudioBackend::Generation() {
    return generation;
}

SilentAudioBackend& AudioBackend::Silent() {
    // Left alive on purpose: clips held in statics may still tell it they are going away at exit.
    static SilentAudioBackend* const silent = new SilentAudioBackend();
    return *silent;
}

}  // namespace engine
