// Web Audio behind the voice interface: voice n is the page's gain node n, fed by one buffer
// source at a time. Positions are kept by the clock from when each voice started, since a buffer
// source does not report one; a pause stops the source and a resume starts a new one there.
#include "engine/audio/web/WebAudioBackend.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Plays clips through Web Audio, or hands the calls to a silent backend when the page's context
// cannot be had. A clip's samples are uploaded once into a browser buffer under its id; Begin then
// makes a new source for it on the voice's gain node. The C++ side decides from its own clock
// whether a voice is playing and where, and does not ask the page. Step makes at most one queued
// clip per frame and starts voices that were waiting, so it has to run for such voices to be
// heard.
constexpr int MaxVoiceCount = 64;

// The page's side: Module.lookaboutAudio holds the context, the buffers by clip id and the voices.
// Sound may only start inside a gesture's handler, so the page listens for the first ones itself.
EM_JS(int, WebAudioOpen, (int voiceCount), {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    var audio = {context : new Context(), buffers : new Map(), voices : [], touched : false};
    for (var i = 0; i < voiceCount; ++i) {
        // The gain node lasts as long as the context while sources come and go, so a voice's
        // volume can be set with nothing playing.
        var gain = audio.context.createGain();
        gain.connect(audio.context.destination);
        audio.voices.push({gain : gain, source : null});
    }
    var wake = function() {
        // Noted even if the context is already running, because the visibility handler may resume
        // sound only after a gesture has happened.
        audio.touched = true;
        if (!document.hidden && audio.context.state == 'suspended') audio.context.resume();
    };
    [ 'touchend', 'mousedown', 'pointerup', 'keydown' ].forEach(function(name) {
        // Capturing on the document hears the gesture before an element's handler can stop it from
        // spreading. Passive promises the browser that the event will not be cancelled.
        document.addEventListener(name, wake, {capture : true, passive : true});
    });
    document.addEventListener(
        'visibilitychange', function() {
            // The listeners stay on the document after WebAudioClose, and a closed context refuses
            // to be suspended or resumed.
            if (audio.context.state == 'closed') return;
            if (document.hidden)
                audio.context.suspend();
            else if (audio.touched)
                audio.context.resume();
        });
    Module.lookaboutAudio = audio;
    return 1;
});

EM_JS(void, WebAudioClose, (), {
    var audio = Module.lookaboutAudio;
    if (!audio) return;
    audio.context.close();
    delete Module.lookaboutAudio;
});

// 0 none, 1 suspended, 2 running, 3 closed.
EM_JS(int, WebAudioState, (), {
    var audio = Module.lookaboutAudio;
    if (!audio) return 0;
    return {suspended : 1, running : 2, closed : 3}[audio.context.state] || 0;
});

// Copies samples into a new buffer stored under the clip's id, and returns 0 if the browser will
// not create it. Ids travel as doubles, exact up to 2 to the power 53; play and forget convert
// them the same way, so they find the same key.
EM_JS(int, WebAudioBuffer,
      (double id, const std::int16_t* samples, int frames, int channels, int rate), {
          var audio = Module.lookaboutAudio;
          var buffer;
          try {
              // Throws for a sample rate or channel count the browser does not support, and for
              // zero frames.
              buffer = audio.context.createBuffer(channels, frames, rate);
          } catch (error) {
              return 0;
          }
          var base = samples >> 1;
          for (var c = 0; c < channels; ++c) {
              var out = buffer.getChannelData(c);
              // The address is in bytes and HEAP16 counts in 16-bit steps, hence the shift for
              // base. Samples are interleaved, so in stereo the right channel of frame 3 is at 3 *
              // 2 + 1 = 7. Dividing maps -32768 to -1 and 16384 to 0.5.
              for (var i = 0; i < frames; ++i) out[i] = HEAP16[base + i * channels + c] / 32768;
          }
          audio.buffers.set(id, buffer);
          return 1;
      });

