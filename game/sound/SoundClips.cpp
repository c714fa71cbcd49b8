// Recipes for the game's sounds. Effects are short layered tones (a body, a sparkle, a click);
// tunes are written as note lists over a few chords and rendered by the sequencer. Effects sit a
// little louder than the music so a pick or a coin always reads over the tune.
#include "game/sound/SoundClips.h"

#include "engine/audio/AudioBackend.h"
#include "engine/audio/Synth.h"
#include "engine/core/Log.h"

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <vector>

namespace game {
namespace {

using engine::AudioClip;
using namespace engine::synth;

// Turns short recipes into the game's audio clips. A recipe is a plain function that adds tones to
// a Buffer or parts and drums to a Sequencer; Effect and Sequenced wrap it in a lambda and give it
// to an AudioClip together with a size worked out from its length in seconds. Broken writes chord
// patterns in the same note text that the melodies use, so both go through AddPart. The
// constructor builds the single clips, then the stage tunes, and hands them to the audio backend
// once the whole set is in place.
constexpr float ClickPeak = 0.5f;
constexpr float EffectPeak = 0.7f;
constexpr float TunePeak = 0.55f;

// The recipes name their notes as literals; a typo there is a bug worth hearing as A4.
float Hz(std::string_view note) {
    // The fallback 69 is the MIDI number of A4, so a misspelt name costs a wrong pitch and a
    // logged error while the rest of the effect still plays.
    const std::optional<int> number = NoteNumber(note);
    if (!number) engine::Log::Error("SoundClips: '{}' is not a note", note);
    return NoteFrequency(number.value_or(69));
}

Tone Make(Wave wave, float hz, float hold, float volume, Envelope envelope, Filter filter = {}) {
    Tone tone;
    tone.wave = wave;
    tone.frequency = hz;
    tone.hold = hold;
    tone.volume = volume;
    tone.envelope = envelope;
    tone.filter = filter;
    return tone;
}

// A struck sound: straight up, then a falling decay to silence.
Tone Struck(Wave wave, float hz, float volume, float decay, Filter filter = {}) {
    // The hold spans the 0.002 s rise plus the whole decay, so the tone has already fallen to its
    // zero sustain level when the release begins. A decay of 0.18 gives a hold of 0.182; change
    // one and the other must follow.
    return Make(wave, hz, 0.002f + decay, volume, {0.002f, decay, 0.0f, 0.01f, 3}, filter);
}

// A small bell: a fundamental with two quicker, quieter overtones.
void Bell(Buffer& buffer, float hz, float at, float volume, float decay) {
    // All three partials start together and the higher ones die first, leaving a pure tail. With
    // volume 0.45 and decay 0.18 the octave gets 0.1575 and 0.09 s, and the third partial 0.054
    // and 0.054 s.
    buffer.Add(Struck(Wave::Sine, hz, volume, decay), at);
    buffer.Add(Struck(Wave::Sine, hz * 2.0f, volume * 0.35f, decay * 0.5f), at);
    buffer.Add(Struck(Wave::Sine, hz * 3.0f, volume * 0.12f, decay * 0.3f), at);
}

// ---- instruments -------------------------------------------------------------------------------

Instrument Play(Tone tone, float gate) {
    return {tone, gate, 0};
}

Instrument Flute(float volume) {
    // The 440 Hz and the zero hold say nothing about what is played: pitch and length come from
    // the note text given to AddPart. The same holds for the other instruments.
    Tone tone = Make(Wave::Triangle, 440.0f, 0.0f, volume, {0.03f, 0.15f, 0.75f, 0.18f, 1},
                     {FilterKind::LowPass, 3200.0f, 0.0f, 0.707f});
    tone.vibratoRate = 5.0f;
    tone.vibratoDepth = 0.12f;
    // Vibrato waits 0.2 s, so a half-beat note of the lobby tune (0.36 s) is mostly straight and
    // only the longer notes sway.
    tone.vibratoDelay = 0.2f;
    tone.detuneCents = 4.0f;
    return Play(tone, 0.92f);
}

// With no sustain level a note dies away by itself. Both callers pass a decay just under their
// half-beat step: 0.35 against 0.357 s at 84 beats a minute, 0.2 against 0.208 s at 144. A longer
// decay would blur the arpeggio.
Instrument Marimba(float volume, float decay) {
    return Play(Make(Wave::Sine, 440.0f, 0.0f, volume, {0.002f, decay, 0.0f, 0.06f, 3}), 1.0f);
}

// Unlike the marimba it keeps a faint sustain of 0.15, so a two-beat melody note does not fall
// silent before it ends.
Instrument Mallet(float volume) {
    return Play(Make(Wave::Triangle, 440.0f, 0.0f, volume, {0.002f, 0.25f, 0.15f, 0.1f, 2},
                     {FilterKind::LowPass, 4500.0f, 0.0f, 0.707f}),
                0.9f);
}

Instrument SoftBass(float volume) {
    return Play(Make(Wave::Triangle, 110.0f, 0.0f, volume, {0.01f, 0.12f, 0.8f, 0.08f, 1},
                     {FilterKind::LowPass, 700.0f, 0.0f, 0.707f}),
                0.85f);
}

// The shorter gate of 0.7, against 0.85 for the soft bass, separates repeated notes, which matters
// for the stage bass line with its eight notes a bar.
Instrument PunchBass(float volume) {
    return Play(Make(Wave::Square, 110.0f, 0.0f, volume, {0.003f, 0.08f, 0.6f, 0.04f, 1},
                     {FilterKind::LowPass, 750.0f, 0.0f, 1.4f}),
                0.7f);
}

// The 0.25 s rise needs long notes: a four-beat chord in the lobby tune lasts about 2.86 s, but on
// half-beat notes the pad would hardly reach its level.
Instrument Pad(float volume) {
    Tone tone = Make(Wave::Saw, 440.0f, 0.0f, volume, {0.25f, 0.3f, 0.7f, 0.4f, 1},
                     {FilterKind::LowPass, 900.0f, 0.0f, 0.707f});
    tone.detuneCents = 10.0f;
    return Play(tone, 0.95f);
}

Instrument ChipLead(float volume) {
    Tone tone = Make(Wave::Square, 440.0f, 0.0f, volume, {0.005f, 0.1f, 0.6f, 0.08f, 1},
                     {FilterKind::LowPass, 3800.0f, 0.0f, 0.707f});
    tone.duty = 0.25f;
    tone.detuneCents = 5.0f;
    tone.vibratoRate = 6.0f;
    tone.vibratoDepth = 0.1f;
    tone.vibratoDelay = 0.15f;
    return Play(tone, 0.85f);
}

// Rise and decay take 0.122 s and the sustain is zero, so at 128 beats a minute a stab is over
// well within its half-beat of 0.234 s and the beat after it stays open.
Instrument Stab(float volume) {
    return Play(Make(Wave::Square, 440.0f, 0.0f, volume, {0.002f, 0.12f, 0.0f, 0.03f, 2},
                     {FilterKind::LowPass, 2200.0f, 700.0f, 0.707f}),
                0.9f);
}

Instrument Brass(float volume) {
    Tone tone = Make(Wave::Saw, 440.0f, 0.0f, volume, {0.03f, 0.1f, 0.75f, 0.15f, 1},
                     {FilterKind::LowPass, 2200.0f, 0.0f, 1.2f});
    tone.detuneCents = 8.0f;
    tone.vibratoRate = 5.5f;
    tone.vibratoDepth = 0.12f;
    tone.vibratoDelay = 0.25f;
    return Play(tone, 0.85f);
}

// The long decay of 0.6 s suits single closing notes: both jingles give it one last note of 0.6 s
// or more.
Instrument Glock(float volume) {
    return Play(Make(Wave::Sine, 440.0f, 0.0f, volume, {0.002f, 0.6f, 0.0f, 0.3f, 3}), 1.0f);
}

// Spreads chords over a rhythm, one bar per chord. `bars` lists chords such as "C4+E4+G4";
// each pattern token picks chord notes by index (0 the lowest), '^' after an index raises it an
// octave, ',' lowers it, several indices sound together, and "-" rests.
std::string Broken(std::string_view bars, std::string_view pattern, float step) {
    // For example, the bar "C4+E4+G4" with the pattern "0 1^ -" and a step of 0.5 gives "60:0.5
    // 76:0.5 -:0.5 ". Notes leave as numbers, so an octave shift is plain arithmetic.
    std::string out;
    std::size_t at = 0;
    while (at < bars.size()) {
        const std::size_t begin = bars.find_first_not_of(' ', at);
        // Only spaces are left; without this stop, taking the substring at npos would throw.
        if (begin == std::string_view::npos) break;
        // For the last chord find returns npos, the largest size, so the smaller value is the end
        // of the text.
        const std::size_t end = std::min(bars.find(' ', begin), bars.size());
        at = end;
        std::vector<int> notes;
        std::string_view chord = bars.substr(begin, end - begin);
        while (!chord.empty()) {
            const std::size_t plus = std::min(chord.find('+'), chord.size());
            notes.push_back(NoteNumber(chord.substr(0, plus)).value_or(69));
            // Steps over the '+' as well, but not past the end: after the last note there is no
            // '+', and removing more than remains is undefined.
            chord.remove_prefix(std::min(plus + 1, chord.size()));
        }
        std::size_t p = 0;
        while (p < pattern.size()) {
            const std::size_t tokenBegin = pattern.find_first_not_of(' ', p);
            if (tokenBegin == std::string_view::npos) break;
            const std::size_t tokenEnd = std::min(pattern.find(' ', tokenBegin), pattern.size());
            p = tokenEnd;
            const std::string_view token = pattern.substr(tokenBegin, tokenEnd - tokenBegin);
            if (token == "-") {
                // A rest takes one step like any other token, so a bar lasts tokens times step:
                // eight tokens of 0.5 make four beats.
                out += fmt::format("-:{} ", step);
                continue;
            }
            std::string stack;
            for (std::size_t i = 0; i < token.size(); ++i) {
                // Marks are skipped here because the digit before them has already looked ahead
                // for them. An index is a single digit, so "012" means three notes together, not
                // twelve.
                if (token[i] < '0' || token[i] > '9') continue;
                // An index beyond the chord wraps round: 2 on the two-note chord "C2+G2" picks C2
                // again. The list cannot be empty, since a chord has at least one character and so
                // yields at least one note, which keeps the modulo from dividing by zero.
                int note = notes[static_cast<std::size_t>(token[i] - '0') % notes.size()];
                // A mark binds only to the digit right before it: "01^" raises note 1 and leaves
                // note 0 alone.
                if (i + 1 < token.size() && token[i + 1] == '^') note += 12;
                if (i + 1 < token.size() && token[i + 1] == ',') note -= 12;
                if (!stack.empty()) stack += '+';
                stack += std::to_string(note);
            }
            // The trailing space lets a caller join two results with +, as the tunes do to give
            // their last bar a pattern of its own.
            out += fmt::format("{}:{} ", stack, step);
        }
    }
    return out;
}

// ---- clips made on demand ----------------------------------------------------------------------

// How a sequenced clip is laid out: its tempo, its length in beats, and whether it loops.
struct Tempo {
    float beatsPerMinute;
    // Covers the parts and any ring-out: the tunes use four beats a bar, so 8 bars are 32 and 12
    // bars are 48, while the jingles add a little after their last note.
    float lengthBeats;
    bool loops;
};

// An effect composed in a plain buffer of `seconds`, made when first heard.
AudioClip Effect(const char* name, float seconds, float peak, void (*compose)(Buffer&)) {
    // The size given here and the buffer made later come from the same `seconds`, so the announced
    // length matches the samples. The lambda keeps only the pointer to the name, so callers must
    // pass text that outlives the clip, such as a literal.
    return AudioClip(name, 1, Buffer::SizeFor(seconds), [name, seconds, peak, compose] {
        Buffer buffer(seconds);
        compose(buffer);
        return buffer.ToSamples(name, peak);
    });
}

// A tune or a jingle written for the sequencer, made when first heard.
AudioClip Sequenced(const char* name, Tempo tempo, float peak, float drive,
                    void (*compose)(Sequencer&)) {
    // Tempo and length go both into this size and into the sequencer built later; they must stay
    // the same pair or the clip would announce a length it does not have.
    const float seconds = Sequencer::SecondsFor(tempo.beatsPerMinute, tempo.lengthBeats);
    return AudioClip(name, 1, Buffer::SizeFor(seconds), [name, tempo, peak, drive, compose] {
        Sequencer sequencer(tempo.beatsPerMinute, tempo.lengthBeats, tempo.loops);
        compose(sequencer);
        return sequencer.RenderSamples(name, peak, drive);
    });
}

// ---- effects -----------------------------------------------------------------------------------

void ComposeButtonClick(Buffer& buffer) {
    // Hold plus release is 0.052 s, which fits the 0.06 s clip; a longer tail needs a longer clip
    // in the constructor.
    Tone blip = Make(Wave::Sine, 1500.0f, 0.012f, 0.8f, {0.001f, 0.012f, 0.35f, 0.04f, 2});
    blip.endFrequency = 950.0f;
    buffer.Add(blip, 0.0f);
    buffer.Add(Make(Wave::Noise, 100.0f, 0.003f, 0.3f, {0.0005f, 0.003f, 0.0f, 0.006f, 2},
                    {FilterKind::BandPass, 4000.0f, 0.0f, 1.2f}),
               0.0f);
}

void ComposeCoin(Buffer& buffer) {
    Tone first = Make(Wave::Square, Hz("B5"), 0.07f, 0.45f, {0.002f, 0.03f, 0.7f, 0.015f, 1},
                      {FilterKind::LowPass, 5000.0f, 0.0f, 0.707f});
    buffer.Add(first, 0.0f);
    Tone second = Make(Wave::Square, Hz("E6"), 0.08f, 0.45f, {0.002f, 0.05f, 0.6f, 0.35f, 2},
                       {FilterKind::LowPass, 6000.0f, 2500.0f, 0.707f});
    // The first note lasts until 0.085 s with its release, so starting the second at 0.075 s
    // overlaps them slightly and leaves no gap.
    buffer.Add(second, 0.075f);
    Bell(buffer, Hz("E6"), 0.075f, 0.3f, 0.4f);
    buffer.Add(Struck(Wave::Sine, Hz("B7"), 0.08f, 0.06f), 0.12f);
    buffer.Add(Struck(Wave::Sine, Hz("E7"), 0.07f, 0.08f), 0.18f);
}

void ComposeUpgrade(Buffer& buffer) {
    const char* const climb[] = {"C5", "E5", "G5", "C6", "E6", "G6"};
    float at = 0.0f;
    for (const char* note : climb) {
        buffer.Add(Struck(Wave::Triangle, Hz(note), 0.35f, 0.18f), at);
        buffer.Add(Struck(Wave::Sine, Hz(note) * 2.0f, 0.1f, 0.1f), at);
        at += 0.055f;
    }
    // Glides up two octaves beneath the climb, and its 0.35 s hold carries it just past the entry
    // of the closing chord.
    Tone shimmer = Make(Wave::Sine, 700.0f, 0.35f, 0.12f, {0.05f, 0.1f, 0.8f, 0.1f, 1});
    shimmer.endFrequency = 2800.0f;
    shimmer.vibratoRate = 18.0f;
    shimmer.vibratoDepth = 0.4f;
    buffer.Add(shimmer, 0.0f);
    // The climb puts its six notes 0.055 s apart, the last at 0.275 s, so the chord at 0.33 s
    // falls exactly on the next step. Changing the spacing means moving this time too.
    for (const char* note : {"C6", "E6", "G6"}) Bell(buffer, Hz(note), 0.33f, 0.22f, 0.55f);
    buffer.Add(Make(Wave::Noise, 100.0f, 0.3f, 0.05f, {0.1f, 0.2f, 0.3f, 0.25f, 2},
                    {FilterKind::HighPass, 9000.0f, 0.0f, 0.707f}),
               0.3f);
}

void ComposeShutter(Buffer& buffer) {
    const auto click = [&](float at, float band, float volume) {
        buffer.Add(
            Struck(Wave::Noise, 100.0f, volume, 0.018f, {FilterKind::BandPass, band, 0.0f, 1.6f}),
            at);
        Tone thunk = Struck(Wave::Sine, 220.0f, volume * 0.5f, 0.035f);
        thunk.endFrequency = 110.0f;
        buffer.Add(thunk, at);
    };
    // The two clicks frame a soft noise that runs from 0.015 to 0.095 s, just into the second
    // click at 0.085 s, so the pair is heard as one movement. The second click is brighter and a
    // little quieter.
    click(0.0f, 2200.0f, 0.8f);
    buffer.Add(Make(Wave::Noise, 100.0f, 0.06f, 0.08f, {0.01f, 0.02f, 0.8f, 0.02f, 1},
                    {FilterKind::BandPass, 1500.0f, 4000.0f, 1.0f}),
               0.015f);
    click(0.085f, 3400.0f, 0.7f);
}

void ComposeNewNeighbour(Sequencer& fanfare) {
    // The three pick-up notes add up to exactly one beat (0.33 + 0.33 + 0.34), so the long G5
    // lands with the first drum hits. The parts end at beat 4 of 5.5, which leaves 0.6 s at 150
    // beats a minute for ringing out.
    fanfare.AddPart(Brass(0.4f), "G4:0.33 C5:0.33 E5:0.34 G5:1 E5:0.5 G5:1.5");
    fanfare.AddPart(Brass(0.25f), "E4:0.33 G4:0.33 C5:0.34 E5:1 C5:0.5 E5:1.5");
    fanfare.AddPart(SoftBass(0.4f), "C3:1 G2:1 C3:2");
    // The rest of 2.5 beats brings the glockenspiel in together with the last brass note.
    fanfare.AddPart(Glock(0.15f), "-:2.5 G6:1.5");
    fanfare.AddDrums("..k.kk", 0.5f, 0.6f);
    fanfare.AddDrums("..o..c", 0.5f, 0.6f);
}

void ComposeRightPick(Buffer& buffer) {
    Bell(buffer, Hz("C6"), 0.0f, 0.45f, 0.18f);
    // A rising fifth, with a softer G5 an octave below the second bell for body. This bell ends at
    // about 0.36 s, inside the 0.4 s clip.
    Bell(buffer, Hz("G6"), 0.07f, 0.5f, 0.28f);
    buffer.Add(Struck(Wave::Triangle, Hz("G5"), 0.2f, 0.2f), 0.07f);
}

void ComposeWrongPick(Buffer& buffer) {
    const Filter muffled{FilterKind::LowPass, 900.0f, 600.0f, 1.0f};
    buffer.Add(Make(Wave::Square, Hz("A3"), 0.1f, 0.4f, {0.005f, 0.05f, 0.7f, 0.04f, 1}, muffled),
               0.0f);
    buffer.Add(Make(Wave::Triangle, Hz("A2"), 0.1f, 0.3f, {0.005f, 0.05f, 0.7f, 0.04f, 1}), 0.0f);
    Tone droop = Make(Wave::Square, Hz("E3"), 0.2f, 0.4f, {0.005f, 0.08f, 0.7f, 0.12f, 2},
                      {FilterKind::LowPass, 800.0f, 400.0f, 1.0f});
    // A factor of 0.94 is about one semitone down. The sub tone below uses the same factor, so the
    // two stay an octave apart as they sink.
    droop.endFrequency = Hz("E3") * 0.94f;
    droop.vibratoRate = 9.0f;
    droop.vibratoDepth = 0.3f;
    buffer.Add(droop, 0.13f);
    Tone sub = Make(Wave::Triangle, Hz("E2"), 0.2f, 0.3f, {0.005f, 0.08f, 0.7f, 0.12f, 2});
    sub.endFrequency = Hz("E2") * 0.94f;
    buffer.Add(sub, 0.13f);
}

void ComposeRevive(Buffer& buffer) {
    for (const char* note : {"F4", "A4", "C5"}) {
        Tone pad = Make(Wave::Saw, Hz(note), 0.8f, 0.12f, {0.35f, 0.2f, 0.8f, 0.5f, 1},
                        {FilterKind::LowPass, 600.0f, 2500.0f, 0.707f});
        pad.detuneCents = 12.0f;
        buffer.Add(pad, 0.0f);
    }
    // The five bells start 0.12 s apart from 0.15 s, the last at 0.63 s, and the A6 at 0.8 s
    // crowns them while the pads are still held.
    float at = 0.15f;
    for (const char* note : {"C5", "F5", "A5", "C6", "F6"}) {
        Bell(buffer, Hz(note), at, 0.3f, 0.5f);
        at += 0.12f;
    }
    Tone rise = Make(Wave::Sine, 400.0f, 0.6f, 0.08f, {0.1f, 0.1f, 0.8f, 0.2f, 1});
    rise.endFrequency = 1600.0f;
    rise.vibratoRate = 6.0f;
    rise.vibratoDepth = 0.2f;
    buffer.Add(rise, 0.0f);
    Bell(buffer, Hz("A6"), 0.8f, 0.2f, 0.6f);
}

void ComposeClear(Sequencer& jingle) {
    // A note without a length takes the length of the one before it, so this line is six half
    // beats plus two beats, five in all like the bass. The clip has six beats, leaving one for the
    // tail.
    jingle.AddPart(ChipLead(0.35f), "G4:0.5 C5 E5 G5 E5 G5 C6:2");
    jingle.AddPart(Mallet(0.25f), "E4:0.5 E4 G4 C5 G4 C5 E5:2");
    jingle.AddPart(SoftBass(0.45f), "C3:1 G2:1 E3:1 C3:2");
    jingle.AddPart(Glock(0.12f), "-:3 C7:2");
    jingle.AddDrums("k.s.k.k.", 0.5f, 0.6f);
    jingle.AddDrums("....s.c.", 0.5f, 0.5f);
    jingle.AddDrums("......o.", 0.5f, 0.6f);
}

void ComposeDefeat(Buffer& buffer) {
    // A droop of 1 keeps the pitch level and adds no vibrato; below 1 the note sinks to that share
    // of its pitch and wavers. Only the last note does so: 0.97 takes it down about half a
    // semitone.
    const auto wah = [&](const char* note, float at, float hold, float droop) {
        Tone horn = Make(Wave::Saw, Hz(note), hold, 0.4f, {0.04f, 0.1f, 0.8f, 0.12f, 1},
                         {FilterKind::LowPass, 500.0f, 1400.0f, 2.0f});
        horn.detuneCents = 6.0f;
        horn.endFrequency = Hz(note) * droop;
        if (droop < 1.0f) {
            horn.vibratoRate = 5.0f;
            horn.vibratoDepth = 0.35f;
            horn.vibratoDelay = 0.15f;
        }
        buffer.Add(horn, at);
        Tone body = Make(Wave::Triangle, Hz(note) * 0.5f, hold, 0.2f, horn.envelope);
        // Halving the end pitch as well keeps the body an octave under the horn through the droop.
        body.endFrequency = horn.endFrequency * 0.5f;
        buffer.Add(body, at);
    };
    wah("G3", 0.0f, 0.34f, 1.0f);
    wah("F#3", 0.42f, 0.34f, 1.0f);
    wah("F3", 0.84f, 0.34f, 1.0f);
    wah("E3", 1.3f, 0.7f, 0.97f);
}

void ComposeStamp(Buffer& buffer) {
    Tone thud = Make(Wave::Sine, 150.0f, 0.06f, 0.9f, {0.001f, 0.05f, 0.6f, 0.16f, 2});
    thud.endFrequency = 45.0f;
    buffer.Add(thud, 0.0f);
    buffer.Add(
        Struck(Wave::Noise, 100.0f, 0.5f, 0.05f, {FilterKind::LowPass, 700.0f, 0.0f, 0.707f}),
        0.0f);
    // The bell comes 12 ms after the thud, so the knock is heard first and the ring seems to come
    // out of it.
    Bell(buffer, Hz("A6"), 0.012f, 0.25f, 0.45f);
    buffer.Add(Struck(Wave::Sine, Hz("E7"), 0.1f, 0.3f), 0.012f);
}

// ---- tunes -------------------------------------------------------------------------------------

// 8 bars at 84 beats a minute in F: a flute over a marimba, a soft bass, a pad and a shaker.
void ComposeLobbyTune(Sequencer& tune) {
    // A carried length also runs across the '|' between bars, as in the bass below, where "F2:2"
    // sets two beats for the notes after it. Each bar must still add up to four beats, or this
    // part drifts against the others.
    tune.AddPart(Flute(0.32f),
                 "A5:1.5 G5:0.5 F5:1 C5:1 | E5:1.5 F5:0.5 G5:2 | F5:1 D5 Bb4 D5 | C5:3 -:1 | "
                 "D5:1 F5 A5:1.5 G5:0.5 | E5:1 C5 E5 A5 | G5:1.5 F5:0.5 D5:1 F5 | E5:2 G5:1 -:1");
    // Seven chords here and an eighth in the second call, whose pattern ends in two half-beat
    // rests, so the arpeggio breathes for a beat before the loop comes round.
    const std::string_view chords =
        "F4+A4+C5 E4+A4+C5 D4+F4+Bb4 E4+G4+C5 D4+F4+A4 E4+A4+C5 D4+F4+Bb4";
    tune.AddPart(Marimba(0.2f, 0.35f), Broken(chords, "0 1 2 1 0 1 2 1", 0.5f) +
                                           Broken("E4+G4+C5", "0 1 2 1 0 1 - -", 0.5f));
    tune.AddPart(SoftBass(0.45f),
                 "F2:2 C3 | A2 E3 | Bb2 F3 | C3 G2 | D3 A2 | A2 E3 | Bb2 F3 | C3 G2:1.5 -:0.5");
    tune.AddPart(Pad(0.08f),
                 "F3+A3+C4:4 A3+C4+E4 Bb3+D4+F4 C4+E4+G4 D4+F4+A4 A3+C4+E4 Bb3+D4+F4 "
                 "C4+E4+G4:3.5 -:0.5");
    for (int bar = 0; bar < 8; ++bar)
        tune.AddDrums(bar == 7 ? "k.t.t..." : "k.t.t.tt", 0.5f, 0.5f, bar * 4.0f);
}

// 12 bars at 128 beats a minute in C: a chip lead, off-beat stabs, a driving bass, a full kit.
void ComposeStageTuneOne(Sequencer& tune) {
    tune.AddPart(ChipLead(0.3f),
                 "E5:0.5 G5 C6:1 B5:0.5 G5 E5:1 | D5:0.5 G5 B5:1 A5:0.5 G5 D5:1 | "
                 "C5:0.5 E5 A5:1 G5:0.5 E5 C5:1 | F5:1 A5 G5:1.5 -:0.5 | "
                 "E5:0.5 G5 C6:1 D6:0.5 C6 G5:1 | B5:0.5 A5 G5:1 D5 G5 | "
                 "A5:0.5 G5 F5:1 C5:0.5 F5 A5:1 | G5:2 B4:0.5 D5 G5:1 | "
                 "A5:1.5 G5:0.5 E5:1 C5 | F5:1.5 E5:0.5 C5:1 A4 | "
                 "G5:1 E5:0.5 G5 C6:1 G5 | B5:1 A5:0.5 B5 D6:1 -:1");
    // The chords are set close together, so index 0 is not always the root ("B3+D4+G4" is a G
    // chord). The bass therefore has its own list of roots, and both lists must keep eleven
    // entries in step.
    const std::string_view chords =
        "C4+E4+G4 B3+D4+G4 C4+E4+A4 C4+F4+A4 C4+E4+G4 B3+D4+G4 C4+F4+A4 B3+D4+G4 "
        "C4+E4+A4 C4+F4+A4 C4+E4+G4";
    tune.AddPart(Stab(0.14f), Broken(chords, "- 012 - 012 - 012 - 012", 0.5f) +
                                  Broken("B3+D4+G4", "- 012 - 012 - 012 - -", 0.5f));
    const std::string_view roots =
        "C2+G2 G2+D3 A2+E3 F2+C3 C2+G2 G2+D3 F2+C3 G2+D3 A2+E3 F2+C3 C2+G2";
    // Each entry is a root and its fifth: on "C2+G2" the pattern plays C2 C2 C3 C2 G2 C2 C3 G2.
    tune.AddPart(PunchBass(0.4f), Broken(roots, "0 0 0^ 0 1 0 0^ 1", 0.5f) +
                                      Broken("G2+D3", "0 0 0^ 0 1 0 - -", 0.5f));
    for (int bar = 0; bar < 12; ++bar)
        tune.AddDrums(bar == 11 ? "khshsscs" : "khshkksh", 0.5f, 0.55f, bar * 4.0f);
}

// 12 bars at 144 beats a minute in G: a bouncy mallet lead doubled by a whistle, rolling
// arpeggios, a hopping bass, four on the floor with claps and a shaker.
void ComposeStageTuneTwo(Sequencer& tune) {
    const std::string_view melody =
        "G5:0.75 A5 B5:0.5 D6:1 B5 | G5:0.75 A5 B5:0.5 E6:1 D6 | "
        "C6:0.75 B5 A5:0.5 G5:1 E5 | F#5:0.75 G5 A5:0.5 D5:2 | "
        "G5:0.75 A5 B5:0.5 D6:1 G6 | E6:0.75 D6 B5:0.5 G5:1 B5 | "
        "C6:0.75 B5 A5:0.5 E5:1 G5 | A5:1 F#5:0.5 A5 D6:2 | "
        "E6:1 D6:0.5 C6 G5:1 E5 | F#5:1 A5:0.5 D6 C6:1 A5 | "
        "B5:1 G5:0.5 B5 E6:1 D6 | C6:0.75 B5 A5:0.5 F#5:1 -:1";
    tune.AddPart(Mallet(0.3f), melody);
    // The whistle is a changed copy of the flute, a plain sine an octave below the written melody.
    Instrument whistle = Flute(0.1f);
    whistle.tone.wave = Wave::Sine;
    whistle.transpose = -12;
    // Joins for the last four bars only: the search finds the start of bar 9, and 32 beats is
    // where eight bars end. The text there must begin with a note that states its length, as
    // nothing is carried over the cut. If the melody changes so that the phrase is not found,
    // substr throws.
    tune.AddPart(whistle, melody.substr(melody.find("E6:1 D6:0.5")), 32.0f);
    const std::string_view chords =
        "G3+B3+D4 E3+G3+B3 C4+E4+G4 D4+F#4+A4 G3+B3+D4 E3+G3+B3 C4+E4+G4 D4+F#4+A4 "
        "C4+E4+G4 D4+F#4+A4 E3+G3+B3";
    tune.AddPart(Marimba(0.12f, 0.2f), Broken(chords, "0 1 2 0^ 2 1 0 1", 0.5f) +
                                           Broken("D4+F#4+A4", "0 1 2 0^ 2 1 - -", 0.5f));
    const std::string_view roots =
        "G2+D3 E2+B2 C3+G3 D3+A3 G2+D3 E2+B2 C3+G3 D3+A3 C3+G3 D3+A3 E2+B2";
    // Four tokens of a whole beat fill the bar here, where the other patterns use eight of half a
    // beat.
    tune.AddPart(SoftBass(0.5f),
                 Broken(roots, "0 1 0^ 1", 1.0f) + Broken("D3+A3", "0 1 0^ -", 1.0f));
    for (int bar = 0; bar < 12; ++bar) {
        tune.AddDrums(bar == 11 ? "khchkcc." : "khchkhch", 0.5f, 0.5f, bar * 4.0f);
        // Sixteen quarter-beat hits make a bar; the last bar stops after twelve, three beats in,
        // so the loop restarts out of a short gap.
        tune.AddDrums(bar == 11 ? "tttttttttttt...." : "tttttttttttttttt", 0.25f, 0.35f,
                      bar * 4.0f);
    }
}

}  // namespace

SoundClips::SoundClips()
    : _buttonClick(Effect("ButtonClick", 0.06f, ClickPeak, ComposeButtonClick)),
      _coin(Effect("Coin", 0.55f, EffectPeak, ComposeCoin)),
      _upgrade(Effect("Upgrade", 1.0f, EffectPeak, ComposeUpgrade)),
      _shutter(Effect("Shutter", 0.25f, EffectPeak, ComposeShutter)),
      _newNeighbour(
          Sequenced("NewNeighbour", {150.0f, 5.5f, false}, EffectPeak, 1.2f, ComposeNewNeighbour)),
      _rightPick(Effect("RightPick", 0.4f, EffectPeak, ComposeRightPick)),
      _wrongPick(Effect("WrongPick", 0.5f, EffectPeak * 0.85f, ComposeWrongPick)),
      _revive(Effect("Revive", 1.6f, EffectPeak, ComposeRevive)),
      _clear(Sequenced("Clear", {160.0f, 6.0f, false}, EffectPeak, 1.3f, ComposeClear)),
      _defeat(Effect("Defeat", 2.3f, EffectPeak * 0.9f, ComposeDefeat)),
      _stamp(Effect("Stamp", 0.6f, EffectPeak, ComposeStamp)),
      _lobbyTune(Sequenced("LobbyTune", {84.0f, 32.0f, true}, TunePeak, 1.2f, ComposeLobbyTune)) {
    // All hands out pointers to the elements of this vector, so it must not grow once they are in
    // use; both tunes are added before PrepareAll runs.
    _stageTunes.reserve(2);
    _stageTunes.push_back(
        Sequenced("StageTune1", {128.0f, 48.0f, true}, TunePeak, 1.4f, ComposeStageTuneOne));
    _stageTunes.push_back(
        Sequenced("StageTune2", {144.0f, 48.0f, true}, TunePeak, 1.4f, ComposeStageTuneTwo));
    PrepareAll();
}

void SoundClips::PrepareAll() const {
    // The lobby tune plays as the game opens, the button click at the first tap, the stage tunes
    // only once a play starts.
    engine::IAudioBackend& backend = engine::AudioBackend::Current();
    backend.Prepare(_lobbyTune);
    // The pointer comparison leaves out the lobby tune, which was already handed over first.
    for (const engine::AudioClip* clip : All())
        if (clip != &_lobbyTune) backend.Prepare(*clip);
}

const engine::AudioClip& SoundClips::StageTune(int index) const {
    const int count = StageTuneCount();
    if (index >= 0 && index < count) return _stageTunes[static_cast<std::size_t>(index)];
    // C++ keeps the sign in a remainder, hence the added count: with two tunes, -1 gives -1, then
    // 1, and so tune 1, while 5 also gives tune 1. The count is never zero because the constructor
    // adds both tunes.
    const int wrapped = ((index % count) + count) % count;
    engine::Log::Warning("SoundClips: there is no stage tune {}; playing tune {}", index, wrapped);
    return _stageTunes[static_cast<std::size_t>(wrapped)];
}

std::vector<const engine::AudioClip*> SoundClips::All() const {
    // A new clip member must be added to this list by hand, or PrepareAll will not prepare it. The
    // pointers are good only as long as this object lives.
    std::vector<const engine::AudioClip*> all = {
        &_buttonClick, &_coin,   &_upgrade, &_shutter, &_newNeighbour, &_rightPick,
        &_wrongPick,   &_revive, &_clear,   &_defeat,  &_stamp,        &_lobbyTune};
    for (const engine::AudioClip& tune : _stageTunes) all.push_back(&tune);
    return all;
}

}  // namespace game
