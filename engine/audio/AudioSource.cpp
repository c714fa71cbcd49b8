// Audio source: keeps its own voice for Play and borrows extra voices for one-shots, giving them
// back as they finish, and mirrors every setting onto the voices it holds.
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Turns play, pause and volume requests into calls on the current audio backend, with one voice
// for the source's clip and up to eight more for one-shots. Methods that change voices go through
// Backend(), which first forgets voice numbers from a replaced backend; the const queries check
// HoldsVoices() instead. The one-shot arrays are filled from the front in starting order, so index
// 0 is the oldest. The own voice stays reserved between plays, while one-shot voices go back once
// they end.
AudioSource::AudioSource(const AudioSource& other)
    : Cloneable<AudioSource>(other),
      _clip(other._clip),
      _volume(other._volume),
      _mute(other._mute),
      _loop(other._loop) {}

// ReleaseAll may already have run from OnDestroy; it then finds no voices held and does nothing.
AudioSource::~AudioSource() {
    ReleaseAll();
}

// ---- settings ----------------------------------------------------------------------------------

void AudioSource::SetClip(const AudioClip* clip) {
    if (clip == _clip) return;
    _clip = clip;
    // A start time set earlier was checked against the old clip's length, so it cannot carry over.
    _startTime = 0.0f;
    // Fetched before _voice is read, because Backend() may reset a stale _voice to NoVoice.
    IAudioBackend& backend = Backend();
    if (_voice != IAudioBackend::NoVoice) backend.Stop(_voice);
}

void AudioSource::SetVolume(float volume) {
    // std::clamp would let NaN through, since each of its comparisons is false; infinities are
    // left to the clamp.
    if (std::isnan(volume)) {
        Log::Warning("AudioSource on '{}': volume is not a number; keeping {}",
                     GetGameObject().Name(), _volume);
        return;
    }
    _volume = std::clamp(volume, 0.0f, 1.0f);
    ApplyVolume();
}

void AudioSource::SetMute(bool mute) {
    if (mute == _mute) return;
    _mute = mute;
    ApplyVolume();
}

void AudioSource::SetLoop(bool loop) {
    if (loop == _loop) return;
    _loop = loop;
    // An idle voice needs no call here: the next Play hands _loop to Start.
    if (OwnState() != VoiceState::Idle) Backend().SetLoop(_voice, loop);
}

// ---- playback ----------------------------------------------------------------------------------

void AudioSource::Play() {
    if (!IsActiveAndEnabled()) {
        Log::Warning("AudioSource on '{}' is disabled or inactive; Play ignored",
                     GetGameObject().Name());
        return;
    }
    if (!_clip || _clip->Empty()) {
        Log::Warning("AudioSource on '{}' has no clip to play; nothing plays",
                     GetGameObject().Name());
        return;
    }
    IAudioBackend& backend = Backend();
    // A voice from an earlier Play is reused, so playing again restarts the clip instead of
    // layering a second copy.
    if (_voice == IAudioBackend::NoVoice) _voice = backend.AcquireVoice();
    if (_voice == IAudioBackend::NoVoice) {
        Log::Warning("AudioSource on '{}': every voice is busy; '{}' does not play",
                     GetGameObject().Name(), _clip->Name());
        return;
    }
    backend.Start(_voice, *_clip, {Heard(1.0f), _startTime, _loop, false});
    // The start time serves one Play; without this reset the following Play would begin there too.
    _startTime = 0.0f;
}

void AudioSource::Stop() {
    _startTime = 0.0f;
    // The start time is cleared above this return, so Stop rewinds a source that holds no voices
    // too.
    if (!HoldsVoices()) return;
    IAudioBackend& backend = Backend();
    if (_voice != IAudioBackend::NoVoice) backend.Stop(_voice);
    // One-shots cannot be restarted, so their voices are given back, whereas the own voice is
    // merely stopped.
    for (int i = 0; i < _oneShotCount; ++i) backend.ReleaseVoice(_oneShotVoices[i]);
    _oneShotCount = 0;
}

