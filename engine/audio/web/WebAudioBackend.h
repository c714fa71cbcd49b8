// The browser's sound: a Web Audio context with one gain node per voice, clips copied once into
// audio buffers. Browsers keep a page's sound off until the player first touches it, so the
// context starts suspended and the first touch, click or key on the page resumes it; hiding the
// page suspends it again. Without Web Audio it keeps working as the silent backend.
//
// There is no worker to make clips on in this build: a clip asked to prepare is made on a later
// frame, one clip a frame, and a clip started before it is made begins on the frame it is.
#pragma once

#include "engine/audio/AudioBackend.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/audio/VoiceTable.h"
#include "engine/platform/FrameLoop.h"

#include <cstdint>
#include <deque>
#include <unordered_set>
#include <vector>

namespace engine {

class WebAudioBackend final : public IAudioBackend, public IFrameService {
public:
    static constexpr int DefaultVoiceCount = 16;

    // Makes the page's audio context (suspended until the first touch). Only one backend can
    // hold it; a second one, or a browser without Web Audio, is logged and silent.
    explicit WebAudioBackend(int voiceCount = DefaultVoiceCount);
    WebAudioBackend(const WebAudioBackend&) = delete;
    WebAudioBackend& operator=(const WebAudioBackend&) = delete;
    // Stops every voice, drops the buffers, closes the context and stops being current.
    ~WebAudioBackend() override;

    // False when it fell back to silence.
    bool HasContext() const { return _context; }
    // What the page's context reports: "none", "suspended", "running" or "closed".
    static const char* ContextState();
    // Clips copied into audio buffers so far, and voices with a buffer sounding on the page.
    std::size_t BufferCount() const { return _uploaded.size(); }
    int SoundingVoiceCount() const;
    // Clips asked for and not yet made.
    std::size_t PreparingCount() const { return _preparing.size(); }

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
    void Prepare(const AudioClip& clip) override;

    // Makes the next prepared clip and starts the voices that were waiting for theirs.
    void Step(float deltaTime) override;

private:
    struct Voice {
        bool acquired = false;                  // reserved by a source
        bool active = false;                    // started and not stopped since
        bool paused = false;                    // held by Pause
        bool loop = false;                      // wraps at the end
        std::uint64_t clipId = 0;               // what it plays
        float length = 0.0f;                    // seconds of that clip
        float volume = 1.0f;                    // as heard
        const AudioClip* waitingFor = nullptr;  // started before its samples were made
        double startedAt = 0.0;                 // clock seconds when `offset` was playing
        double pausedAt = 0.0;                  // clock seconds when paused
        float offset = 0.0f;                    // clip seconds at `startedAt`
    };
    struct Waiting {
        const AudioClip* clip = nullptr;
        std::uint64_t id = 0;
    };

    Voice* Reserved(int voice, const char* operation);
    // Copies the clip's samples into a buffer on the page (once); false when it cannot play.
    bool Upload(const AudioClip& clip);
    // Plays the voice's clip from `seconds` in, keeping it paused if it was.
    void Begin(int voice, float seconds);
    void Halt(int voice);
    void MakeNextPrepared();
    static double Now();

    SilentAudioBackend _silent;  // answers for everything without a context
    bool _context = false;
    VoiceTable<Voice> _voices;
    std::unordered_set<std::uint64_t> _uploaded;
    std::deque<Waiting> _preparing;
};

}  // namespace engine
