// A sound the game can play: interleaved 16-bit PCM made in code, with the name it is logged by.
// Clips are plain values; backends that convert them for a device key their copies by Id().
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    static constexpr int DefaultSampleRate = 44100;

    AudioClip() = default;
    // Channels must be 1 or 2 and the rate positive; anything else is logged and replaced by
    // mono / 44100 Hz, and a stereo buffer with an odd number of samples loses its last one.
    AudioClip(std::string name, int channels, std::vector<std::int16_t> samples,
              int sampleRate = DefaultSampleRate);
    AudioClip(const AudioClip& other);
    AudioClip(AudioClip&& other) noexcept;
    AudioClip& operator=(const AudioClip& other);
    AudioClip& operator=(AudioClip&& other) noexcept;
    // Tells the current backend to drop whatever it converted from this clip.
    ~AudioClip();

    const std::string& Name() const { return _name; }
    int SampleRate() const { return _sampleRate; }
    int Channels() const { return _channels; }
    // Interleaved: left, right, left, ... for stereo.
    const std::vector<std::int16_t>& Samples() const { return _samples; }
    // Sample frames, i.e. samples per channel.
    std::size_t SampleCount() const {
        return _samples.size() / static_cast<std::size_t>(_channels);
    }
    // Seconds of sound.
    float Length() const {
        return static_cast<float>(SampleCount()) / static_cast<float>(_sampleRate);
    }
    bool Empty() const { return _samples.empty(); }
    // Unique per clip content in this process; 0 for a default-constructed or moved-from clip.
    std::uint64_t Id() const { return _id; }

private:
    void Forget();

    std::string _name;
    std::vector<std::int16_t> _samples;
    int _sampleRate = DefaultSampleRate;
    int _channels = 1;
    std::uint64_t _id = 0;
};

}  // namespace engine
