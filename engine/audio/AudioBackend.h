// The seam between audio sources and whatever makes the sound: a fixed pool of voices, each
// playing one clip at a time. Sources reserve voices and steer them; the backend mixes or pretends.
#pragma once

#include <cstdint>

namespace engine {

class AudioClip;
class SilentAudioBackend;

enum class VoiceState : std::uint8_t {
    Idle,     // free to start, or finished
    Playing,  // sounding (a looping voice stays here until stopped)
    Paused,   // holds its position until resumed
};

// How a voice starts a clip.
struct VoiceStart {
    float volume = 1.0f;   // as heard, 0..1: already 0 when the source is muted
    float time = 0.0f;     // seconds into the clip to begin at
    bool loop = false;     // wraps to the start at the end instead of stopping
    bool oneShot = false;  // a fire-and-forget effect next to the source's own clip
};

class IAudioBackend {
public:
    static constexpr int NoVoice = -1;

    virtual ~IAudioBackend() = default;

    // A free voice, reserved for the caller until released; NoVoice when every voice is taken.
    virtual int AcquireVoice() = 0;
    // Stops the voice and returns it to the pool.
    virtual void ReleaseVoice(int voice) = 0;

    // Starts the clip on a reserved voice, replacing whatever it played.
    virtual void Start(int voice, const AudioClip& clip, const VoiceStart& start) = 0;
    virtual void Stop(int voice) = 0;
    virtual void Pause(int voice) = 0;
    virtual void Resume(int voice) = 0;
    virtual void SetVolume(int voice, float volume) = 0;
    virtual void SetLoop(int voice, bool loop) = 0;
    // Moves a playing or paused voice to this many seconds into its clip.
    virtual void Seek(int voice, float seconds) = 0;

    virtual VoiceState State(int voice) const = 0;
    // Seconds into the clip the voice is at; 0 when idle.
    virtual float Position(int voice) const = 0;

    // The clip is going away: voices playing it stop and anything made from it is dropped.
    virtual void ForgetClip(std::uint64_t clipId) = 0;

    // The clip will play soon: a backend that sounds may make its samples now, off the frame
    // loop, in the order it is asked. One that plays nothing makes nothing.
    virtual void Prepare(const AudioClip& clip) { (void)clip; }
};

// The backend in use for the whole process. Nothing is current until the platform says so, and
// then the silent backend answers, so headless runs and tests need no setup.
class AudioBackend {
public:
    AudioBackend() = delete;

    static IAudioBackend& Current();
    // The backend must outlive its use; nullptr goes back to the silent default.
    static void SetCurrent(IAudioBackend* backend);
    // Changes with every SetCurrent: a source holding voices of an older generation lets them go
    // without touching the backend that handed them out.
    static std::uint64_t Generation();
    // The process-wide silent default (never destroyed). Its clock only moves if the frame loop
    // steps it as a service.
    static SilentAudioBackend& Silent();
};

}  // namespace engine