void AudioSource::Pause() {
    if (!HoldsVoices()) return;
    IAudioBackend& backend = Backend();
    // The state check leaves idle voices alone, so a finished clip is not turned into a paused
    // one.
    if (OwnState() == VoiceState::Playing) backend.Pause(_voice);
    for (int i = 0; i < _oneShotCount; ++i)
        if (backend.State(_oneShotVoices[i]) == VoiceState::Playing)
            backend.Pause(_oneShotVoices[i]);
}

void AudioSource::UnPause() {
    if (!HoldsVoices()) return;
    IAudioBackend& backend = Backend();
    if (OwnState() == VoiceState::Paused) backend.Resume(_voice);
    for (int i = 0; i < _oneShotCount; ++i)
        if (backend.State(_oneShotVoices[i]) == VoiceState::Paused)
            backend.Resume(_oneShotVoices[i]);
}

void AudioSource::PlayOneShot(const AudioClip& clip, float volumeScale) {
    if (!IsActiveAndEnabled()) {
        Log::Warning("AudioSource on '{}' is disabled or inactive; one-shot '{}' ignored",
                     GetGameObject().Name(), clip.Name());
        return;
    }
    if (clip.Empty()) {
        Log::Warning("AudioSource on '{}': one-shot '{}' has no samples; nothing plays",
                     GetGameObject().Name(), clip.Name());
        return;
    }
    // Scales above 1 are accepted, because Heard clamps the product: volume 0.4 at scale 2 gives
    // 0.8, volume 0.6 gives 1.
    if (!std::isfinite(volumeScale) || volumeScale < 0.0f) {
        Log::Warning("AudioSource on '{}': one-shot volume scale {} is invalid; using 1",
                     GetGameObject().Name(), volumeScale);
        volumeScale = 1.0f;
    }
    IAudioBackend& backend = Backend();
    // Must come before OneShotVoice: finished entries would otherwise count towards the limit and
    // cut off a sounding one-shot.
    ReleaseFinishedOneShots();
    const int voice = OneShotVoice();
    if (voice == IAudioBackend::NoVoice) {
        Log::Warning("AudioSource on '{}': every voice is busy; one-shot '{}' dropped",
                     GetGameObject().Name(), clip.Name());
        return;
    }
    // There is room here: OneShotVoice acquires a voice only below MaxOneShots and otherwise
    // removes an entry, so the index is at most 7.
    _oneShotVoices[_oneShotCount] = voice;
    // Kept so that ApplyVolume can work out this one-shot's level again when the volume or mute
    // changes.
    _oneShotScales[_oneShotCount] = volumeScale;
    ++_oneShotCount;
    backend.Start(voice, clip, {Heard(volumeScale), 0.0f, false, true});
}

bool AudioSource::IsPlaying() const {
    return OwnState() == VoiceState::Playing;
}

bool AudioSource::IsPaused() const {
    return OwnState() == VoiceState::Paused;
}

float AudioSource::Time() const {
    if (OwnState() == VoiceState::Idle) return _startTime;
    return AudioBackend::Current().Position(_voice);
}

void AudioSource::SetTime(float seconds) {
    // With no clip the length is 0, so any time other than 0 is reported and becomes 0.
    const float length = _clip ? _clip->Length() : 0.0f;
    if (!std::isfinite(seconds) || seconds < 0.0f || seconds > length) {
        // For a 10 s clip, 12 becomes 10 and -1 becomes 0; NaN and both infinities become 0.
        const float clamped = std::isfinite(seconds) ? std::clamp(seconds, 0.0f, length) : 0.0f;
        Log::Warning("AudioSource on '{}': time {} is outside the clip (0..{} s); using {}",
                     GetGameObject().Name(), seconds, length, clamped);
        seconds = clamped;
    }
    if (OwnState() == VoiceState::Idle)
        _startTime = seconds;
    else
        Backend().Seek(_voice, seconds);
}

