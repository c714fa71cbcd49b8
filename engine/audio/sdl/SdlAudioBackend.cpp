// SDL2_mixer behind the voice interface: voice n is mixer channel n. Positions are kept by the
// clock from when each voice started, since the mixer does not report them for chunks.
#include "engine/audio/sdl/SdlAudioBackend.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <alsa/asoundlib.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

namespace engine {
namespace {

// Plays clips on mixer channels and, when no device could be opened, hands the calls to a silent
// backend instead. Start either converts a clip and begins it, or parks the voice on a clip whose
// samples are not ready, for Step to begin later. Start, Seek, SetLoop and Step reach the mixer
// through Begin, which keeps the voice's flags, clock times and channel in agreement; Halt undoes
// that. Converted clips are shared between voices by clip id, so a channel must be halted before
// the bytes it reads are freed.
constexpr int DeviceFrequency = 44100;
constexpr int DeviceChannels = 2;
constexpr int DeviceChunkFrames = 1024;  // ~23 ms: short enough for taps, long enough for phones
constexpr int MaxVoiceCount = 64;

// Set once a device is open and cleared by the destructor of the backend that opened it, so a
// silent backend going away leaves it alone.
bool deviceTaken = false;  // one backend holds SDL_mixer's single device

// ALSA writes its own complaints to standard error, several lines of them on a machine without a
// sound card, before SDL gives up. While the device opens they are caught here instead, and the
// last one (the one nearest the failure) goes into our single line about the missing device.
char alsaLastComplaint[256] = "";

void CatchAlsaComplaint(const char* file, int line, const char* function, int error,
                        const char* format, ...) {
    (void)file, (void)line, (void)function, (void)error;
    va_list args;
    va_start(args, format);
    // Each complaint overwrites the one before, which is how the last one survives. Anything past
    // 255 characters is cut off.
    std::vsnprintf(alsaLastComplaint, sizeof alsaLastComplaint, format, args);
    va_end(args);
}

// Catches ALSA's complaints for as long as it lives.
class QuietAlsa {
public:
    QuietAlsa() {
        alsaLastComplaint[0] = '\0';
        snd_lib_error_set_handler(CatchAlsaComplaint);
    }
    // A null handler gives ALSA its default one back, so later complaints go to standard error
    // again.
    ~QuietAlsa() { snd_lib_error_set_handler(nullptr); }
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;

