// The synthesiser's sample loops. Everything runs once while clips are built, so the loops favour
// plain arithmetic (a sine table, phase accumulators, per-sample ratios) over library maths.
#include "engine/audio/Synth.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <numbers>

namespace engine::synth {
namespace {

// Builds sounds by adding tones into a float buffer and converting the sum to 16-bit samples at
// the end. A Sequencer parses note and drum text into Tones placed by beat; Buffer::Add checks
// each one and Render runs it through oscillator, filter and envelope. Tones accumulate without
// any limit on level, since ToSamples measures the finished buffer and scales it to the requested
// peak. Random seeds come from the tone, its note or its time, so the same input gives the same
// samples. Invalid settings are logged and replaced or left out.
constexpr float Pi = std::numbers::pi_v<float>;
constexpr float SampleSeconds = 1.0f / SampleRate;
// Longer than any clip the game makes; a longer buffer or tone is a mistake, not a request.
constexpr float MaxSeconds = 600.0f;
constexpr int SineTableSize = 4096;

// One turn of a sine and its first sample again, so interpolation never wraps.
const std::array<float, SineTableSize + 1>& SineTable() {
    // Built on the first call; C++ makes the initialisation of a local static thread-safe, so
    // clips can be synthesised on several threads.
    static const auto table = [] {
        std::array<float, SineTableSize + 1> values{};
        for (int i = 0; i <= SineTableSize; ++i)
            values[i] = static_cast<float>(std::sin(2.0 * std::numbers::pi * i / SineTableSize));
        return values;
    }();
    return table;
}

// Phases are 32-bit fractions of a turn: they wrap by themselves, and stepping one is a single
// integer add, which keeps the per-sample chain from one sample to the next short.
using Phase = std::uint32_t;
constexpr float PhaseToTurns = 1.0f / 4294967296.0f;
// The top 12 bits of a phase select the table entry and the low 20 bits give the position between
// two entries.
constexpr int SineIndexShift = 32 - 12;  // 4096 table entries
static_assert(SineTableSize == 1 << 12);

// dt cycles per sample (below half a cycle) as a phase step.
Phase PhaseStep(float dt) {
    // dt below one half stays under 2^31 and so fits the signed type; 0.25 becomes 1073741824, a
    // quarter turn.
    return static_cast<Phase>(static_cast<std::int32_t>(dt * 4294967296.0f));
}

float SineOfPhase(Phase phase) {
    const Phase index = phase >> SineIndexShift;
    const float fraction =
        static_cast<float>(phase & ((1u << SineIndexShift) - 1u)) * (1.0f / (1u << SineIndexShift));
    const auto& table = SineTable();
    // index + 1 is at most 4096, the extra last entry. A phase of 0x40000000 gives index 1024 and
    // fraction 0, the sine's top.
    return table[index] + (table[index + 1] - table[index]) * fraction;
}

// Smooths the jump of a square or saw wave over one sample, which keeps high notes from aliasing.
float PolyBlep(float t, float dt) {
    // The sample just after the jump: the correction rises from -1 at t = 0 to 0 at t = dt. With
    // dt 0.1 and t 0.05 it is -0.25.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    // The sample just before the jump mirrors this: with dt 0.1 and t 0.95 the correction is
    // +0.25.
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

// Holds the running phase and noise state of one voice of a tone. The wave is a template
// parameter, so its branch is chosen at compile time and not once per sample.
template <Wave W>
class Oscillator {
public:
    // The duty limits keep both halves of a square from vanishing. A zero seed is replaced because
    // the shift-and-xor noise would stay at zero for good.
    Oscillator(float duty, std::uint32_t seed)
        : _duty(std::clamp(duty, 0.05f, 0.95f)),
          _dutyPhase(static_cast<Phase>(static_cast<double>(1.0f - _duty) * 4294967296.0)),
          _noise(seed ? seed : 1u) {}

    // One sample at a frequency of dt cycles per sample.
    float Next(float dt) {
        // The phase is read before it is stepped, so the first sample lies at the very start of
        // the wave.
        const Phase phase = _phase;
        _phase += PhaseStep(dt);
        if constexpr (W == Wave::Sine) {
            return SineOfPhase(phase);
        } else if constexpr (W == Wave::Square) {
            const float t = static_cast<float>(phase) * PhaseToTurns;
            // The sum wraps to 0 where the square falls: with duty 0.25 the offset is 0.75, so t =
            // 0.25 becomes a whole turn. PolyBlep can then treat the falling edge like the rising
            // one, with the opposite sign.
            const float shifted = static_cast<float>(phase + _dutyPhase) * PhaseToTurns;
            // A narrow pulse sits off centre; taking its mean out keeps the mix centred.
            const float level = (t < _duty ? 1.0f : -1.0f) - (2.0f * _duty - 1.0f);
            return level + PolyBlep(t, dt) - PolyBlep(shifted, dt);
        } else if constexpr (W == Wave::Triangle) {
            return 4.0f * std::fabs(static_cast<float>(phase) * PhaseToTurns - 0.5f) - 1.0f;
        } else if constexpr (W == Wave::Saw) {
            const float t = static_cast<float>(phase) * PhaseToTurns;
            // The saw drops from 1 to -1 at the wrap, so the correction is subtracted, unlike at
            // the square's rising edge.
            return 2.0f * t - 1.0f - PolyBlep(t, dt);
        } else {
            // Noise ignores dt, so a tone's frequency and sweep have no effect on it. Each step
            // scrambles the 32-bit state, which is then scaled to -1..1.
            _noise ^= _noise << 13;
            _noise ^= _noise >> 17;
            _noise ^= _noise << 5;
            return static_cast<float>(_noise) * (2.0f / 4294967296.0f) - 1.0f;
        }
    }

private:
    float _duty;
    Phase _dutyPhase;  // moves the phase to the falling edge of the square
    Phase _phase = 0;
    std::uint32_t _noise;
};

// A state-variable filter in its trapezoidal form (stable at any cutoff, cheap to sweep), written
// as one matrix step of its two states so each sample waits on one multiply-add, not a chain.
class SvfFilter {
public:
    // Damping is the inverse of resonance; the floor of 0.1 avoids a division by zero and limits
    // _k to 10.
    explicit SvfFilter(const Filter& filter)
        : _kind(filter.kind), _k(1.0f / std::max(filter.resonance, 0.1f)) {
        SetCutoff(filter.cutoff);
    }

    void SetCutoff(float hz) {
        // tan grows without bound as the cutoff nears half the sample rate, so the limit of 0.45
        // keeps g finite.
        const float limited = std::clamp(hz, 20.0f, 0.45f * SampleRate);
        const float g = std::tan(Pi * limited / SampleRate);
        const float a1 = 1.0f / (1.0f + g * (g + _k));
        const float a2 = g * a1;
        const float a3 = g * a2;
        // These six weights give the next two states from the current states and the input. The
        // states themselves are left alone, so a cutoff change in mid-tone carries on from where
        // the filter was.
        _m11 = 2.0f * a1 - 1.0f;
        _m12 = -2.0f * a2;
        _b1 = 2.0f * a2;
        _m21 = 2.0f * a2;
        _m22 = 1.0f - 2.0f * a3;
        _b2 = 2.0f * a3;
        // Each kind differs only in how states and input are mixed into the output, so Process
        // needs no branch.
        switch (_kind) {
            case FilterKind::LowPass:
                Output(a2, 1.0f - a3, a3);
                break;
            case FilterKind::BandPass:
                Output(a1, -a2, a2);
                break;
            case FilterKind::HighPass:
                Output(-_k * a1 - a2, _k * a2 - 1.0f + a3, 1.0f - _k * a2 - a3);
                break;
            case FilterKind::None:
                // With no filter the output is the input unchanged.
                Output(0.0f, 0.0f, 1.0f);
                break;
        }
    }

    float Process(float in) {
        const float out = _c1 * _s1 + _c2 * _s2 + _d * in;
        // Both new states are computed from the old pair before either is stored; writing _s1
        // early would feed the new value into s2.
        const float s1 = _m11 * _s1 + (_m12 * _s2 + _b1 * in);
        const float s2 = _m22 * _s2 + (_m21 * _s1 + _b2 * in);
        _s1 = s1;
        _s2 = s2;
        return out;
    }

private:
    void Output(float c1, float c2, float d) {
        _c1 = c1;
        _c2 = c2;
        _d = d;
    }

    FilterKind _kind;
    float _k;
    float _m11 = 0.0f, _m12 = 0.0f, _m21 = 0.0f, _m22 = 0.0f, _b1 = 0.0f, _b2 = 0.0f;
    float _c1 = 0.0f, _c2 = 0.0f, _d = 1.0f;
    float _s1 = 0.0f, _s2 = 0.0f;
};

// Raises fall to the power of curve by repeated multiplication: half way down, curve 1 gives 0.5,
// curve 2 gives 0.25 and curve 3 gives 0.125.
float Shape(float fall, int curve) {
    float shaped = fall;
    for (int i = 1; i < curve; ++i) shaped *= fall;
    return shaped;
}

bool Positive(float value) {
    return std::isfinite(value) && value > 0.0f;
}

// A rational stand-in for tanh: exact at 0, 1 at 3, smooth and rising in between.
float SoftClip(float x) {
    if (x >= 3.0f) return 1.0f;
    if (x <= -3.0f) return -1.0f;
    const float x2 = x * x;
    return x * (27.0f + x2) / (27.0f + 9.0f * x2);
}

bool NonNegative(float value) {
    return std::isfinite(value) && value >= 0.0f;
}

bool ValidTone(const Tone& tone) {
    const Envelope& e = tone.envelope;
    const Filter& f = tone.filter;
    // Filter numbers count only when a filter is chosen. An end frequency or end cutoff of 0 is
    // valid and means no sweep; the length limit bounds the work Render does.
    const bool valid = Positive(tone.frequency) && NonNegative(tone.endFrequency) &&
                       NonNegative(tone.hold) && std::isfinite(tone.volume) &&
                       std::isfinite(tone.duty) && NonNegative(e.attack) && NonNegative(e.decay) &&
                       NonNegative(e.release) && std::isfinite(e.sustain) &&
                       tone.Length() <= MaxSeconds &&
                       (f.kind == FilterKind::None ||
                        (Positive(f.cutoff) && NonNegative(f.cutoffEnd) && Positive(f.resonance)));
    if (!valid)
        Log::Warning("Synth: tone at {} Hz held {} s has an invalid setting; it is left out",
                     tone.frequency, tone.hold);
    return valid;
}

float ValidStart(float beat) {
    if (NonNegative(beat)) return beat;
    Log::Warning("Synth: start beat {} is invalid; starting at 0", beat);
    return 0.0f;
}

}  // namespace

// ---- envelope ----------------------------------------------------------------------------------

float Envelope::Level(float t, float hold) const {
    const float sustainLevel = std::clamp(sustain, 0.0f, 1.0f);
    const int shape = std::clamp(curve, 1, 4);
    const auto held = [&](float time) {
        // With an attack of 0 this test fails for every time from 0 on, so the division is not
        // reached; the decay test protects its division likewise.
        if (time < attack) return time / attack;
        const float sinceAttack = time - attack;
        if (sinceAttack < decay)
            return sustainLevel + (1.0f - sustainLevel) * Shape(1.0f - sinceAttack / decay, shape);
        return sustainLevel;
    };
    if (t < 0.0f) return 0.0f;
    if (t < hold) return held(t);
    const float sinceRelease = t - hold;
    if (sinceRelease >= release) return 0.0f;
    // The release falls from the level reached at hold, not from full. With attack 0.1, hold 0.05,
    // release 0.2 and curve 1, the level is 0.5 at 0.05 s and 0.25 at 0.15 s.
    return held(hold) * Shape(1.0f - sinceRelease / release, shape);
}

// ---- buffer ------------------------------------------------------------------------------------

Buffer::Buffer(float seconds, bool loops) : _loops(loops) {
    if (!NonNegative(seconds) || seconds > MaxSeconds)
        Log::Warning("Synth: buffer length {} s is outside 0..{} s; using 0", seconds, MaxSeconds);
    // SizeFor repeats the range check and returns 0 for a bad length, which leaves an empty buffer
    // that Add and Mix ignore.
    _samples.assign(SizeFor(seconds), 0.0f);
}

std::size_t Buffer::SizeFor(float seconds) {
    if (!NonNegative(seconds) || seconds > MaxSeconds) return 0;
    return static_cast<std::size_t>(std::lround(seconds * SampleRate));
}

namespace {

// The envelope is worked out every this many samples and followed in straight lines between.
constexpr std::size_t EnvelopeStep = 16;

// Adds `count` samples of the tone into out[], beginning at `start`; a looping buffer wraps.
template <Wave W>
void Render(std::vector<float>& out, bool loops, std::size_t start, std::size_t count,
            const Tone& tone) {
    // The callers' contract is a non-empty buffer, since size is a divisor below; Add returns
    // early for an empty one.
    const std::size_t size = out.size();
    const std::size_t holdSamples = static_cast<std::size_t>(std::lround(tone.hold * SampleRate));
    const bool sweeping = tone.endFrequency > 0.0f && holdSamples > 0;
    // A constant ratio per sample makes the pitch move evenly by ear and reach endFrequency after
    // holdSamples steps.
    const float sweepRatio =
        sweeping ? std::pow(tone.endFrequency / tone.frequency, 1.0f / holdSamples) : 1.0f;
    const Filter& filter = tone.filter;
    const bool filtering = filter.kind != FilterKind::None;
    const bool filterSweep = filtering && Positive(filter.cutoffEnd) && count > 0;
    // The cutoff sweep spans the whole tone, release included, whereas the pitch sweep ends with
    // the hold.
    const float cutoffRatio =
        filterSweep ? std::pow(filter.cutoffEnd / std::max(filter.cutoff, 1.0f), 1.0f / count)
                    : 1.0f;
    // The filter is retuned once per block, so the per-sample ratio is raised to the block's
    // length.
    const float cutoffBlockRatio = std::pow(cutoffRatio, static_cast<float>(EnvelopeStep));
    const bool detuned = tone.detuneCents != 0.0f && std::isfinite(tone.detuneCents);
    const float detuneRatio = detuned ? std::exp2(tone.detuneCents / 1200.0f) : 1.0f;
    const bool vibrato = Positive(tone.vibratoRate) && Positive(tone.vibratoDepth);
    // Without vibrato the start equals count, which the sample loop does not reach.
    const std::size_t vibratoStart =
        vibrato ? static_cast<std::size_t>(std::max(0.0f, tone.vibratoDelay) * SampleRate) : count;
    const Phase vibratoStep = PhaseStep(std::min(tone.vibratoRate * SampleSeconds, 0.49f));
    const float vibratoAmount = tone.vibratoDepth * 0.0578f;  // semitones to a frequency factor
    const float vibratoFadeStep = 8.0f * SampleSeconds;       // in over 1/8 s

    Oscillator<W> main(tone.duty, tone.seed);
    // A different seed gives the second oscillator its own noise; with equal seeds the detuned
    // pair would produce identical noise.
    Oscillator<W> second(tone.duty, tone.seed * 2654435761u + 1u);
    SvfFilter svf(filter);
    float frequency = tone.frequency;
    float cutoff = filter.cutoff;
    Phase vibratoPhase = 0;
    float vibratoFade = 0.0f;
    // A looping buffer accepts a start beyond its end: sample 250 in a buffer of 100 begins at 50.
    std::size_t index = loops ? start % size : start;

    for (std::size_t block = 0; block < count; block += EnvelopeStep) {
        const std::size_t blockEnd = std::min(block + EnvelopeStep, count);
        const float from =
            tone.envelope.Level(static_cast<float>(block) * SampleSeconds, tone.hold);
        const float to =
            tone.envelope.Level(static_cast<float>(blockEnd) * SampleSeconds, tone.hold);
        // blockEnd is past block, because the loop condition holds, so the divisor is at least 1
        // even in a short last block.
        const float slope = (to - from) / static_cast<float>(blockEnd - block);
        if (filterSweep) {
            svf.SetCutoff(cutoff);
            // The last block may be short, and its ratio is then worked out for its actual length.
            cutoff *= blockEnd - block == EnvelopeStep
                          ? cutoffBlockRatio
                          : std::pow(cutoffRatio, static_cast<float>(blockEnd - block));
        }
        for (std::size_t i = block; i < blockEnd; ++i) {
            if (index >= size) {
                // In a buffer that does not loop, whatever runs past the end is cut off, release
                // included.
                if (!loops) return;
                index = 0;
            }
            float f = frequency;
            if (i >= vibratoStart) {
                vibratoFade = std::min(vibratoFade + vibratoFadeStep, 1.0f);
                f *= 1.0f + vibratoAmount * vibratoFade * SineOfPhase(vibratoPhase);
                vibratoPhase += vibratoStep;
            }
            // Kept below half a cycle per sample, as PhaseStep requires, however high the note,
            // sweep or vibrato goes.
            const float dt = std::min(f * SampleSeconds, 0.49f);
            float sample = main.Next(dt);
            // Averaging the two oscillators keeps a detuned tone within the range of a single one.
            if (detuned) sample = 0.5f * (sample + second.Next(std::min(dt * detuneRatio, 0.49f)));
            if (filtering) sample = svf.Process(sample);
            const float level = from + slope * static_cast<float>(i - block);
            // Added, not assigned, so overlapping tones and a looping tone that laps itself all
            // sum.
            out[index++] += sample * tone.volume * level;
            // Stepping stops with the hold, so the release rings on at the pitch reached.
            if (sweeping && i < holdSamples) frequency *= sweepRatio;
        }
    }
}

}  // namespace

void Buffer::Add(const Tone& tone, float at) {
    if (!ValidTone(tone) || _samples.empty()) return;
    if (!std::isfinite(at) || at < 0.0f) {
        Log::Warning("Synth: tone start {} s is invalid; starting at 0", at);
        at = 0.0f;
    }
    const std::size_t start = static_cast<std::size_t>(std::lround(at * SampleRate));
    // Nothing of the tone would fall inside the buffer; a looping buffer wraps the start instead.
    if (start >= _samples.size() && !_loops) return;
    const std::size_t count = static_cast<std::size_t>(std::ceil(tone.Length() * SampleRate));
    // The wave is settled here once, so each Render instance has a sample loop of its own.
    switch (tone.wave) {
        case Wave::Sine:
            return Render<Wave::Sine>(_samples, _loops, start, count, tone);
        case Wave::Square:
            return Render<Wave::Square>(_samples, _loops, start, count, tone);
        case Wave::Triangle:
            return Render<Wave::Triangle>(_samples, _loops, start, count, tone);
        case Wave::Saw:
            return Render<Wave::Saw>(_samples, _loops, start, count, tone);
        case Wave::Noise:
            return Render<Wave::Noise>(_samples, _loops, start, count, tone);
    }
}

void Buffer::Mix(const Buffer& other, float at, float gain) {
    if (_samples.empty()) return;
    // A start that is negative or not finite becomes 0 without a log entry, unlike in Add.
    const std::size_t start =
        std::isfinite(at) && at > 0.0f ? static_cast<std::size_t>(std::lround(at * SampleRate)) : 0;
    for (std::size_t i = 0; i < other._samples.size(); ++i) {
        std::size_t index = start + i;
        if (index >= _samples.size()) {
            if (!_loops) break;
            // The remainder handles a source several times longer than this buffer, which then
            // folds over it repeatedly.
            index %= _samples.size();
        }
        _samples[index] += other._samples[i] * gain;
    }
}

void Buffer::FadeEdges(float seconds) {
    const std::size_t size = _samples.size();
    // Limited to half the buffer so the two fades do not overlap and scale a sample twice.
    const std::size_t fade =
        std::min(size / 2, static_cast<std::size_t>(std::max(0.0f, seconds) * SampleRate));
    for (std::size_t i = 0; i < fade; ++i) {
        // The gain starts at 0, so the first and last samples become silent. With a fade of 4
        // samples the gains are 0, 0.25, 0.5 and 0.75.
        const float gain = static_cast<float>(i) / static_cast<float>(fade);
        _samples[i] *= gain;
        _samples[size - 1 - i] *= gain;
    }
}

float Buffer::Peak() const {
    float peak = 0.0f;
    for (const float sample : _samples) peak = std::max(peak, std::fabs(sample));
    return peak;
}

AudioClip Buffer::ToClip(std::string name, float peak, float drive) const {
    // Done as a separate step before name is moved into the clip, since ToSamples still reads it.
    std::vector<std::int16_t> pcm = ToSamples(name, peak, drive);
    return AudioClip(std::move(name), 1, std::move(pcm), SampleRate);
}

std::vector<std::int16_t> Buffer::ToSamples(std::string_view name, float peak, float drive) const {
    if (!Positive(peak) || peak > 1.0f) {
        Log::Warning("Synth: clip '{}' asks for a peak of {}; using 0.8", name, peak);
        peak = 0.8f;
    }
    if (!std::isfinite(drive) || drive < 0.0f || drive > 3.0f) {
        Log::Warning("Synth: clip '{}' asks for drive {}; using 0 (no soft clipping)", name, drive);
        drive = 0.0f;
    }
    std::vector<std::int16_t> pcm(_samples.size(), 0);
    const float loudest = Peak();
    // A silent buffer has nothing to scale and would divide by zero, so its samples stay zero at
    // full length.
    if (loudest > 0.0f && std::isfinite(loudest)) {
        // Brings the loudest sample back to 1 after clipping. With drive 1, SoftClip(1) is about
        // 0.78, so a half-level sample rises to about 0.6 while the peak stays put.
        const float clipNorm = drive > 0.0f ? 1.0f / SoftClip(drive) : 1.0f;
        const float scale = peak * 32767.0f;
        for (std::size_t i = 0; i < _samples.size(); ++i) {
            float x = _samples[i] / loudest;
            if (drive > 0.0f) x = SoftClip(x * drive) * clipNorm;
            // A peak of 0.8 puts the loudest sample at 26214 or its negative. The clamp guards
            // against rounding beyond the 16-bit range.
            pcm[i] = static_cast<std::int16_t>(std::clamp(std::lrint(x * scale), -32767L, 32767L));
        }
    }
    return pcm;
}

// ---- notes -------------------------------------------------------------------------------------

std::optional<int> NoteNumber(std::string_view name) {
    if (name.empty()) return std::nullopt;
    int number = 0;
    const char* end = name.data() + name.size();
    // A name starting with a digit is a plain note number, and the whole text must parse: "60" is
    // accepted, "60x" and "128" are not.
    if (name.front() >= '0' && name.front() <= '9') {
        const auto [ptr, ec] = std::from_chars(name.data(), end, number);
        if (ec != std::errc{} || ptr != end || number > 127) return std::nullopt;
        return number;
    }
    static constexpr std::array<int, 7> fromA = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    // Clearing this bit turns a lower-case letter into upper case; the range check then rejects
    // other characters.
    const char letter = static_cast<char>(name.front() & ~0x20);
    if (letter < 'A' || letter > 'G') return std::nullopt;
    int semitone = fromA[letter - 'A'];
    std::size_t at = 1;
    // The first character is already taken as the letter, so "bb3" reads as B flat.
    if (at < name.size() && (name[at] == '#' || name[at] == 'b')) {
        semitone += name[at] == '#' ? 1 : -1;
        ++at;
    }
    int octave = 0;
    const auto [ptr, ec] = std::from_chars(name.data() + at, end, octave);
    // An octave is required and nothing may follow it, so "C" and "C4x" are both refused.
    if (at == name.size() || ec != std::errc{} || ptr != end) return std::nullopt;
    // Octave -1 starts at 0: C4 gives 5 * 12 + 0 = 60 and A4 gives 69. The accidental may cross an
    // octave, so Cb4 is 59.
    number = (octave + 1) * 12 + semitone;
    if (number < 0 || number > 127) return std::nullopt;
    return number;
}

float NoteFrequency(int midiNote) {
    // Twelve steps double the frequency, counted from note 69 at 440 Hz; note 81 gives 880.
    return 440.0f * std::exp2(static_cast<float>(midiNote - 69) / 12.0f);
}

// ---- drums -------------------------------------------------------------------------------------

namespace {

Tone Hit(Wave wave, float volume, float decay, int curve, Filter filter, std::uint32_t seed) {
    Tone tone;
    tone.wave = wave;
    // ValidTone demands a positive frequency even for noise, which does not use it; pitched drums
    // set their own.
    tone.frequency = 100.0f;
    tone.volume = volume;
    // Attack plus decay, so the envelope has just reached its zero sustain when the hold ends.
    tone.hold = 0.001f + decay;
    tone.envelope = {0.001f, decay, 0.0f, 0.01f, curve};
    tone.filter = filter;
    tone.seed = seed;
    return tone;
}

}  // namespace

void AddDrum(Buffer& buffer, Drum drum, float at, float volume) {
    // The time in milliseconds seeds the noise, so hits at different times differ yet each build
    // repeats them. At 0.5 s the seed is 500 * 7919 + 17 = 3959517.
    const auto seed = static_cast<std::uint32_t>(std::lround(at * 1000.0f)) * 7919u + 17u;
    switch (drum) {
        case Drum::Kick: {
            // The zero decay is a placeholder: hold and envelope are both replaced below, giving a
            // pitch drop from 150 to 48 Hz in 0.07 s and a release at 48 Hz.
            Tone body = Hit(Wave::Sine, 0.9f * volume, 0.0f, 2, {}, seed);
            body.frequency = 150.0f;
            body.endFrequency = 48.0f;
            body.hold = 0.07f;
            body.envelope = {0.002f, 0.07f, 0.7f, 0.2f, 2};
            buffer.Add(body, at);
            // A noise burst of a few milliseconds adds the click of the beater.
            buffer.Add(Hit(Wave::Noise, 0.25f * volume, 0.008f, 2,
                           {FilterKind::LowPass, 3000.0f, 0.0f, 0.707f}, seed),
                       at);
            break;
        }
        case Drum::Snare: {
            buffer.Add(Hit(Wave::Noise, 0.45f * volume, 0.16f, 2,
                           {FilterKind::BandPass, 2600.0f, 1800.0f, 0.8f}, seed),
                       at);
            Tone body = Hit(Wave::Triangle, 0.35f * volume, 0.07f, 2, {}, seed);
            body.frequency = 210.0f;
            body.endFrequency = 160.0f;
            buffer.Add(body, at);
            break;
        }
        case Drum::Hat:
            buffer.Add(Hit(Wave::Noise, 0.22f * volume, 0.035f, 3,
                           {FilterKind::HighPass, 7500.0f, 0.0f, 0.9f}, seed),
                       at);
            break;
        case Drum::OpenHat:
            buffer.Add(Hit(Wave::Noise, 0.2f * volume, 0.22f, 2,
                           {FilterKind::HighPass, 6500.0f, 0.0f, 0.9f}, seed),
                       at);
            break;
        case Drum::Shaker: {
            Tone shake = Hit(Wave::Noise, 0.16f * volume, 0.05f, 2,
                             {FilterKind::BandPass, 6000.0f, 0.0f, 1.2f}, seed);
            shake.envelope.attack = 0.012f;
            // The longer attack has to be counted in the hold, or the release would begin before
            // the decay is over.
            shake.hold = 0.012f + 0.05f;
            buffer.Add(shake, at);
            break;
        }
        case Drum::Clap:
            // Three short bursts start at 0, 11 and 22 ms, and a longer tail follows at 33 ms.
            // Each has its own seed, so they do not repeat the same noise.
            for (int burst = 0; burst < 3; ++burst)
                buffer.Add(Hit(Wave::Noise, 0.3f * volume, 0.012f, 2,
                               {FilterKind::BandPass, 1400.0f, 0.0f, 1.0f}, seed + burst),
                           at + 0.011f * burst);
            buffer.Add(Hit(Wave::Noise, 0.3f * volume, 0.13f, 2,
                           {FilterKind::BandPass, 1300.0f, 0.0f, 1.0f}, seed + 3),
                       at + 0.033f);
            break;
    }
}

// ---- sequencer ---------------------------------------------------------------------------------

namespace {

float ValidTempo(float beatsPerMinute) {
    if (Positive(beatsPerMinute) && beatsPerMinute <= 400.0f) return beatsPerMinute;
    Log::Warning("Synth: tempo {} is out of range; using 120 beats a minute", beatsPerMinute);
    return 120.0f;
}

float ValidBeats(float beats) {
    if (std::isfinite(beats) && beats >= 0.0f) return beats;
    Log::Warning("Synth: tune length {} beats is invalid; using 0", beats);
    return 0.0f;
}

}  // namespace

// The buffer's length uses _secondsPerBeat, so that member must be initialised before _buffer. At
// 120 beats a minute a beat lasts 0.5 s, and 16 beats need 8 s.
Sequencer::Sequencer(float beatsPerMinute, float lengthBeats, bool loops)
    : _secondsPerBeat(60.0f / ValidTempo(beatsPerMinute)),
      _buffer(ValidBeats(lengthBeats) * _secondsPerBeat, loops) {}

// Applies the same checks and arithmetic as the constructor, so a tune's length can be known
// before a Sequencer is built.
float Sequencer::SecondsFor(float beatsPerMinute, float lengthBeats) {
    const float secondsPerBeat = 60.0f / ValidTempo(beatsPerMinute);
    return ValidBeats(lengthBeats) * secondsPerBeat;
}

float Sequencer::AddPart(const Instrument& instrument, std::string_view notes, float startBeat) {
    float beat = ValidStart(startBeat);
    // The length carries over from note to note. From beat 0, "C4:2 D4 | -:1 E4+G4" places C4 at
    // 0, D4 at 2 for two beats, a rest at 4 and the chord at 5, and returns 6.
    float beats = 1.0f;
    std::size_t at = 0;
    while (at < notes.size()) {
        const std::size_t begin = notes.find_first_not_of(" \t\n", at);
        if (begin == std::string_view::npos) break;
        // The last token has no separator after it; npos is then reduced to the end of the text.
        const std::size_t end = std::min(notes.find_first_of(" \t\n", begin), notes.size());
        at = end;
        const std::string_view token = notes.substr(begin, end - begin);
        if (token == "|") continue;
        const std::size_t colon = token.find(':');
        if (colon != std::string_view::npos) {
            const std::string_view length = token.substr(colon + 1);
            float parsed = 0.0f;
            const auto [ptr, ec] =
                std::from_chars(length.data(), length.data() + length.size(), parsed);
            if (ec == std::errc{} && ptr == length.data() + length.size() && Positive(parsed))
                beats = parsed;
            else
                Log::Warning("Synth: note '{}' has a bad length; using {} beats", token, beats);
        }
        // Without a colon the count is npos, which takes the whole token.
        const std::string_view chord = token.substr(0, colon);
        if (chord != "-") AddChord(instrument, chord, beat, beats);
        // Rests and unreadable notes advance the time too, so a mistake in one note does not shift
        // those after it.
        beat += beats;
    }
    return beat;
}

void Sequencer::AddChord(const Instrument& instrument, std::string_view chord, float beat,
                         float beats) {
    const float gate = std::clamp(instrument.gate, 0.05f, 1.0f);
    while (!chord.empty()) {
        const std::size_t plus = std::min(chord.find('+'), chord.size());
        const std::string_view name = chord.substr(0, plus);
        // The cut is limited to the remaining text, because the last name has no plus sign after
        // it.
        chord.remove_prefix(std::min(plus + 1, chord.size()));
        const std::optional<int> note = NoteNumber(name);
        if (!note) {
            Log::Warning("Synth: '{}' is not a note; it rests instead", name);
            continue;
        }
        Tone tone = instrument.tone;
        tone.frequency = NoteFrequency(*note + instrument.transpose);
        // The instrument's end frequency is one fixed pitch, so keeping it would make every note
        // slide to the same place.
        if (tone.endFrequency > 0.0f) tone.endFrequency = 0.0f;
        // The gate shortens only the held part: a one-beat note at 120 beats a minute with gate
        // 0.8 is held for 0.4 s, and its release follows.
        tone.hold = beats * _secondsPerBeat * gate;
        tone.seed = static_cast<std::uint32_t>(*note) * 131u + static_cast<std::uint32_t>(beat * 8);
        _buffer.Add(tone, beat * _secondsPerBeat);
    }
}

float Sequencer::AddDrums(std::string_view pattern, float stepBeats, float volume,
                          float startBeat) {
    if (!Positive(stepBeats)) {
        Log::Warning("Synth: drum step {} beats is invalid; using 0.5", stepBeats);
        stepBeats = 0.5f;
    }
    float beat = ValidStart(startBeat);
    for (const char step : pattern) {
        // Bars and spaces are for the reader and take no time, unlike '.' and '-', which are
        // silent steps.
        if (step == '|' || step == ' ') continue;
        const float at = beat * _secondsPerBeat;
        // Advanced before the switch, so silent and unknown steps also take their time. With
        // half-beat steps from 0, "k.h." puts the kick at 0, the hat at 1 and returns 2.
        beat += stepBeats;
        switch (step) {
            case 'k':
                AddDrum(_buffer, Drum::Kick, at, volume);
                break;
            case 's':
                AddDrum(_buffer, Drum::Snare, at, volume);
                break;
            case 'h':
                AddDrum(_buffer, Drum::Hat, at, volume);
                break;
            case 'o':
                AddDrum(_buffer, Drum::OpenHat, at, volume);
                break;
            case 't':
                AddDrum(_buffer, Drum::Shaker, at, volume);
                break;
            case 'c':
                AddDrum(_buffer, Drum::Clap, at, volume);
                break;
            case '.':
            case '-':
                break;
            default:
                Log::Warning("Synth: drum step '{}' is unknown; it stays silent", step);
        }
    }
    return beat;
}

AudioClip Sequencer::Render(std::string name, float peak, float drive) const {
    std::vector<std::int16_t> pcm = RenderSamples(name, peak, drive);
    return AudioClip(std::move(name), 1, std::move(pcm), SampleRate);
}

std::vector<std::int16_t> Sequencer::RenderSamples(std::string_view name, float peak,
                                                   float drive) const {
    // Fades a copy, so the sequencer can be rendered again or given more parts without the edges
    // being faded twice.
    Buffer faded = _buffer;
    faded.FadeEdges(0.004f);
    return faded.ToSamples(name, peak, drive);
}

}  // namespace engine::synth
