// The backend of headless runs and tests: it plays nothing but keeps exact state, moving every
// playing voice on by the real time of each frame, and logs every clip it was asked to start.
#pragma once

#include "engine/audio/AudioBackend.h"
#include "engine/audio/VoiceTable.h"
#include "engine/platform/FrameLoop.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class SilentAudioBackend final : public IAudioBackend, public IFrameService {
public:
    static constexpr int DefaultVoiceCount = 32;
    // The log keeps at most this many entries; the oldest half goes when it is full.
    static constexpr std::size_t MaxLogEntries = 4096;

    // One started clip, as a test of the game's sounds wants to see it.
    struct PlayedClip {
        std::string clipName;  // the clip's name
        int voice = NoVoice;   // the voice it started on
        float volume = 0.0f;   // as heard: 0 when muted
        bool oneShot = false;  // a one-shot next to the source's own clip
        bool loop = false;     // started looping
    };

    explicit SilentAudioBackend(int voiceCount = DefaultVoiceCount);
    SilentAudioBackend(const SilentAudioBackend&) = delete;
    SilentAudioBackend& operator=(const SilentAudioBackend&) = delete;
    // Stops being the current backend if it still is.
    ~SilentAudioBackend() override;

    int AcquireVoice() override;
    void ReleaseVoice(int voice) override;
    void Start(int voice, const AudioClip& clip, const VoiceStart& start) override;
    void Stop(int voice) override;
    void Pause(int voice) override;
    void Resume(int voice) override;
    void SetVolume(int voice, float volume) override;
    void SetLoop(int voice, bool loop) override;
    void Seek(int voice, float seconds) override;
    VoiceState State(int voice) const override;
    float Position(int voice) const override;
    void ForgetClip(std::uint64_t clipId) override;

    // Moves playing voices on by this frame's real time (Time::UnscaledDeltaTime, not the
    // scaled delta handed in): music and effects keep going while the game is paused.
    void Step(float deltaTime) override;
    // The same by an explicit amount of real time.
    void Advance(float seconds);

    // ---- what tests read ---------------------------------------------------------------------
    const std::vector<PlayedClip>& PlayedClips() const { return _log; }
    void ClearLog() { _log.clear(); }
    int VoiceCount() const { return static_cast<int>(_voices.size()); }
    // Voices that are playing or paused.
    int BusyVoiceCount() const;
    // Reserved by a source, whatever they play.
    int AcquiredVoiceCount() const;
    // The clip a playing or paused voice plays; null otherwise.
    const AudioClip* VoiceClip(int voice) const;
    float VoiceVolume(int voice) const;
    bool VoiceLoops(int voice) const;

private:
    struct Voice {
        const AudioClip* clip = nullptr;  // what it plays; null when idle
        std::uint64_t clipId = 0;         // the clip's id, to stop it when the clip goes away
        float length = 0.0f;              // the clip's length in seconds
        float position = 0.0f;            // seconds into the clip
        float volume = 1.0f;              // as heard
        bool loop = false;                // wraps at the end
        bool acquired = false;            // reserved by a source
        VoiceState state = VoiceState::Idle;
    };

    Voice* Reserved(int voice, const char* operation);
    const Voice* Find(int voice) const;
    static void Finish(Voice& voice);
    void Record(const AudioClip& clip, int voice, const VoiceStart& start);

    VoiceTable<Voice> _voices;
    std::vector<PlayedClip> _log;
};

}  // namespace engine
