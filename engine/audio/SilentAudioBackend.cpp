// Voice bookkeeping without a device: positions move by real frame time, one-shots and
// non-looping clips end at their length, looping ones wrap.
#include "engine/audio/SilentAudioBackend.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Keeps a table of voices whose state changes through the backend calls and, as time passes,
// through Advance. Changes look a voice up with Reserved, while queries use Find and answer with a
// default for a bad number. Start fills in a voice and logs it; a stop, the clip's end or
// ForgetClip leads to Finish, which makes it idle but leaves it reserved until ReleaseVoice.
constexpr int MaxVoiceCount = 256;

int ValidVoiceCount(int count) {
    if (count >= 1 && count <= MaxVoiceCount) return count;
    Log::Warning("SilentAudioBackend: {} voices is out of range 1..{}; using {}", count,
                 MaxVoiceCount, SilentAudioBackend::DefaultVoiceCount);
    return SilentAudioBackend::DefaultVoiceCount;
}

float ClampedVolume(float volume) {
    // std::clamp would pass NaN on, so a volume that is not finite becomes silence.
    return std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

}  // namespace

SilentAudioBackend::SilentAudioBackend(int voiceCount)
    : _voices(ValidVoiceCount(voiceCount), "SilentAudioBackend") {
    _log.reserve(64);
}

SilentAudioBackend::~SilentAudioBackend() {
    // A backend installed since then must stay current, so this one steps down only if it is still
    // the one in use.
    if (&AudioBackend::Current() == this) AudioBackend::SetCurrent(nullptr);
}

int SilentAudioBackend::AcquireVoice() {
    return _voices.Acquire();
}

void SilentAudioBackend::ReleaseVoice(int voice) {
    // A fresh Voice also clears the acquired flag and the state, so releasing ends whatever was
    // playing.
    if (Voice* v = Reserved(voice, "release")) *v = Voice{};
}

void SilentAudioBackend::Start(int voice, const AudioClip& clip, const VoiceStart& start) {
    Voice* v = Reserved(voice, "start");
    if (!v) return;
    if (clip.Empty()) {
        Log::Warning("SilentAudioBackend: clip '{}' has no samples; voice {} stays silent",
                     clip.Name(), voice);
        // Ends the voice's earlier clip, which would otherwise go on after a failed start.
        Finish(*v);
        return;
    }
    // Only the address is stored, so ForgetClip has to end the voice before the clip goes away.
    v->clip = &clip;
    v->clipId = clip.Id();
    v->length = clip.Length();
    v->volume = ClampedVolume(start.volume);
    v->loop = start.loop;
    // For a 3 s clip, a start at 5 becomes 3, and the next Advance ends or wraps it.
    v->position = std::clamp(std::isfinite(start.time) ? start.time : 0.0f, 0.0f, v->length);
    v->state = VoiceState::Playing;
    Record(clip, voice, start);
}

void SilentAudioBackend::Stop(int voice) {
    if (Voice* v = Reserved(voice, "stop")) Finish(*v);
}

void SilentAudioBackend::Pause(int voice) {
    Voice* v = Reserved(voice, "pause");
    if (v && v->state == VoiceState::Playing) v->state = VoiceState::Paused;
}

void SilentAudioBackend::Resume(int voice) {
    Voice* v = Reserved(voice, "resume");
    if (v && v->state == VoiceState::Paused) v->state = VoiceState::Playing;
}

void SilentAudioBackend::SetVolume(int voice, float volume) {
    if (Voice* v = Reserved(voice, "set the volume of")) v->volume = ClampedVolume(volume);
}

void SilentAudioBackend::SetLoop(int voice, bool loop) {
    if (Voice* v = Reserved(voice, "set looping on")) v->loop = loop;
}

void SilentAudioBackend::Seek(int voice, float seconds) {
    Voice* v = Reserved(voice, "seek");
    // Finish leaves the old length in place, so an idle voice must not be positioned against it.
    if (!v || v->state == VoiceState::Idle) return;
    v->position = std::clamp(std::isfinite(seconds) ? seconds : 0.0f, 0.0f, v->length);
}

VoiceState SilentAudioBackend::State(int voice) const {
    const Voice* v = Find(voice);
    return v ? v->state : VoiceState::Idle;
}

float SilentAudioBackend::Position(int voice) const {
    const Voice* v = Find(voice);
    return v && v->state != VoiceState::Idle ? v->position : 0.0f;
}

void SilentAudioBackend::ForgetClip(std::uint64_t clipId) {
    for (Voice& v : _voices)
        if (v.state != VoiceState::Idle && v.clipId == clipId) Finish(v);
}

void SilentAudioBackend::Step(float) {
    Advance(Time::UnscaledDeltaTime());
}

void SilentAudioBackend::Advance(float seconds) {
    // Written as a negation so that NaN is turned away along with zero and negative times.
    if (!(seconds > 0.0f)) return;
    for (Voice& v : _voices) {
        if (v.state != VoiceState::Playing) continue;
        v.position += seconds;
        if (v.position < v.length) continue;
        // fmod copes with a step longer than the clip: 1.5 s into a 2 s loop, a 5 s step gives 6.5
        // and lands at 0.5. Start refuses empty clips, so the length is above zero.
        if (v.loop)
            v.position = std::fmod(v.position, v.length);
        else
            Finish(v);
    }
}

int SilentAudioBackend::BusyVoiceCount() const {
    return static_cast<int>(std::count_if(_voices.begin(), _voices.end(), [](const Voice& v) {
        return v.state != VoiceState::Idle;
    }));
}

int SilentAudioBackend::AcquiredVoiceCount() const {
    return static_cast<int>(
        std::count_if(_voices.begin(), _voices.end(), [](const Voice& v) { return v.acquired; }));
}

const AudioClip* SilentAudioBackend::VoiceClip(int voice) const {
    const Voice* v = Find(voice);
    return v && v->state != VoiceState::Idle ? v->clip : nullptr;
}

float SilentAudioBackend::VoiceVolume(int voice) const {
    const Voice* v = Find(voice);
    return v ? v->volume : 0.0f;
}

bool SilentAudioBackend::VoiceLoops(int voice) const {
    const Voice* v = Find(voice);
    return v && v->loop;
}

SilentAudioBackend::Voice* SilentAudioBackend::Reserved(int voice, const char* operation) {
    return _voices.Reserved(voice, operation);
}

const SilentAudioBackend::Voice* SilentAudioBackend::Find(int voice) const {
    return voice >= 0 && voice < VoiceCount() ? &_voices[voice] : nullptr;
}

// The acquired flag is left set, so the owner can start the same voice again.
void SilentAudioBackend::Finish(Voice& voice) {
    voice.state = VoiceState::Idle;
    voice.position = 0.0f;
    voice.clip = nullptr;
    voice.clipId = 0;
}

void SilentAudioBackend::Record(const AudioClip& clip, int voice, const VoiceStart& start) {
    // Dropping 2048 entries at once makes the costly shift rare; the newer half keeps its order.
    if (_log.size() >= MaxLogEntries)
        _log.erase(_log.begin(), _log.begin() + static_cast<std::ptrdiff_t>(MaxLogEntries / 2));
    _log.push_back({clip.Name(), voice, ClampedVolume(start.volume), start.oneShot, start.loop});
}

}  // namespace engine
