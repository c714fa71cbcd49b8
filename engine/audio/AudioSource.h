// A sound emitter on a scene object: one clip of its own (music, a looped effect) and any number
// of overlapping one-shots, all sharing the source's volume, mute and pause. Its sounds stop when
// the component is disabled or destroyed.
#pragma once

#include "engine/audio/AudioBackend.h"
#include "engine/core/Component.h"

#include <array>
#include <cstdint>

namespace engine {

class AudioClip;

class AudioSource : public Cloneable<AudioSource> {
public:
    // One-shots sounding at once on one source; a further one replaces the oldest.
    static constexpr int MaxOneShots = 8;

    AudioSource() = default;
    // A copy takes the settings (clip, volume, mute, loop), never the voices.
    AudioSource(const AudioSource& other);
    ~AudioSource() override;

    // ---- settings ------------------------------------------------------------------------------
    const AudioClip* Clip() const { return _clip; }
    // A different clip stops the source's own clip (one-shots go on).
    void SetClip(const AudioClip* clip);
    float Volume() const { return _volume; }
    // 0..1, reaches the own clip and the one-shots at once; out of range is clamped.
    void SetVolume(float volume);
    bool Mute() const { return _mute; }
    void SetMute(bool mute);
    bool Loop() const { return _loop; }
    void SetLoop(bool loop);

    // ---- playback ------------------------------------------------------------------------------
    // Starts the clip from the beginning (or from a time set while stopped).
    void Play();
    // Stops the own clip and every one-shot; the time goes back to 0.
    void Stop();
    // Holds the own clip and the one-shots where they are.
    void Pause();
    void UnPause();
    // Plays the clip once next to whatever sounds, at Volume() × volumeScale.
    void PlayOneShot(const AudioClip& clip, float volumeScale = 1.0f);

    // The own clip is sounding (not paused, not finished). One-shots do not count.
    bool IsPlaying() const;
    bool IsPaused() const;
    // Seconds into the own clip.
    float Time() const;
    // Moves the own clip; while stopped, sets where the next Play starts.
    void SetTime(float seconds);
    // One-shots still sounding or paused.
    int OneShotCount() const;

protected:
    // Gives finished one-shots' voices back.
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // The backend, once any voices of an older backend have been let go.
    IAudioBackend& Backend();
    bool HoldsVoices() const;
    VoiceState OwnState() const;
    float Heard(float scale) const;
    void ApplyVolume();
    void ReleaseFinishedOneShots();
    void RemoveOneShot(int index);
    int OneShotVoice();
    void ReleaseAll();

    const AudioClip* _clip = nullptr;
    float _volume = 1.0f;
    bool _mute = false;
    bool _loop = false;
    float _startTime = 0.0f;  // where the next Play starts
    int _voice = IAudioBackend::NoVoice;
    int _oneShotCount = 0;
    std::array<int, MaxOneShots> _oneShotVoices{};
    std::array<float, MaxOneShots> _oneShotScales{};
    std::uint64_t _generation = 0;  // backend generation the voices belong to
};

}  // namespace engine
