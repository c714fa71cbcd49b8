// Clip validation and identity: a new id for every new content, so converted copies never go stale.
#include "engine/audio/AudioClip.h"

#include "engine/audio/AudioBackend.h"
#include "engine/core/Log.h"

#include <atomic>
#include <utility>

namespace engine {
namespace {

std::uint64_t NextClipId() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

AudioClip::AudioClip(std::string name, int channels, std::vector<std::int16_t> samples,
                     int sampleRate)
    : _name(std::move(name)),
      _samples(std::move(samples)),
      _sampleRate(sampleRate),
      _channels(channels),
      _id(NextClipId()) {
    if (_channels != 1 && _channels != 2) {
        Log::Warning("AudioClip '{}': {} channels is not mono or stereo; using mono", _name,
                     _channels);
        _channels = 1;
    }
    if (_sampleRate <= 0) {
        Log::Warning("AudioClip '{}': sample rate {} is not positive; using {}", _name, _sampleRate,
                     DefaultSampleRate);
        _sampleRate = DefaultSampleRate;
    }
    if (_channels == 2 && _samples.size() % 2 != 0) {
        Log::Warning("AudioClip '{}': stereo data has an odd sample count {}; dropping the last",
                     _name, _samples.size());
        _samples.pop_back();
    }
}

AudioClip::AudioClip(const AudioClip& other)
    : _name(other._name),
      _samples(other._samples),
      _sampleRate(other._sampleRate),
      _channels(other._channels),
      _id(other._id == 0 ? 0 : NextClipId()) {}

AudioClip::AudioClip(AudioClip&& other) noexcept
    : _name(std::move(other._name)),
      _samples(std::move(other._samples)),
      _sampleRate(other._sampleRate),
      _channels(other._channels),
      _id(std::exchange(other._id, 0)) {}

AudioClip& AudioClip::operator=(const AudioClip& other) {
    if (this == &other) return *this;
    Forget();
    _name = other._name;
    _samples = other._samples;
    _sampleRate = other._sampleRate;
    _channels = other._channels;
    _id = other._id == 0 ? 0 : NextClipId();
    return *this;
}

AudioClip& AudioClip::operator=(AudioClip&& other) noexcept {
    if (this == &other) return *this;
    Forget();
    _name = std::move(other._name);
    _samples = std::move(other._samples);
    _sampleRate = other._sampleRate;
    _channels = other._channels;
    _id = std::exchange(other._id, 0);
    return *this;
}

AudioClip::~AudioClip() {
    Forget();
}

void AudioClip::Forget() {
    if (_id != 0) AudioBackend::Current().ForgetClip(_id);
    _id = 0;
}

}  // namespace engine
