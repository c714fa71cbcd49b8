// The desktop sound: SDL2_mixer channels as voices, clips converted once to the device's format.
// Without a sound device it keeps working as the silent backend, so the game still runs. Clips
// made on demand are made ahead on the backend's own worker when asked to prepare them; a clip
// started before it is made plays from the first frame step after it is.
#pragma once

#include "engine/audio/AudioBackend.h"
#include "engine/audio/ClipMaker.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/audio/VoiceTable.h"
#include "engine/platform/FrameLoop.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct Mix_Chunk;

namespace engine {

class SdlAudioBackend final : public IAudioBackend, public IFrameService {
public:
    static constexpr int DefaultVoiceCount = 16;

    // Starts SDL's audio and opens the device at 44100 Hz, stereo, 16 bits. Only one backend
    // can hold the device at a time; a second one, or a failure to open, is logged and silent.
    explicit SdlAudioBackend(int voiceCount = DefaultVoiceCount);
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;
    // Halts every channel, frees the converted clips, closes the device and stops being current.
    ~SdlAudioBackend() override;

    // False when it fell back to silence.
    bool HasDevice() const { return _device; }
    // Clips converted for the device so far.
    std::size_t ConvertedClipCount() const { return _converted.size(); }
    // The mixer channel behind a voice (the same number), for diagnostics.
    int Channel(int voice) const { return voice; }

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
    // With a device, queues the clip's samples on the worker; without one there is nothing to
    // hear, so nothing is made.
    void Prepare(const AudioClip& clip) override;
    // Clips asked for and not yet taken up by the worker.
    std::size_t PreparingCount() const { return _maker.Waiting(); }

    // A looping voice that began part-way into its clip plays the rest once; when that ends,
    // this puts it back on the whole clip, looping. Without a device it moves the silent voices.
    void Step(float deltaTime) override;

private:
    // A clip in the device's format, owned here for as long as the mixer may read it.
    struct Converted {
        std::vector<std::uint8_t> bytes;  // what the mixer plays
        Mix_Chunk* chunk = nullptr;       // the whole clip, over `bytes`
        float length = 0.0f;              // seconds
    };
    struct Voice {
        bool acquired = false;                  // reserved by a source
        bool active = false;                    // started and not stopped since
        bool paused = false;                    // held by Pause
        bool loop = false;                      // wraps at the end
        std::uint64_t clipId = 0;               // what it plays
        const Converted* clip = nullptr;        // the converted clip it plays
        const AudioClip* waitingFor = nullptr;  // started before its samples were made
        Mix_Chunk* partial = nullptr;           // the clip from a seek point on, while playing that
        double startedAt = 0.0;                 // clock seconds when `offset` was playing
        double pausedAt = 0.0;                  // clock seconds when paused
        float offset = 0.0f;  // clip seconds at `startedAt`, or to begin at once made
    };

    bool OpenDevice(std::string& whyNot);
    Voice* Reserved(int voice, const char* operation);
    const Converted* Convert(const AudioClip& clip);
    // Plays the voice's clip from `seconds` in, with its loop setting, keeping it paused if it was.
    void Begin(int voice, float seconds);
    void Halt(int voice);
    // The clip a voice was waiting for is made: on the mixer with it.
    void BeginMadeClip(int voice);
    static double Now();

    SilentAudioBackend _silent;  // answers for everything when there is no device
    bool _device = false;
    int _frequency = 0;
    std::uint16_t _format = 0;
    int _channels = 0;
    int _frameBytes = 0;
    VoiceTable<Voice> _voices;
    std::unordered_map<std::uint64_t, Converted> _converted;
    ClipMaker _maker;  // makes prepared clips' samples ahead of their first play
};

}  // namespace engine
