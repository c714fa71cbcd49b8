// The synthesiser: pitch, envelopes, sweeps, note names, the beat grid and a master stage that
// never lets a mix reach the 16-bit limits.
#include "engine/audio/Synth.h"

#include "engine/core/Log.h"
#include "tests/support/WarningLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace engine::synth {
namespace {

// Sign changes between first and last (sample indices), skipping exact zeros.
int ZeroCrossings(const std::vector<float>& samples, std::size_t first, std::size_t last) {
    int crossings = 0;
    // Zero stands for "no non-zero sample yet", so the first one sets the sign without being
    // counted.
    float previous = 0.0f;
    // There is no check against samples.size() here, unlike in PeakBetween, so last must not lie
    // past the end of the samples.
    for (std::size_t i = first; i < last; ++i) {
        const float s = samples[i];
        // A zero leaves previous alone: 0.5, 0, -0.5 counts as one crossing and 0.5, 0, 0.5 as
        // none.
        if (s == 0.0f) continue;
        if (previous != 0.0f && (s > 0.0f) != (previous > 0.0f)) ++crossings;
        previous = s;
    }
    return crossings;
}

float PeakBetween(const std::vector<float>& samples, std::size_t first, std::size_t last) {
    float peak = 0.0f;
    // The end is clamped to the buffer, and an empty range gives 0, which a caller cannot tell
    // from silence.
    for (std::size_t i = first; i < last && i < samples.size(); ++i)
        peak = std::max(peak, std::fabs(samples[i]));
    return peak;
}

std::size_t At(float seconds) {
    // The cast drops the fraction, so an index may fall one sample before the exact time. Windows
    // that expect exact silence therefore start about a millisecond after a note's end.
    return static_cast<std::size_t>(seconds * SampleRate);
}

Tone Steady(Wave wave, float hz, float seconds) {
    Tone tone;
    tone.wave = wave;
    tone.frequency = hz;
    tone.hold = seconds;
    tone.volume = 0.5f;
    // With no attack, decay or release and a sustain of 1, the tone is at full level from its
    // first sample to the end of its hold. Tests can then read levels and crossings without
    // allowing for a fade.
    tone.envelope = {0.0f, 0.0f, 1.0f, 0.0f, 1};
    return tone;
}

TEST(Synth, EveryWaveRepeatsAtItsFrequency) {
    struct Case {
        Wave wave;
        float hz;
    };
    // The tone lasts one second, so the expected count is twice the pitch: 880 for 440 Hz. The
    // tolerance of 2 covers a crossing lost at either end. Noise has its own test because it has
    // no cycle to count.
    const Case cases[] = {{Wave::Sine, 440.0f},   {Wave::Sine, 110.0f},     {Wave::Sine, 1000.0f},
                          {Wave::Square, 440.0f}, {Wave::Triangle, 440.0f}, {Wave::Saw, 220.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.wave) << " at " << c.hz << " Hz");
        Buffer buffer(1.0f);
        buffer.Add(Steady(c.wave, c.hz, 1.0f), 0.0f);
        // Two sign changes a cycle.
        EXPECT_NEAR(ZeroCrossings(buffer.Samples(), 0, buffer.Size()), 2.0f * c.hz, 2.0f);
    }
}

TEST(Synth, ASineStaysWithinItsVolumeAndReachesIt) {
    Buffer buffer(0.5f);
    buffer.Add(Steady(Wave::Sine, 440.0f, 0.5f), 0.0f);
    // The check works both ways: a peak above Steady's volume of 0.5 fails, and so does a sine
    // that falls short of it.
    EXPECT_NEAR(buffer.Peak(), 0.5f, 0.001f);
}

TEST(Synth, NoiseHasNoPitchButFillsItsTime) {
    Buffer buffer(0.5f);
    buffer.Add(Steady(Wave::Noise, 440.0f, 0.5f), 0.0f);
    // A pitched 440 Hz tone would cross zero about 440 times in this half second, so a count above
    // 5000 rules out a cycle at that frequency.
    EXPECT_GT(ZeroCrossings(buffer.Samples(), 0, buffer.Size()), 5000);
    EXPECT_GT(PeakBetween(buffer.Samples(), At(0.4f), At(0.5f)), 0.3f);
}

