// Clip validation and identity: a new id for every new content, so converted copies never go
// stale; samples made on demand exactly once, whichever thread asks first.
#include "engine/audio/AudioClip.h"

#include "engine/audio/AudioBackend.h"
#include "engine/core/Log.h"

#include <atomic>
#include <utility>

namespace engine {
namespace {

// Ids start at 1, leaving 0 to mark a clip with nothing for the backend to forget. Relaxed order
// is enough because only uniqueness matters; no other data is published through the counter.
std::uint64_t NextClipId() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

int ValidChannels(const std::string& name, int channels) {
    if (channels == 1 || channels == 2) return channels;
    Log::Warning("AudioClip '{}': {} channels is not mono or stereo; using mono", name, channels);
    return 1;
}

int ValidSampleRate(const std::string& name, int sampleRate) {
    if (sampleRate > 0) return sampleRate;
    Log::Warning("AudioClip '{}': sample rate {} is not positive; using {}", name, sampleRate,
                 AudioClip::DefaultSampleRate);
    return AudioClip::DefaultSampleRate;
}

}  // namespace

// ---- samples made on demand ----------------------------------------------------------------

ClipSamples::ClipSamples(std::string name, std::size_t count, Recipe recipe)
    : _name(std::move(name)), _count(count), _recipe(std::move(recipe)) {}

// Threads that arrive while the samples are being made wait in call_once, so none gets a
// half-filled vector. If the recipe throws, the once flag stays unset and the recipe is kept, so
// the next call tries again.
const std::vector<std::int16_t>& ClipSamples::Get() {
    if (!Made()) std::call_once(_once, [this] { Make(); });
    return _samples;
}

void ClipSamples::Make() {
    std::vector<std::int16_t> made = _recipe ? _recipe() : std::vector<std::int16_t>();
    _recipe = nullptr;  // whatever it captured is no longer needed
    // The clip fixed its frame count before any sample existed, so the result must match it. With
    // 1000 promised, 900 made gains 100 zeros and 1100 made loses its last 100.
    if (made.size() != _count) {
        Log::Warning("AudioClip '{}': its recipe made {} samples instead of {}; {} to fit", _name,
                     made.size(), _count, made.size() > _count ? "cut" : "padded with silence");
        made.resize(_count, 0);
    }
    _samples = std::move(made);
    // Stored last, with release order, so a thread that reads the flag with acquire order also
    // sees the finished samples.
    _made.store(true, std::memory_order_release);
}

// ---- clips -----------------------------------------------------------------------------------

AudioClip::AudioClip(std::string name, int channels, std::vector<std::int16_t> samples,
                     int sampleRate)
    : _name(std::move(name)),
      _samples(std::move(samples)),
      _sampleRate(ValidSampleRate(_name, sampleRate)),
      _channels(ValidChannels(_name, channels)),
      _id(NextClipId()) {
    // Keeps every stereo frame a full pair: 7 samples become 6, giving 3 frames.
    if (_channels == 2 && _samples.size() % 2 != 0) {
        Log::Warning("AudioClip '{}': stereo data has an odd sample count {}; dropping the last",
                     _name, _samples.size());
        _samples.pop_back();
    }
    _frames = _samples.size() / static_cast<std::size_t>(_channels);
}

AudioClip::AudioClip(std::string name, int channels, std::size_t frames, ClipSamples::Recipe recipe,
                     int sampleRate)
    : _name(std::move(name)),
      _frames(frames),
      _sampleRate(ValidSampleRate(_name, sampleRate)),
      _channels(ValidChannels(_name, channels)),
      _id(NextClipId()) {
    // With no pending samples, Samples() returns the empty vector, so the frame count must drop to
    // 0 to agree with it.
    if (!recipe) {
        Log::Warning("AudioClip '{}' has no recipe for its samples; it stays empty", _name);
        _frames = 0;
        return;
    }
    // The count is in samples, not frames: 100 stereo frames promise 200. Shared ownership lets
    // copies of the clip use one result, so the recipe runs once for all of them.
    _pending = std::make_shared<ClipSamples>(_name, _frames * static_cast<std::size_t>(_channels),
                                             std::move(recipe));
}

// A copy takes its own id, so when either clip goes away the backend forgets only that one.
// Copying a moved-from clip keeps id 0.
AudioClip::AudioClip(const AudioClip& other)
    : _name(other._name),
      _samples(other._samples),
      _pending(other._pending),
      _frames(other._frames),
      _sampleRate(other._sampleRate),
      _channels(other._channels),
      _id(other._id == 0 ? 0 : NextClipId()) {}

// The id moves along with the content, so nothing is forgotten here. The source is left with id 0
// and no frames, and its destructor then tells the backend nothing.
AudioClip::AudioClip(AudioClip&& other) noexcept
    : _name(std::move(other._name)),
      _samples(std::move(other._samples)),
      _pending(std::move(other._pending)),
      _frames(std::exchange(other._frames, 0)),
      _sampleRate(other._sampleRate),
      _channels(other._channels),
      _id(std::exchange(other._id, 0)) {}

AudioClip& AudioClip::operator=(const AudioClip& other) {
    // Without this check, Forget would zero the id that is read again below, leaving the clip with
    // id 0.
    if (this == &other) return *this;
    Forget();
    _name = other._name;
    _samples = other._samples;
    _pending = other._pending;
    _frames = other._frames;
    _sampleRate = other._sampleRate;
    _channels = other._channels;
    _id = other._id == 0 ? 0 : NextClipId();
    return *this;
}

AudioClip& AudioClip::operator=(AudioClip&& other) noexcept {
    if (this == &other) return *this;
    // The content being replaced is forgotten under its old id before the incoming id overwrites
    // it.
    Forget();
    _name = std::move(other._name);
    _samples = std::move(other._samples);
    _pending = std::move(other._pending);
    _frames = std::exchange(other._frames, 0);
    _sampleRate = other._sampleRate;
    _channels = other._channels;
    _id = std::exchange(other._id, 0);
    return *this;
}

AudioClip::~AudioClip() {
    Forget();
}

// For a clip with a recipe, the first call runs it on the calling thread, or waits for the thread
// already running it.
const std::vector<std::int16_t>& AudioClip::Samples() const {
    return _pending ? _pending->Get() : _samples;
}

// Zeroing the id makes a repeated call harmless.
void AudioClip::Forget() {
    if (_id != 0) AudioBackend::Current().ForgetClip(_id);
    _id = 0;
}

}  // namespace engine
