// A small synthesiser for making the game's clips in code: oscillators with envelopes, pitch
// sweeps, vibrato and a resonant filter, a mono mix buffer, a note sequencer for tunes (melody,
// bass, chords and light drums) and a soft-clipping master stage that turns a mix into a clip.
#pragma once

#include "engine/audio/AudioClip.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::synth {

inline constexpr int SampleRate = AudioClip::DefaultSampleRate;

enum class Wave : std::uint8_t { Sine, Square, Triangle, Saw, Noise };

// Attack → decay to the sustain level → hold while the note is down → release to silence.
struct Envelope {
    float attack = 0.005f;  // seconds from 0 to full level
    float decay = 0.05f;    // seconds from full level down to the sustain level
    float sustain = 0.7f;   // level held while the note is down, 0..1
    float release = 0.1f;   // seconds from the level at note-off down to 0
    int curve = 1;  // 1 straight decay and release; 2..4 fall faster at first (plucks, bells)

    // Level t seconds after note-on for a note held `hold` seconds; 0 from hold + release on.
    float Level(float t, float hold) const;
    float Length(float hold) const { return hold + release; }
};

enum class FilterKind : std::uint8_t { None, LowPass, HighPass, BandPass };

struct Filter {
    FilterKind kind = FilterKind::None;
    float cutoff = 2000.0f;    // Hz at note-on
    float cutoffEnd = 0.0f;    // Hz at the end of the sound; 0 keeps the cutoff
    float resonance = 0.707f;  // Q: 0.707 is flat, higher rings at the cutoff
};

// One sounding note.
struct Tone {
    Wave wave = Wave::Sine;
    float frequency = 440.0f;   // Hz at note-on
    float endFrequency = 0.0f;  // Hz reached at note-off (exponential sweep); 0 keeps the pitch
    float hold = 0.2f;          // seconds the note is held; the release follows
    float volume = 0.5f;        // peak amplitude, 0..1
    float duty = 0.5f;          // square wave: fraction of the period spent high
    float detuneCents = 0.0f;   // a second oscillator this far off, for a wider sound; 0 = one
    float vibratoRate = 0.0f;   // Hz
    float vibratoDepth = 0.0f;  // semitones either way
    float vibratoDelay = 0.0f;  // seconds before the vibrato sets in
    std::uint32_t seed = 1;     // noise seed, so a clip comes out the same every time
    Envelope envelope;
    Filter filter;

    float Length() const { return envelope.Length(hold); }
};

// A mono mix in floats. A looping buffer folds anything that rings past its end back onto its
// start, so the seam of a loop carries the tail of the last notes instead of cutting them.
class Buffer {
public:
    explicit Buffer(float seconds, bool loops = false);
    // How many samples a buffer of this length holds, so a clip can know its length before it
    // is made (0 for a length the constructor refuses).
    static std::size_t SizeFor(float seconds);

    std::size_t Size() const { return _samples.size(); }
    float Seconds() const { return static_cast<float>(_samples.size()) / SampleRate; }
    bool Loops() const { return _loops; }
    const std::vector<float>& Samples() const { return _samples; }

    // Adds the tone starting `at` seconds in.
    void Add(const Tone& tone, float at);
    // Adds another buffer, scaled by gain, starting `at` seconds in.
    void Mix(const Buffer& other, float at, float gain = 1.0f);
    // Short fades at both ends, so a clip never starts or stops with a click.
    void FadeEdges(float seconds);
    float Peak() const;

    // The master stage: soft-clips by `drive` (0 = none; 1..3 a gentle to firm squeeze of the
    // loudest peaks), scales so the loudest sample sits at `peak` of full scale, and rounds to
    // 16 bits. A silent buffer stays silent.
    AudioClip ToClip(std::string name, float peak = 0.8f, float drive = 0.0f) const;
    // The same stage, giving only the samples (`name` is for the log).
    std::vector<std::int16_t> ToSamples(std::string_view name, float peak = 0.8f,
                                        float drive = 0.0f) const;

private:
    std::vector<float> _samples;
    bool _loops;
};

// ---- notes and tunes ---------------------------------------------------------------------------

// MIDI note number of a name such as "C4" (60), "A4" (69), "F#3", "Bb5", or of a plain number
// ("72"); nothing for anything else or outside 0..127.
std::optional<int> NoteNumber(std::string_view name);
// Equal temperament around A4 = 440 Hz.
float NoteFrequency(int midiNote);

enum class Drum : std::uint8_t { Kick, Snare, Hat, OpenHat, Shaker, Clap };

// Adds one drum hit at `at` seconds.
void AddDrum(Buffer& buffer, Drum drum, float at, float volume = 1.0f);

// How a part sounds: the tone's settings apart from pitch and hold, which each note sets.
struct Instrument {
    Tone tone;
    float gate = 0.9f;  // fraction of a note's length it is held (lower is more detached)
    int transpose = 0;  // semitones added to every note
};

// Places parts on a beat grid at a tempo and renders them into one buffer of a fixed length.
class Sequencer {
public:
    Sequencer(float beatsPerMinute, float lengthBeats, bool loops);
    // The length in seconds of the buffer such a sequencer renders into.
    static float SecondsFor(float beatsPerMinute, float lengthBeats);

    float SecondsPerBeat() const { return _secondsPerBeat; }
    float Seconds() const { return _buffer.Seconds(); }

    // Notes separated by spaces, each a name or number with an optional ":beats" length (the
    // previous length when left out, 1 at first): "C5:1 E5:0.5 G5 -:2 C4+E4+G4:4". "-" rests,
    // "+" stacks notes into a chord, "|" marks a bar and is skipped. A bad note is logged and
    // counts as a rest of its length. Returns the beat the part ends on.
    float AddPart(const Instrument& instrument, std::string_view notes, float startBeat = 0.0f);
    // One character per step of `stepBeats`: k kick, s snare, h hat, o open hat, t shaker,
    // c clap; '.' or '-' is a silent step, '|' is skipped, anything else is logged and silent.
    // Returns the beat the pattern ends on.
    float AddDrums(std::string_view pattern, float stepBeats = 0.5f, float volume = 1.0f,
                   float startBeat = 0.0f);

    const Buffer& Mix() const { return _buffer; }
    // The mix through the master stage, with 4 ms fades at both ends so that neither a loop's
    // seam nor a tail cut by the length clicks.
    AudioClip Render(std::string name, float peak = 0.8f, float drive = 1.5f) const;
    // The same, giving only the samples (`name` is for the log).
    std::vector<std::int16_t> RenderSamples(std::string_view name, float peak = 0.8f,
                                            float drive = 1.5f) const;

private:
    void AddChord(const Instrument& instrument, std::string_view chord, float beat, float beats);

    float _secondsPerBeat;
    Buffer _buffer;
};

}  // namespace engine::synth