TEST(Synth, EnvelopeRisesDecaysHoldsAndReleasesToZero) {
    // In order: attack 0.1 s, decay 0.2 s, sustain level 0.5, release 0.3 s, and a curve of 1,
    // which makes the ramps straight.
    const Envelope envelope{0.1f, 0.2f, 0.5f, 0.3f, 1};
    struct Case {
        float t;
        float hold;
        float level;
    };
    // At t 0.2 the decay is half done, so the level is 0.75, midway from 1 to 0.5. At 1.15 the
    // release is half done: 0.5 * 0.5 = 0.25. With a hold of 0.05 the attack has only reached 0.5
    // when the release begins, so t 0.2 gives 0.5 * (1 - 0.15 / 0.3) = 0.25. A time before the
    // start gives 0.
    const Case cases[] = {
        {0.0f, 1.0f, 0.0f},   {0.05f, 1.0f, 0.5f},  {0.1f, 1.0f, 1.0f},  {0.2f, 1.0f, 0.75f},
        {0.5f, 1.0f, 0.5f},   {1.15f, 1.0f, 0.25f}, {1.3f, 1.0f, 0.0f},  {5.0f, 1.0f, 0.0f},
        {0.05f, 0.05f, 0.5f},  // let go during the attack: releases from half way
        {0.2f, 0.05f, 0.25f}, {0.35f, 0.05f, 0.0f}, {-1.0f, 1.0f, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(envelope.Level(c.t, c.hold), c.level, 1e-5f)
            << "t " << c.t << " hold " << c.hold;
    // Length is hold plus release, 1.0 + 0.3. Attack and decay run inside the hold and add
    // nothing.
    EXPECT_FLOAT_EQ(envelope.Length(1.0f), 1.3f);
}

TEST(Synth, ARenderedNoteEndsInSilenceOnTime) {
    for (const int curve : {1, 3}) {
        SCOPED_TRACE(curve);
        Tone tone = Steady(Wave::Square, 330.0f, 0.2f);
        tone.envelope = {0.01f, 0.05f, 0.6f, 0.15f, curve};
        Buffer buffer(0.6f);
        // The note starts at 0.1 s, is held until 0.3 s and has faded out by 0.45 s. The windows
        // below are cut at those times.
        buffer.Add(tone, 0.1f);
        EXPECT_EQ(PeakBetween(buffer.Samples(), 0, At(0.1f)), 0.0f) << "nothing before its start";
        EXPECT_GT(PeakBetween(buffer.Samples(), At(0.15f), At(0.3f)), 0.25f);
        // This looks at the last millisecond of the release. With curve 1 the level there is at
        // most about 0.5 * 0.6 * 0.001 / 0.15 = 0.002, well under the bound.
        EXPECT_LT(PeakBetween(buffer.Samples(), At(0.449f), At(0.4501f)), 0.005f)
            << "the release reaches zero at hold + release";
        EXPECT_EQ(PeakBetween(buffer.Samples(), At(0.451f), buffer.Size()), 0.0f);
    }
}

TEST(Synth, PitchSweepGlidesFromStartToEnd) {
    Tone tone = Steady(Wave::Sine, 200.0f, 1.0f);
    // The pitch follows 200 * 4^t over the second: about 214 Hz in the middle of the first tenth
    // and 746 Hz in the middle of the last. That gives roughly 43 and 150 crossings in the two
    // windows.
    tone.endFrequency = 800.0f;
    Buffer buffer(1.0f);
    buffer.Add(tone, 0.0f);
    // Exponential glide: near 200 Hz at first, near 800 Hz at the end.
    EXPECT_NEAR(ZeroCrossings(buffer.Samples(), 0, At(0.1f)), 2 * 0.1 * 215.0, 4.0);
    EXPECT_NEAR(ZeroCrossings(buffer.Samples(), At(0.9f), At(1.0f)), 2 * 0.1 * 750.0, 6.0);
}

TEST(Synth, LowPassTakesTheEdgeOffASquare) {
    // Energy of the sample-to-sample steps: the jumps of a square put nearly all of it there.
    const auto roughness = [](const Buffer& buffer) {
        double sum = 0.0;
        // Starts at 1 because a step needs the sample before it.
        for (std::size_t i = 1; i < buffer.Size(); ++i) {
            const double step = buffer.Samples()[i] - buffer.Samples()[i - 1];
            sum += step * step;
        }
        return sum;
    };
    Buffer plain(0.2f);
    plain.Add(Steady(Wave::Square, 220.0f, 0.2f), 0.0f);
    Tone muffled = Steady(Wave::Square, 220.0f, 0.2f);
    // The filter is the one difference between the two tones, so a change in roughness comes from
    // it alone.
    muffled.filter = {FilterKind::LowPass, 500.0f, 0.0f, 0.707f};
    Buffer filtered(0.2f);
    filtered.Add(muffled, 0.0f);
    EXPECT_LT(roughness(filtered), 0.1 * roughness(plain));
    // 220 Hz for 0.2 s is 44 cycles, hence 88 crossings. Smoothing the edges must not add or lose
    // any.
    EXPECT_NEAR(ZeroCrossings(filtered.Samples(), 0, filtered.Size()), 88, 3) << "same pitch";
}

TEST(Synth, ALoudMixIsBroughtUnderTheLimitWithoutClipping) {
    Buffer buffer(0.5f);
    for (int i = 0; i < 8; ++i) {
        // Even i gives a square and odd i a saw, at 110, 220 and so on up to 880 Hz. At full
        // volume they add up in the buffer, which does not limit the sum.
        Tone tone = Steady(i % 2 ? Wave::Saw : Wave::Square, 110.0f * (i + 1), 0.5f);
        tone.volume = 1.0f;
        buffer.Add(tone, 0.0f);
    }
    ASSERT_GT(buffer.Peak(), 2.0f) << "the raw mix is far over full scale";
    for (const float drive : {0.0f, 1.0f, 3.0f}) {
        SCOPED_TRACE(drive);
        // ToClip can be called on a const Buffer, so the same raw mix serves all three drives.
        const AudioClip clip = buffer.ToClip("Loud", 0.9f, drive);
        int peak = 0;
        // Widening to int lets -32768 become 32768, which would then fail the limit check below.
        for (const std::int16_t s : clip.Samples()) peak = std::max(peak, std::abs(int{s}));
        EXPECT_LT(peak, 32767);
        // The second argument of ToClip sets the peak of the clip: 0.9 * 32767 is about 29490,
        // whatever the drive.
        EXPECT_NEAR(peak, 0.9 * 32767, 2.0);
    }
}

TEST(Synth, DriveLiftsTheQuietPartsAgainstThePeak) {
    Buffer buffer(0.5f);
    buffer.Add(Steady(Wave::Sine, 440.0f, 0.5f), 0.0f);
    const auto rms = [](const AudioClip& clip) {
        double sum = 0.0;
        // The cast comes before the product, so the squares are summed as doubles.
        for (const std::int16_t s : clip.Samples()) sum += static_cast<double>(s) * s;
        return std::sqrt(sum / clip.Samples().size());
    };
    const AudioClip driven = buffer.ToClip("Driven", 0.8f, 2.0f);
    // Both clips are scaled to the same 0.8 peak, so a higher RMS means the samples below the peak
    // were raised.
    EXPECT_GT(rms(driven), 1.1 * rms(buffer.ToClip("Clean", 0.8f)));
    // Squeezed, not chopped: only the very crest of each cycle reaches the peak.
    const std::int16_t top = *std::max_element(driven.Samples().begin(), driven.Samples().end());
    // Half a second at 440 Hz is 220 cycles, so fewer than 880 samples at the top means under four
    // a cycle on average. Hard clipping would leave longer flat runs there.
    const auto atTop = std::count(driven.Samples().begin(), driven.Samples().end(), top);
    EXPECT_LT(atTop, 220 * 4) << "220 cycles";
}

TEST(Synth, SilenceStaysSilentAndBadMasterSettingsFallBack) {
    const test::WarningLog warnings;
    const Buffer silent(0.1f);
    // The peak of 2.0 and the drive of -1.0 are each refused with a warning of their own. A silent
    // mix has no peak to scale up, yet the clip must keep its full length and hold only zeros.
    const AudioClip clip = silent.ToClip("Silent", 2.0f, -1.0f);
    EXPECT_EQ(static_cast<int>(warnings.lines.size()), 2);
    EXPECT_EQ(clip.SampleCount(), At(0.1f));
    EXPECT_TRUE(std::all_of(clip.Samples().begin(), clip.Samples().end(),
                            [](std::int16_t s) { return s == 0; }));
}

TEST(Synth, AToneWithABadSettingIsLeftOutAndLogged) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Tone nanPitch = Steady(Wave::Sine, nan, 0.1f);
    Tone negativeHold = Steady(Wave::Sine, 440.0f, -1.0f);
    Tone nanResonance = Steady(Wave::Saw, 440.0f, 0.1f);
    nanResonance.filter = {FilterKind::LowPass, 1000.0f, 0.0f, nan};
    Tone anHour = Steady(Wave::Sine, 440.0f, 3600.0f);
    Tone nanDuty = Steady(Wave::Square, 440.0f, 0.1f);
    nanDuty.duty = nan;
    // Each tone has a single bad setting, so one warning apiece is expected. The log is made anew
    // for each tone to keep the counts apart.
    for (const Tone& tone : {nanPitch, negativeHold, nanResonance, anHour, nanDuty}) {
        const test::WarningLog warnings;
        // The buffer loops, so a tone longer than it would wrap round rather than be cut at the
        // end. The hour-long tone therefore has to be refused outright.
        Buffer buffer(0.2f, true);
        buffer.Add(tone, 0.0f);
        EXPECT_EQ(buffer.Peak(), 0.0f);
        EXPECT_EQ(static_cast<int>(warnings.lines.size()), 1);
    }
}

TEST(Synth, ALoopingBufferFoldsTailsOntoItsStart) {
    for (const bool loops : {true, false}) {
        SCOPED_TRACE(loops);
        Buffer buffer(1.0f, loops);
        // The tone runs from 0.9 s to 1.2 s in a one-second buffer. When looping, the last 0.2 s
        // lands on the start, which covers the window checked; otherwise it is dropped.
        buffer.Add(Steady(Wave::Sine, 440.0f, 0.3f), 0.9f);
        const float start = PeakBetween(buffer.Samples(), 0, At(0.15f));
        if (loops)
            EXPECT_GT(start, 0.4f);
        else
            EXPECT_EQ(start, 0.0f);
    }
}

TEST(Synth, FadedEdgesStartAndEndAtZero) {
    Buffer buffer(0.5f);
    // An unfaded square stands at full level from its first sample, so a zero there can only come
    // from FadeEdges.
    buffer.Add(Steady(Wave::Square, 300.0f, 0.5f), 0.0f);
    buffer.FadeEdges(0.01f);
    EXPECT_EQ(buffer.Samples().front(), 0.0f);
    // The last sample need only be close to zero, while the first must be exactly zero.
    EXPECT_LT(std::fabs(buffer.Samples().back()), 0.01f);
    EXPECT_GT(PeakBetween(buffer.Samples(), At(0.2f), At(0.3f)), 0.4f);
}

TEST(Synth, NoteNamesAndNumbers) {
    struct Case {
        const char* name;
        int number;  // -1: not a note
    };
    // A name is a letter in either case, an optional # or b, and an octave that may be negative; a
    // plain number also counts. The range is 0 to 127: G9 is the top, so G#9 and "128" are
    // refused, as is anything left over after the octave.
    const Case cases[] = {{"C4", 60},  {"A4", 69}, {"C#5", 73}, {"Bb3", 58}, {"bb3", 58},
                          {"F#2", 42}, {"C-1", 0}, {"G9", 127}, {"72", 72},  {"G#9", -1},
                          {"H2", -1},  {"C", -1},  {"", -1},    {"C#", -1},  {"128", -1},
                          {"C4x", -1}, {"-", -1}};
    for (const Case& c : cases) {
        const std::optional<int> number = NoteNumber(c.name);
        if (c.number < 0)
            EXPECT_FALSE(number.has_value()) << c.name;
        else
            EXPECT_EQ(number, c.number) << c.name;
    }
    EXPECT_FLOAT_EQ(NoteFrequency(69), 440.0f);
    // Twelve semitones double the frequency. Middle C is nine below A4: 440 * 2^(-9/12) = 261.626.
    EXPECT_FLOAT_EQ(NoteFrequency(81), 880.0f);
    EXPECT_NEAR(NoteFrequency(60), 261.626f, 0.01f);
}

TEST(Synth, SequencerPlacesNotesOnTheBeatGrid) {
    Sequencer sequencer(120.0f, 4.0f, false);  // half a second a beat
    EXPECT_FLOAT_EQ(sequencer.SecondsPerBeat(), 0.5f);
    EXPECT_FLOAT_EQ(sequencer.Seconds(), 2.0f);
    Instrument flat;
    // The frequency and hold here are placeholders: the part's own notes supply pitch and length.
    // A gate of 1 lets a note sound for its whole length.
    flat.tone = Steady(Wave::Sine, 1.0f, 0.0f);
    flat.gate = 1.0f;
    // A length carries over until another is given, so A4 also lasts one beat, and the bar line
    // takes no time. The rest ends at beat 1, A4 at 2, the half rest at 2.5 and the chord at 3.
    // The result is in beats, not seconds.
    const float end = sequencer.AddPart(flat, "-:1 A4 | -:0.5 A5+E5:0.5");
    EXPECT_FLOAT_EQ(end, 3.0f);
    const std::vector<float>& mix = sequencer.Mix().Samples();
    EXPECT_EQ(PeakBetween(mix, 0, At(0.5f)), 0.0f) << "a one-beat rest first";
    EXPECT_NEAR(ZeroCrossings(mix, At(0.5f), At(1.0f)), 440, 2) << "A4 for one beat";
    EXPECT_EQ(PeakBetween(mix, At(1.001f), At(1.25f)), 0.0f) << "then half a beat of rest";
    // One note peaks at 0.5, so only two sounding together can exceed it.
    EXPECT_GT(PeakBetween(mix, At(1.25f), At(1.5f)), 0.5f) << "a two-note chord";
    EXPECT_EQ(PeakBetween(mix, At(1.501f), mix.size()), 0.0f);
}

TEST(Synth, SequencerRestsForWhatItCannotRead) {
    const test::WarningLog warnings;
    Sequencer sequencer(120.0f, 4.0f, false);
    Instrument plain;
    plain.tone = Steady(Wave::Sine, 1.0f, 0.0f);
    plain.gate = 1.0f;
    // X9 and Q become rests of the current length, one beat, and A4:zz still sounds for that
    // length. Four beats pass in all, with one warning for each of the three bad entries.
    EXPECT_FLOAT_EQ(sequencer.AddPart(plain, "A4:1 X9 Q A4:zz"), 4.0f);
    EXPECT_EQ(static_cast<int>(warnings.lines.size()), 3);
    const std::vector<float>& mix = sequencer.Mix().Samples();
    EXPECT_EQ(PeakBetween(mix, At(0.501f), At(1.5f)), 0.0f);
    EXPECT_GT(PeakBetween(mix, At(1.5f), At(2.0f)), 0.1f) << "a bad length keeps the last one";
}

TEST(Synth, DrumPatternsHitOnTheirSteps) {
    const test::WarningLog warnings;
    Sequencer sequencer(120.0f, 4.0f, false);
    // Eight steps of half a beat make 4 beats; the bar line is not a step, while the unknown 'x'
    // still uses one up.
    EXPECT_FLOAT_EQ(sequencer.AddDrums("k...|s.x.", 0.5f), 4.0f);
    EXPECT_EQ(static_cast<int>(warnings.lines.size()), 1) << "'x' is not a drum";
    const std::vector<float>& mix = sequencer.Mix().Samples();
    EXPECT_GT(PeakBetween(mix, 0, At(0.1f)), 0.3f) << "kick on the first step";
    EXPECT_EQ(PeakBetween(mix, At(0.5f), At(1.0f)), 0.0f) << "the kick is over by then";
    // The fifth step starts after four steps of 0.25 s, at 1.0 s.
    EXPECT_GT(PeakBetween(mix, At(1.0f), At(1.1f)), 0.1f) << "snare on the fifth step";
    // 1.5 s is where the 'x' falls, so this also shows that an unknown letter makes no sound.
    EXPECT_EQ(PeakBetween(mix, At(1.5f), mix.size()), 0.0f);
}

TEST(Synth, ALoopingTuneRendersWithQuietEnds) {
    Sequencer sequencer(120.0f, 2.0f, true);
    Instrument held;
    held.tone = Steady(Wave::Square, 220.0f, 0.0f);
    held.gate = 1.0f;
    // Two beats at 120 a minute fill the whole one-second loop with a square at full level.
    // Without a fade in Render, the first sample would be near 0.8 * 32767 instead of under 100.
    sequencer.AddPart(held, "A3:2");
    const AudioClip clip = sequencer.Render("Loop", 0.8f, 1.0f);
    EXPECT_FLOAT_EQ(clip.Length(), 1.0f);
    EXPECT_LT(std::abs(clip.Samples().front()), 100);
    EXPECT_LT(std::abs(clip.Samples().back()), 100);
}

}  // namespace
}  // namespace engine::synth