int AudioSource::OneShotCount() const {
    if (!HoldsVoices()) return 0;
    const IAudioBackend& backend = AudioBackend::Current();
    int sounding = 0;
    // Finished one-shots stay in the array until the next cleanup, so _oneShotCount alone could be
    // too high.
    for (int i = 0; i < _oneShotCount; ++i)
        if (backend.State(_oneShotVoices[i]) != VoiceState::Idle) ++sounding;
    return sounding;
}

// ---- life cycle --------------------------------------------------------------------------------

void AudioSource::Update() {
    if (_oneShotCount > 0) ReleaseFinishedOneShots();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    ReleaseAll();
}

// ---- voices ------------------------------------------------------------------------------------

IAudioBackend& AudioSource::Backend() {
    if (_generation != AudioBackend::Generation()) {
        // The voices belonged to a backend that is no longer current (and may be gone).
        _voice = IAudioBackend::NoVoice;
        // The old voices are forgotten without being released, because their numbers mean nothing
        // to the new backend.
        _oneShotCount = 0;
        _generation = AudioBackend::Generation();
    }
    return AudioBackend::Current();
}

bool AudioSource::HoldsVoices() const {
    // The generation is compared first: after a backend change the stored voice numbers may match
    // voices that belong to others.
    return _generation == AudioBackend::Generation() &&
           (_voice != IAudioBackend::NoVoice || _oneShotCount > 0);
}

VoiceState AudioSource::OwnState() const {
    if (!HoldsVoices() || _voice == IAudioBackend::NoVoice) return VoiceState::Idle;
    return AudioBackend::Current().State(_voice);
}

float AudioSource::Heard(float scale) const {
    // Muting alters just what is sent to the backend; _volume survives, so unmuting restores the
    // level.
    return _mute ? 0.0f : std::clamp(_volume * scale, 0.0f, 1.0f);
}

void AudioSource::ApplyVolume() {
    if (!HoldsVoices()) return;
    IAudioBackend& backend = Backend();
    if (_voice != IAudioBackend::NoVoice) backend.SetVolume(_voice, Heard(1.0f));
    for (int i = 0; i < _oneShotCount; ++i)
        backend.SetVolume(_oneShotVoices[i], Heard(_oneShotScales[i]));
}

void AudioSource::ReleaseFinishedOneShots() {
    IAudioBackend& backend = Backend();
    // Runs backwards because RemoveOneShot shifts later entries down; going forwards would skip
    // the entry that moves into slot i.
    for (int i = _oneShotCount - 1; i >= 0; --i) {
        if (backend.State(_oneShotVoices[i]) != VoiceState::Idle) continue;
        backend.ReleaseVoice(_oneShotVoices[i]);
        RemoveOneShot(i);
    }
}

void AudioSource::RemoveOneShot(int index) {
    // Shifting, rather than swapping in the last entry, keeps the oldest one-shot at index 0,
    // where OneShotVoice looks for it.
    for (int i = index + 1; i < _oneShotCount; ++i) {
        _oneShotVoices[i - 1] = _oneShotVoices[i];
        _oneShotScales[i - 1] = _oneShotScales[i];
    }
    --_oneShotCount;
}

// A voice for a new one-shot: a free one, or else the oldest one-shot of this source, cut short.
int AudioSource::OneShotVoice() {
    IAudioBackend& backend = Backend();
    if (_oneShotCount < MaxOneShots) {
        const int voice = backend.AcquireVoice();
        if (voice != IAudioBackend::NoVoice) return voice;
    }
    if (_oneShotCount == 0) return IAudioBackend::NoVoice;
    const int oldest = _oneShotVoices[0];
    backend.Stop(oldest);
    // The voice stays reserved and changes hands directly; PlayOneShot then appends it as the
    // newest entry.
    RemoveOneShot(0);
    return oldest;
}

void AudioSource::ReleaseAll() {
    if (!HoldsVoices()) return;
    IAudioBackend& backend = Backend();
    if (_voice != IAudioBackend::NoVoice) backend.ReleaseVoice(_voice);
    for (int i = 0; i < _oneShotCount; ++i) backend.ReleaseVoice(_oneShotVoices[i]);
    _voice = IAudioBackend::NoVoice;
    _oneShotCount = 0;
}

}  // namespace engine