    // " (ALSA: Unknown PCM default)", or nothing when ALSA kept quiet.
    static std::string Said() {
        if (alsaLastComplaint[0] == '\0') return {};
        return fmt::format(" (ALSA: {})", alsaLastComplaint);
    }
};

int ValidVoiceCount(int count) {
    if (count >= 1 && count <= MaxVoiceCount) return count;
    Log::Warning("SdlAudioBackend: {} voices is out of range 1..{}; using {}", count, MaxVoiceCount,
                 SdlAudioBackend::DefaultVoiceCount);
    return SdlAudioBackend::DefaultVoiceCount;
}

// Rounds to the mixer's 0..128 scale: 0.5 gives 64 and 0.3 gives 38. NaN and both infinities give
// silence, since clamping NaN would leave it NaN and its conversion to an integer would mean
// nothing.
int MixerVolume(float volume) {
    const float clamped = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    return static_cast<int>(std::lround(clamped * MIX_MAX_VOLUME));
}

}  // namespace

SdlAudioBackend::SdlAudioBackend(int voiceCount)
    : _silent(ValidVoiceCount(voiceCount)),
      _voices(ValidVoiceCount(voiceCount), "SdlAudioBackend") {
    std::string whyNot;
    {
        // The catcher lives just as long as the attempt to open, and its text is read before the
        // warning is logged.
        const QuietAlsa quiet;
        _device = OpenDevice(whyNot);
        if (!_device) whyNot += QuietAlsa::Said();
    }
    if (!_device)
        Log::Warning("SdlAudioBackend: no sound device: {}; the game runs silent", whyNot);
}

// Leaves _device for the constructor to set from the result. On failure whyNot holds the reason
// and no audio subsystem is left started by this call.
bool SdlAudioBackend::OpenDevice(std::string& whyNot) {
    if (deviceTaken) {
        whyNot = "another backend already holds it";
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        whyNot = fmt::format("SDL audio did not start: {}", SDL_GetError());
        return false;
    }
    if (Mix_OpenAudio(DeviceFrequency, AUDIO_S16SYS, DeviceChannels, DeviceChunkFrames) != 0) {
        whyNot = fmt::format("it did not open: {}", Mix_GetError());
        // SDL counts starts of a subsystem, so the start above is balanced here; on this path the
        // destructor returns early and would not do it.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    int frequency = 0;
    int channels = 0;
    Uint16 format = 0;
    // The device may open with another rate or channel count than was asked for. Convert and Begin
    // work from what is read back here, not from the constants.
    Mix_QuerySpec(&frequency, &format, &channels);
    _frequency = frequency;
    _format = format;
    _channels = channels;
    // One frame is a sample for each channel: 16 bits in stereo give 16 / 8 * 2 = 4 bytes. Seeking
    // and trimming go by this size, so that channels never swap or split.
    _frameBytes = static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8) * channels;
    // The mixer needs as many channels as there are voices, because a voice's number is used
    // directly as its channel.
    Mix_AllocateChannels(static_cast<int>(_voices.size()));
    deviceTaken = true;
    Log::Info("SdlAudioBackend: device open at {} Hz, {} channels, {} voices", frequency, channels,
              _voices.size());
    return true;
}

SdlAudioBackend::~SdlAudioBackend() {
    if (&AudioBackend::Current() == this) AudioBackend::SetCurrent(nullptr);
    if (!_device) return;
    // Silence comes first: the chunks freed below point into memory that a playing channel would
    // still be reading.
    Mix_HaltChannel(-1);
    for (Voice& voice : _voices)
        if (voice.partial) Mix_FreeChunk(std::exchange(voice.partial, nullptr));
    for (auto& [id, converted] : _converted) Mix_FreeChunk(converted.chunk);
    _converted.clear();
    Mix_AllocateChannels(0);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    deviceTaken = false;
}

// ---- voices ------------------------------------------------------------------------------------

int SdlAudioBackend::AcquireVoice() {
    if (!_device) return _silent.AcquireVoice();
    return _voices.Acquire();
}

// Halt has to come before the reset, since the reset would lose the pointer to the partial chunk
// that Halt frees.
void SdlAudioBackend::ReleaseVoice(int voice) {
    if (!_device) return _silent.ReleaseVoice(voice);
    if (!Reserved(voice, "release")) return;
    Halt(voice);
    _voices[voice] = Voice{};
}

// Whatever the voice was doing ends first, even if the new clip then fails to convert; in that
// case the voice stays reserved but idle.
void SdlAudioBackend::Start(int voice, const AudioClip& clip, const VoiceStart& start) {
    if (!_device) return _silent.Start(voice, clip, start);
    Voice* v = Reserved(voice, "start");
    if (!v) return;
    Halt(voice);
    v->clipId = clip.Id();
    v->loop = start.loop;
    v->paused = false;
    Mix_Volume(voice, MixerVolume(start.volume));
    const float at = std::isfinite(start.time) ? start.time : 0.0f;
    if (!clip.IsMade()) {
        // Its samples are still being made: the frame loop goes on, and the voice begins on the
        // first frame step after they are ready.
        v->waitingFor = &clip;
        // The start point is kept in offset until BeginMadeClip uses it. The voice holds a plain
        // pointer to the clip, which Halt drops, so ForgetClip also ends a wait.
        v->offset = std::clamp(at, 0.0f, clip.Length());
        v->active = true;
        _maker.Queue(clip);
        return;
    }
    const Converted* converted = Convert(clip);
    if (!converted) return;
    v->clip = converted;
    Begin(voice, at);
}

void SdlAudioBackend::Stop(int voice) {
    if (!_device) return _silent.Stop(voice);
    if (Reserved(voice, "stop")) Halt(voice);
}

// A voice still waiting for its clip counts as Playing and can be paused too; Begin later reads
// the flag and starts it held.
void SdlAudioBackend::Pause(int voice) {
    if (!_device) return _silent.Pause(voice);
    if (!Reserved(voice, "pause") || State(voice) != VoiceState::Playing) return;
    Voice& v = _voices[voice];
    Mix_Pause(voice);
    v.paused = true;
    v.pausedAt = Now();
}

void SdlAudioBackend::Resume(int voice) {
    if (!_device) return _silent.Resume(voice);
    Voice* v = Reserved(voice, "resume");
    if (!v || !v->active || !v->paused) return;
    Mix_Resume(voice);
    v->paused = false;
    // Moves the start forward by the length of the pause, so that it does not count as played.
    // Started at 100, paused at 103 and resumed at 110, the start becomes 107, and at 112 the
    // position is 5 seconds.
    v->startedAt += Now() - v->pausedAt;
}

void SdlAudioBackend::SetVolume(int voice, float volume) {
    if (!_device) return _silent.SetVolume(voice, volume);
    if (Reserved(voice, "set the volume of")) Mix_Volume(voice, MixerVolume(volume));
}

void SdlAudioBackend::SetLoop(int voice, bool loop) {
    if (!_device) return _silent.SetLoop(voice, loop);
    Voice* v = Reserved(voice, "set looping on");
    if (!v || v->loop == loop) return;
    // The mixer fixes a channel's loops when it starts, so carry on from here with the new mode.
    const bool sounding = State(voice) != VoiceState::Idle;
    // Read before the flag changes, because Position wraps or stops at the end depending on it.
    // Begin then restarts the channel from there, paused if it was paused.
    const float at = Position(voice);
    v->loop = loop;
    if (sounding && !v->waitingFor) Begin(voice, at);
}

// An idle voice ignores a seek. One that waits just gets a new starting point, as it has no
// converted clip for Begin to use yet.
void SdlAudioBackend::Seek(int voice, float seconds) {
    if (!_device) return _silent.Seek(voice, seconds);
    if (!Reserved(voice, "seek") || State(voice) == VoiceState::Idle) return;
    const float at = std::isfinite(seconds) ? seconds : 0.0f;
    Voice& v = _voices[voice];
    if (v.waitingFor)
        v.offset = std::clamp(at, 0.0f, v.waitingFor->Length());
    else
        Begin(voice, at);
}

VoiceState SdlAudioBackend::State(int voice) const {
    if (!_device) return _silent.State(voice);
    // Checked here because State does not go through Reserved: a number out of range is simply
    // idle.
    if (voice < 0 || voice >= static_cast<int>(_voices.size())) return VoiceState::Idle;
    const Voice& v = _voices[voice];
    if (!v.acquired || !v.active) return VoiceState::Idle;
    if (v.paused) return VoiceState::Paused;
    if (v.waitingFor) return VoiceState::Playing;  // as far as the game can tell
    if (Mix_Playing(voice)) return VoiceState::Playing;
    // The rest of a clip entered part-way has ended; Step puts the loop back on.
    if (v.partial && v.loop) return VoiceState::Playing;
    return VoiceState::Idle;
}

// Takes the clock time since startedAt plus the offset it began from. A 10 second loop begun at 4
// and heard for 9 seconds is at 13, which wraps to 3; without looping it would be held at 10.
float SdlAudioBackend::Position(int voice) const {
    if (!_device) return _silent.Position(voice);
    if (State(voice) == VoiceState::Idle) return 0.0f;
    const Voice& v = _voices[voice];
    if (v.waitingFor) return v.offset;
    // While paused the clock is read as it stood at the pause, so the position stays put.
    const double now = v.paused ? v.pausedAt : Now();
    const double at = now - v.startedAt + v.offset;
    const double length = v.clip->length;
    if (length <= 0.0) return 0.0f;
    return static_cast<float>(v.loop ? std::fmod(at, length) : std::min(at, length));
}

// Voices are halted before the chunk is freed, including waiting ones, which carry the clip's id
// as well. A clip that was never converted has nothing more to free.
void SdlAudioBackend::ForgetClip(std::uint64_t clipId) {
    if (!_device) return _silent.ForgetClip(clipId);
    for (std::size_t i = 0; i < _voices.size(); ++i)
        if (_voices[i].active && _voices[i].clipId == clipId) Halt(static_cast<int>(i));
    const auto found = _converted.find(clipId);
    if (found == _converted.end()) return;
    Mix_FreeChunk(found->second.chunk);
    _converted.erase(found);
}

void SdlAudioBackend::Prepare(const AudioClip& clip) {
    if (_device) _maker.Queue(clip);
}

// Does the work that has to wait for a frame: it starts clips that have become ready and turns a
// finished remainder back into a full loop. A 10 second loop begun at 8 plays 2 seconds, then
// restarts here from 0, and as that leaves no partial chunk it is not restarted again.
void SdlAudioBackend::Step(float deltaTime) {
    if (!_device) return _silent.Step(deltaTime);
    for (std::size_t i = 0; i < _voices.size(); ++i) {
        const Voice& v = _voices[i];
        const int channel = static_cast<int>(i);
        if (v.waitingFor && v.waitingFor->IsMade())
            BeginMadeClip(channel);
        else if (v.active && !v.paused && v.partial && v.loop && !Mix_Playing(channel))
            Begin(channel, 0.0f);
    }
}

void SdlAudioBackend::BeginMadeClip(int voice) {
    Voice& v = _voices[voice];
    // The wait is over whichever way the conversion goes, so the pointer is cleared first and a
    // failed clip is not tried again on each frame.
    const AudioClip& clip = *std::exchange(v.waitingFor, nullptr);
    v.clip = Convert(clip);
    if (v.clip)
        Begin(voice, v.offset);  // paused meanwhile, it begins paused
    else
        v.active = false;
}

// ---- mixer -------------------------------------------------------------------------------------

SdlAudioBackend::Voice* SdlAudioBackend::Reserved(int voice, const char* operation) {
    return _voices.Reserved(voice, operation);
}

// Returns the stored conversion or makes one, and null with a warning when that fails. Voices may
// keep the returned pointer, because the map does not move its elements as it grows; it lasts
// until ForgetClip or the destructor.
const SdlAudioBackend::Converted* SdlAudioBackend::Convert(const AudioClip& clip) {
    if (const auto found = _converted.find(clip.Id()); found != _converted.end())
        return &found->second;
    if (clip.Empty()) {
        Log::Warning("SdlAudioBackend: clip '{}' has no samples; nothing plays", clip.Name());
        return nullptr;
    }
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip.Channels()),
                          clip.SampleRate(), _format, static_cast<Uint8>(_channels),
                          _frequency) < 0) {
        Log::Warning("SdlAudioBackend: clip '{}' cannot be converted: {}", clip.Name(),
                     SDL_GetError());
        return nullptr;
    }
    const std::size_t sourceBytes = clip.Samples().size() * sizeof(std::int16_t);
    // SDL takes lengths as int, and conversion can need len_mult times the source size in the same
    // buffer. The limit is 1073741823 bytes, and it is tested before anything is allocated.
    if (sourceBytes * static_cast<std::size_t>(std::max(cvt.len_mult, 1)) >
        std::numeric_limits<int>::max() / 2) {
        Log::Warning("SdlAudioBackend: clip '{}' is too long for the mixer", clip.Name());
        return nullptr;
    }
    Converted converted;
    // SDL converts in place, so the buffer starts at the largest size the steps need: 1000000
    // source bytes with a len_mult of 4 take 4000000. The max keeps it at least as large as the
    // source.
    converted.bytes.resize(sourceBytes * static_cast<std::size_t>(std::max(cvt.len_mult, 1)));
    std::memcpy(converted.bytes.data(), clip.Samples().data(), sourceBytes);
    std::size_t convertedBytes = sourceBytes;
    if (cvt.needed) {
        cvt.buf = converted.bytes.data();
        cvt.len = static_cast<int>(sourceBytes);
        if (SDL_ConvertAudio(&cvt) != 0) {
            Log::Warning("SdlAudioBackend: clip '{}' failed to convert: {}", clip.Name(),
                         SDL_GetError());
            return nullptr;
        }
        convertedBytes = static_cast<std::size_t>(cvt.len_cvt);
    }
    // Drops an incomplete last frame: with 4 byte frames, 1003 bytes become 1000.
    convertedBytes -= convertedBytes % static_cast<std::size_t>(_frameBytes);
    converted.bytes.resize(convertedBytes);
    // Shrinking may move the bytes, and the chunk made next keeps a pointer to them without
    // copying. The vector must not be resized after that; moving it into the map is fine, since
    // the storage moves along with it.
    converted.bytes.shrink_to_fit();
    converted.chunk =
        Mix_QuickLoad_RAW(converted.bytes.data(), static_cast<Uint32>(converted.bytes.size()));
    if (!converted.chunk) {
        Log::Warning("SdlAudioBackend: clip '{}' was refused by the mixer: {}", clip.Name(),
                     Mix_GetError());
        return nullptr;
    }
    converted.length = clip.Length();
    return &_converted.emplace(clip.Id(), std::move(converted)).first->second;
}