EM_JS(void, WebAudioForget, (double id), { Module.lookaboutAudio.buffers.delete(id); });

// Does nothing when the voice has no source, so callers need not check. The end handler is removed
// first, as stopping a source also raises its ended event.
EM_JS(void, WebAudioHalt, (int voice), {
    var v = Module.lookaboutAudio.voices[voice];
    if (!v.source) return;
    v.source.onended = null;
    try {
        v.source.stop();
    } catch (error) {
    }
    v.source.disconnect();
    v.source = null;
});

// A buffer source can be started just once, so each play makes a new one. The previous source must
// be halted beforehand, because this replaces the reference without stopping it. Returns 0 when
// the id has no buffer.
EM_JS(int, WebAudioPlay, (int voice, double id, double offset, int loop, double volume), {
    var audio = Module.lookaboutAudio;
    var v = audio.voices[voice];
    var buffer = audio.buffers.get(id);
    if (!buffer) return 0;
    var source = audio.context.createBufferSource();
    source.buffer = buffer;
    source.loop = loop != 0;
    source.connect(v.gain);
    source.onended = function() {
        // The event arrives later, when the voice may already have another source; the comparison
        // keeps an old ending from clearing the new one.
        if (v.source == source) v.source = null;
    };
    v.gain.gain.value = volume;
    source.start(0, offset);
    v.source = source;
    return 1;
});

EM_JS(void, WebAudioVolume, (int voice, double volume),
      { Module.lookaboutAudio.voices[voice].gain.gain.value = volume; });

EM_JS(void, WebAudioLoop, (int voice, int loop), {
    var v = Module.lookaboutAudio.voices[voice];
    if (v.source) v.source.loop = loop != 0;
});

// Counts voices that hold a source. Paused and waiting voices have none, while a source in a
// suspended context is still counted.
EM_JS(int, WebAudioSounding, (), {
    var audio = Module.lookaboutAudio;
    if (!audio) return 0;
    return audio.voices.filter(function(v) { return v.source != null; }).length;
});

// Set after the page's context opens and cleared by the backend that opened it, so destroying a
// silent one does not give it up.
bool contextTaken = false;  // the page has one context for the game

int ValidVoiceCount(int count) {
    if (count >= 1 && count <= MaxVoiceCount) return count;
    Log::Warning("WebAudioBackend: {} voices is out of range 1..{}; using {}", count, MaxVoiceCount,
                 WebAudioBackend::DefaultVoiceCount);
    return WebAudioBackend::DefaultVoiceCount;
}

// Limits the gain to 0..1, so 1.5 becomes 1. NaN and infinities become 0, which keeps them from
// reaching the page.
double HeardVolume(float volume) {
    return std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

}  // namespace

WebAudioBackend::WebAudioBackend(int voiceCount)
    : _silent(ValidVoiceCount(voiceCount)),
      _voices(ValidVoiceCount(voiceCount), "WebAudioBackend") {
    if (contextTaken) {
        Log::Warning("WebAudioBackend: another backend holds the page's sound; this one is silent");
        return;
    }
    // The page gets the same number of voices as the table, so a voice number that passed Reserved
    // also indexes the page's list.
    _context = WebAudioOpen(static_cast<int>(_voices.size())) != 0;
    if (!_context) {
        Log::Warning("WebAudioBackend: this browser has no Web Audio; the game runs silent");
        return;
    }
    contextTaken = true;
    Log::Info("WebAudioBackend: sound ready with {} voices; it starts at the first touch",
              _voices.size());
}

WebAudioBackend::~WebAudioBackend() {
    if (&AudioBackend::Current() == this) AudioBackend::SetCurrent(nullptr);
    if (!_context) return;
    // Halting reads the page's audio object without checking for it, so it must come before
    // WebAudioClose deletes the object.
    for (std::size_t i = 0; i < _voices.size(); ++i) WebAudioHalt(static_cast<int>(i));
    WebAudioClose();
    contextTaken = false;
}

