// A sound the game can play: interleaved 16-bit PCM made in code, with the name it is logged by.
// Clips are plain values; backends that convert them for a device key their copies by Id().
//
// A clip either holds its samples from the start or is made on demand: it knows its length at
// once (so it can be started, timed and logged), and a recipe makes the samples the first time
// anyone reads them. Headless runs never read them, so they never pay for making them; a backend
// with a device may make them ahead on a worker of its own (see ClipSamples).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

// The samples of a clip made on demand. Made once, on whichever thread asks first; any other
// thread asking meanwhile waits for that one. Shared by the clip, its copies and a backend making
// them ahead, so a clip may go away while its samples are being made.
class ClipSamples {
public:
    using Recipe = std::function<std::vector<std::int16_t>()>;

    // `count` is how many samples the recipe must make (frames × channels).
    ClipSamples(std::string name, std::size_t count, Recipe recipe);
    ClipSamples(const ClipSamples&) = delete;
    ClipSamples& operator=(const ClipSamples&) = delete;

    // Makes them if nobody has yet. A recipe that makes a different number of samples is logged
    // and its result cut or padded with silence, so the clip's length never changes under it.
    const std::vector<std::int16_t>& Get();
    bool Made() const { return _made.load(std::memory_order_acquire); }

private:
    void Make();

    std::string _name;               // the clip's, for the log
    std::size_t _count;              // samples the clip's length promises
    Recipe _recipe;                  // dropped once it has run
    std::once_flag _once;            // the recipe runs exactly once
    std::atomic<bool> _made{false};  // set after the samples are in place
    std::vector<std::int16_t> _samples;
};

class AudioClip {
public:
    static constexpr int DefaultSampleRate = 44100;

    AudioClip() = default;
    // Channels must be 1 or 2 and the rate positive; anything else is logged and replaced by
    // mono / 44100 Hz, and a stereo buffer with an odd number of samples loses its last one.
    AudioClip(std::string name, int channels, std::vector<std::int16_t> samples,
              int sampleRate = DefaultSampleRate);
    // A clip of `frames` sample frames that `recipe` makes when first read, with the same checks
    // on channels and rate. Without a recipe the clip is empty, and says so in the log.
    AudioClip(std::string name, int channels, std::size_t frames, ClipSamples::Recipe recipe,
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
    // Interleaved: left, right, left, ... for stereo. A clip made on demand is made here, the
    // first time, which takes a while for a long tune.
    const std::vector<std::int16_t>& Samples() const;
    // Sample frames, i.e. samples per channel; known before the samples are made.
    std::size_t SampleCount() const { return _frames; }
    // Seconds of sound.
    float Length() const {
        return static_cast<float>(SampleCount()) / static_cast<float>(_sampleRate);
    }
    bool Empty() const { return _frames == 0; }
    // Whether Samples() answers at once: always for a clip made with its samples.
    bool IsMade() const { return !_pending || _pending->Made(); }
    // The samples still to be made, for a backend that makes them ahead; null once made or for a
    // clip made with its samples.
    std::shared_ptr<ClipSamples> Unmade() const { return IsMade() ? nullptr : _pending; }
    // Unique per clip content in this process; 0 for a default-constructed or moved-from clip.
    std::uint64_t Id() const { return _id; }

private:
    void Forget();

    std::string _name;
    std::vector<std::int16_t> _samples;     // a clip made with its samples
    std::shared_ptr<ClipSamples> _pending;  // a clip made on demand
    std::size_t _frames = 0;
    int _sampleRate = DefaultSampleRate;
    int _channels = 1;
    std::uint64_t _id = 0;
};

}  // namespace engine