// Needs v.clip to be set. It replaces whatever the channel was playing and leaves the voice
// inactive if there is nothing to play or the mixer refuses.
void SdlAudioBackend::Begin(int voice, float seconds) {
    Voice& v = _voices[voice];
    const bool keepPaused = v.paused;
    Mix_HaltChannel(voice);
    if (v.partial) Mix_FreeChunk(std::exchange(v.partial, nullptr));
    const float length = v.clip->length;
    float at = std::clamp(seconds, 0.0f, length);
    // A loop's end is also its beginning, so a seek to 10 in a looping 10 second clip starts at 0.
    if (v.loop && length > 0.0f && at >= length) at = 0.0f;

    const std::size_t frames = v.clip->bytes.size() / static_cast<std::size_t>(_frameBytes);
    // Turns seconds into whole frames: 1.5 seconds at 44100 Hz is frame 66150, which with 4 byte
    // frames is byte 264600.
    const std::size_t skip = std::min(
        frames, static_cast<std::size_t>(std::lround(static_cast<double>(at) * _frequency)));
    Mix_Chunk* chunk = v.clip->chunk;
    int loops = v.loop ? -1 : 0;
    if (skip > 0) {
        const std::size_t offset = skip * static_cast<std::size_t>(_frameBytes);
        std::uint8_t* const rest = const_cast<std::uint8_t*>(v.clip->bytes.data()) + offset;
        // This chunk borrows the converted clip's bytes. Freeing it releases just the small
        // header, so the clip's own storage is untouched.
        v.partial = Mix_QuickLoad_RAW(rest, static_cast<Uint32>(v.clip->bytes.size() - offset));
        chunk = v.partial;
        loops = 0;  // the rest once; Step goes back to the whole clip for a loop
    }
    v.active = false;
    v.paused = false;
    if (skip >= frames && !v.loop) return;  // at the very end: nothing left to play
    Mix_Resume(voice);
    if (!chunk || Mix_PlayChannel(voice, chunk, loops) < 0) {
        Log::Warning("SdlAudioBackend: voice {} did not start: {}", voice, Mix_GetError());
        return;
    }
    v.active = true;
    v.offset = at;
    v.startedAt = Now();
    if (keepPaused) {
        Mix_Pause(voice);
        v.paused = true;
        // Equal times make Position report exactly the offset until Resume.
        v.pausedAt = v.startedAt;
    }
}

// Stops the channel before freeing the partial chunk it may be reading. The reservation, clip id
// and loop setting stay as they were.
void SdlAudioBackend::Halt(int voice) {
    Voice& v = _voices[voice];
    Mix_HaltChannel(voice);
    if (v.partial) Mix_FreeChunk(std::exchange(v.partial, nullptr));
    v.waitingFor = nullptr;
    v.active = false;
    v.paused = false;
}

double SdlAudioBackend::Now() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

}  // namespace engine