const char* WebAudioBackend::ContextState() {
    static constexpr const char* kNames[] = {"none", "suspended", "running", "closed"};
    // WebAudioState returns an index into this table, with 0 for a state it does not know.
    return kNames[std::clamp(WebAudioState(), 0, 3)];
}

int WebAudioBackend::SoundingVoiceCount() const {
    return _context ? WebAudioSounding() : 0;
}

// ---- voices ------------------------------------------------------------------------------------

int WebAudioBackend::AcquireVoice() {
    if (!_context) return _silent.AcquireVoice();
    return _voices.Acquire();
}

void WebAudioBackend::ReleaseVoice(int voice) {
    if (!_context) return _silent.ReleaseVoice(voice);
    if (!Reserved(voice, "release")) return;
    Halt(voice);
    _voices[voice] = Voice{};
}

// The length and volume are copied into the voice, so later restarts and position reports do not
// need the clip. If the upload fails, the voice stays reserved but idle.
void WebAudioBackend::Start(int voice, const AudioClip& clip, const VoiceStart& start) {
    if (!_context) return _silent.Start(voice, clip, start);
    Voice* v = Reserved(voice, "start");
    if (!v) return;
    Halt(voice);
    v->clipId = clip.Id();
    v->length = clip.Length();
    v->loop = start.loop;
    v->paused = false;
    v->volume = static_cast<float>(HeardVolume(start.volume));
    const float at = std::isfinite(start.time) ? std::clamp(start.time, 0.0f, v->length) : 0.0f;
    if (!clip.IsMade()) {
        // Made on a coming frame; until then the voice counts as playing from `at`.
        v->waitingFor = &clip;
        v->offset = at;
        v->active = true;
        Prepare(clip);
        return;
    }
    // The upload must come first: Begin passes just the clip's id, and the page looks up the
    // buffer by it.
    if (!Upload(clip)) return;
    Begin(voice, at);
}

void WebAudioBackend::Stop(int voice) {
    if (!_context) return _silent.Stop(voice);
    if (Reserved(voice, "stop")) Halt(voice);
}

void WebAudioBackend::Pause(int voice) {
    if (!_context) return _silent.Pause(voice);
    if (!Reserved(voice, "pause") || State(voice) != VoiceState::Playing) return;
    Voice& v = _voices[voice];
    if (!v.waitingFor) {
        // Taken while the voice still counts as playing, since Position returns the stored offset
        // once it is paused. Begun at 2 and heard for 3 seconds, it stores 5, and Resume starts a
        // new source there.
        v.offset = Position(voice);
        WebAudioHalt(voice);
    }
    v.paused = true;
    v.pausedAt = Now();
}

void WebAudioBackend::Resume(int voice) {
    if (!_context) return _silent.Resume(voice);
    Voice* v = Reserved(voice, "resume");
    if (!v || !v->active || !v->paused) return;
    v->paused = false;
    // A waiting voice has nothing to start yet; with the pause lifted, Step begins it when its
    // clip is ready.
    if (!v->waitingFor) Begin(voice, v->offset);
}

void WebAudioBackend::SetVolume(int voice, float volume) {
    if (!_context) return _silent.SetVolume(voice, volume);
    Voice* v = Reserved(voice, "set the volume of");
    if (!v) return;
    // Remembered as well as sent, because Begin sets the gain again from this value for each new
    // source.
    v->volume = static_cast<float>(HeardVolume(volume));
    WebAudioVolume(voice, v->volume);
}

void WebAudioBackend::SetLoop(int voice, bool loop) {
    if (!_context) return _silent.SetLoop(voice, loop);
    Voice* v = Reserved(voice, "set looping on");
    if (!v || v->loop == loop) return;
    // A voice that has run past its end without looping has stopped; it stays stopped.
    if (State(voice) == VoiceState::Idle) {
        v->loop = loop;
        return;
    }
    // Must be read under the old setting. A 10 second loop that has run for 23 seconds is at 3;
    // once looping is off, the unwrapped 23 would count as past the end.
    const float at = Position(voice);
    v->loop = loop;
    if (v->waitingFor || v->paused) {
        v->offset = at;
        v->startedAt = v->pausedAt = Now();
        return;
    }
    // A source loops over the whole buffer from wherever it began, so it plays on as it is.
    v->offset = at;
    // Starts the clock again from the position just read, so that a clip of 10 seconds at 3 goes
    // on for 7 more before State calls it idle. The source itself is not restarted, so the sound
    // has no gap.
    v->startedAt = Now();
    WebAudioLoop(voice, loop ? 1 : 0);
}

void WebAudioBackend::Seek(int voice, float seconds) {
    if (!_context) return _silent.Seek(voice, seconds);
    if (!Reserved(voice, "seek") || State(voice) == VoiceState::Idle) return;
    Voice& v = _voices[voice];
    const float at = std::isfinite(seconds) ? std::clamp(seconds, 0.0f, v.length) : 0.0f;
    // Without a source, moving the stored offset is enough. Calling Begin on a paused voice would
    // clear its pause and make it sound.
    if (v.waitingFor || v.paused) {
        v.offset = at;
        v.startedAt = v.pausedAt = Now();
    } else {
        Begin(voice, at);
    }
}

VoiceState WebAudioBackend::State(int voice) const {
    if (!_context) return _silent.State(voice);
    if (voice < 0 || voice >= static_cast<int>(_voices.size())) return VoiceState::Idle;
    const Voice& v = _voices[voice];
    if (!v.acquired || !v.active) return VoiceState::Idle;
    if (v.paused) return VoiceState::Paused;
    if (v.waitingFor || v.loop) return VoiceState::Playing;
    // The end comes from the clock: a 10 second clip begun at 4 is playing for 6 seconds and idle
    // from then on. The active flag can therefore still be true for a voice that has finished.
    return Now() - v.startedAt + v.offset < v.length ? VoiceState::Playing : VoiceState::Idle;
}

// Relies on State having ruled out idle and finished voices. Waiting and paused voices report the
// stored offset; the others add the time since startedAt, and a loop wraps that into the clip's
// length.
float WebAudioBackend::Position(int voice) const {
    if (!_context) return _silent.Position(voice);
    if (State(voice) == VoiceState::Idle) return 0.0f;
    const Voice& v = _voices[voice];
    if (v.waitingFor || v.paused) return v.offset;
    const double at = Now() - v.startedAt + v.offset;
    if (v.length <= 0.0f) return 0.0f;
    return static_cast<float>(v.loop ? std::fmod(at, static_cast<double>(v.length))
                                     : std::min(at, static_cast<double>(v.length)));
}

// The voices and the queue both hold plain pointers to the clip, so both are cleared here along
// with the page's buffer. Forgetting is sent to the page just for an id that was uploaded.
void WebAudioBackend::ForgetClip(std::uint64_t clipId) {
    if (!_context) return _silent.ForgetClip(clipId);
    for (std::size_t i = 0; i < _voices.size(); ++i)
        if (_voices[i].active && _voices[i].clipId == clipId) Halt(static_cast<int>(i));
    std::erase_if(_preparing, [clipId](const Waiting& w) { return w.id == clipId; });
    if (_uploaded.erase(clipId) > 0) WebAudioForget(static_cast<double>(clipId));
}

// Queues a clip at most once, and not at all if its samples are made or already uploaded. Start
// uses this too, so several voices waiting for one clip share a single entry.
void WebAudioBackend::Prepare(const AudioClip& clip) {
    if (!_context || clip.IsMade() || _uploaded.contains(clip.Id())) return;
    for (const Waiting& w : _preparing)
        if (w.id == clip.Id()) return;
    _preparing.push_back({&clip, clip.Id()});
}

void WebAudioBackend::Step(float deltaTime) {
    if (!_context) return _silent.Step(deltaTime);
    // Comes before the voices are looked at, so a clip made in this call can start in the same
    // frame.
    MakeNextPrepared();
    for (std::size_t i = 0; i < _voices.size(); ++i) {
        Voice& v = _voices[i];
        if (!v.waitingFor || !v.waitingFor->IsMade()) continue;
        const AudioClip& clip = *std::exchange(v.waitingFor, nullptr);
        // The pointer was cleared just above, so a refused clip ends the voice here and is not
        // uploaded again on later frames.
        if (!Upload(clip)) {
            v.active = false;
            continue;
        }
        // Paused meanwhile, it waits for Resume at the point it was held.
        if (!v.paused) Begin(static_cast<int>(i), v.offset);
    }
}

void WebAudioBackend::MakeNextPrepared() {
    // Clips that were made by other means since being queued are dropped without using up this
    // frame's turn.
    while (!_preparing.empty()) {
        const Waiting next = _preparing.front();
        _preparing.pop_front();
        if (next.clip->IsMade()) continue;
        // Called for its effect of making the samples; the result is not needed here.
        next.clip->Samples();  // the one clip of this frame
        return;
    }
}

// ---- page --------------------------------------------------------------------------------------

WebAudioBackend::Voice* WebAudioBackend::Reserved(int voice, const char* operation) {
    return _voices.Reserved(voice, operation);
}

// Returns true at once for a clip the page already has, so a replay costs no copy. An id is
// recorded after the browser has accepted the buffer, which lets a refused clip be tried again on
// its next start.
bool WebAudioBackend::Upload(const AudioClip& clip) {
    if (_uploaded.contains(clip.Id())) return true;
    if (clip.Empty()) {
        Log::Warning("WebAudioBackend: clip '{}' has no samples; nothing plays", clip.Name());
        return false;
    }
    const std::vector<std::int16_t>& samples = clip.Samples();
    if (!WebAudioBuffer(static_cast<double>(clip.Id()), samples.data(),
                        static_cast<int>(clip.SampleCount()), clip.Channels(), clip.SampleRate())) {
        Log::Warning("WebAudioBackend: clip '{}' ({} Hz) was refused by the browser; nothing plays",
                     clip.Name(), clip.SampleRate());
        return false;
    }
    _uploaded.insert(clip.Id());
    return true;
}

// Expects the clip to be uploaded. It clears a pause and does not restore it, so callers with a
// paused voice go around it or mean to resume.
void WebAudioBackend::Begin(int voice, float seconds) {
    Voice& v = _voices[voice];
    WebAudioHalt(voice);
    float at = std::clamp(seconds, 0.0f, v.length);
    // In a loop the end and the start are the same point: seeking to 10 in a 10 second loop begins
    // at 0.
    if (v.loop && v.length > 0.0f && at >= v.length) at = 0.0f;
    // Cleared before the checks, so that both early returns leave the voice idle.
    v.active = false;
    v.paused = false;
    if (at >= v.length && !v.loop) return;  // at the very end: nothing left to play
    if (!WebAudioPlay(voice, static_cast<double>(v.clipId), at, v.loop ? 1 : 0, v.volume)) {
        Log::Warning("WebAudioBackend: voice {} did not start: its clip has no buffer", voice);
        return;
    }
    v.active = true;
    v.offset = at;
    v.startedAt = Now();
}

// Silences the page's source and ends a wait or pause, but keeps the reservation, volume and loop
// setting. ReleaseVoice resets those afterwards.
void WebAudioBackend::Halt(int voice) {
    Voice& v = _voices[voice];
    WebAudioHalt(voice);
    v.waitingFor = nullptr;
    v.active = false;
    v.paused = false;
}

double WebAudioBackend::Now() {
    // The browser's clock gives milliseconds, while offsets and lengths are in seconds: 2500
    // becomes 2.5.
    return emscripten_get_now() / 1000.0;
}

}  // namespace engine
