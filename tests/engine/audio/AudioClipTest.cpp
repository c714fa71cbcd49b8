// Clips made on demand: their length is known before their samples, the recipe runs once however
// many copies or threads ask, a recipe of the wrong size cannot change the clip's length, and the
// silent backend plays such a clip for its whole length without ever making it.
#include "engine/audio/AudioClip.h"
#include "engine/audio/SilentAudioBackend.h"
#include "tests/support/WarningLog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace engine {
namespace {

// A recipe making `count` samples 1, 2, 3 … and counting its runs.
ClipSamples::Recipe Counting(std::size_t count, std::shared_ptr<std::atomic<int>> runs) {
    // The lambda holds its own count and a share of the counter, so it can run long after this
    // function returns. The counter is atomic because a recipe may run on another thread. Values
    // past 32767 don't fit a sample and wrap, so long clips are checked by size only.
    return [count, runs] {
        ++*runs;
        std::vector<std::int16_t> samples(count);
        for (std::size_t i = 0; i < count; ++i) samples[i] = static_cast<std::int16_t>(i + 1);
        return samples;
    };
}

TEST(AudioClip, AClipMadeOnDemandKnowsItsLengthFirstAndIsMadeOnce) {
    auto runs = std::make_shared<std::atomic<int>>(0);
    const AudioClip clip("Later", 1, 4410, Counting(4410, runs));
    EXPECT_FALSE(clip.IsMade());
    EXPECT_FALSE(clip.Empty());
    EXPECT_EQ(clip.SampleCount(), 4410u);
    EXPECT_FLOAT_EQ(clip.Length(), 0.1f);  // 4410 frames at 44100 a second
    EXPECT_EQ(*runs, 0) << "nothing is made for reading the length";

    // Copied while the samples are still unmade, so the checks below show that the pending work
    // itself is shared: asking the original also makes the copy.
    const AudioClip copy = clip;
    ASSERT_EQ(clip.Samples().size(), 4410u);
    EXPECT_EQ(clip.Samples()[4409], 4410);
    EXPECT_TRUE(clip.IsMade());
    EXPECT_TRUE(copy.IsMade()) << "a copy shares what was made";
    EXPECT_EQ(copy.Samples(), clip.Samples());
    // Unmade() gives null once the samples exist.
    EXPECT_EQ(clip.Unmade(), nullptr);
    EXPECT_EQ(*runs, 1);
}

// The length given at construction wins over what the recipe returns. SampleCount() counts frames,
// not single values: the stereo case promises 2 frames, so it holds 2 x 2 = 4 values, the 2 made
// and 2 zeros.
TEST(AudioClip, ARecipeOfTheWrongSizeIsFittedToTheLengthAndReported) {
    struct Case {
        const char* what;
        int channels;
        std::size_t frames;
        std::size_t made;                    // samples the recipe makes
        std::vector<std::int16_t> expected;  // what the clip then holds
    };
    const Case cases[] = {
        {"short mono, padded", 1, 5, 3, {1, 2, 3, 0, 0}},
        {"long mono, cut", 1, 2, 4, {1, 2}},
        {"short stereo, padded by whole frames", 2, 2, 2, {1, 2, 0, 0}},
        {"nothing at all", 1, 3, 0, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const test::WarningLog warnings;
        auto runs = std::make_shared<std::atomic<int>>(0);
        const AudioClip clip("Odd", c.channels, c.frames, Counting(c.made, runs));
        // This first read runs the recipe, and only then can the wrong size be noticed, so the
        // warning check has to follow it.
        EXPECT_EQ(clip.Samples(), c.expected);
        EXPECT_EQ(clip.SampleCount(), c.frames) << "the length it promised";
        EXPECT_TRUE(warnings.Mentions("Odd")) << "the log names the clip";
    }
}

// With no recipe the 100 frames asked for are dropped rather than filled with silence.
TEST(AudioClip, WithoutARecipeTheClipIsEmptyAndSaysSo) {
    const test::WarningLog warnings;
    const AudioClip clip("Nothing", 1, 100, nullptr);
    EXPECT_TRUE(clip.Empty());
    EXPECT_TRUE(clip.Samples().empty());
    EXPECT_TRUE(warnings.Mentions("Nothing"));
}

TEST(AudioClip, ThreadsAskingAtOnceShareOneMaking) {
    auto runs = std::make_shared<std::atomic<int>>(0);
    const AudioClip clip("Shared", 1, 200000, Counting(200000, runs));
    // Holds the threads in a spin until all are started, so that their first reads overlap as
    // closely as possible.
    std::atomic<bool> go{false};
    // Sized before the threads start: each writes only its own element, so no lock is needed, and
    // the results are read after the joins.
    std::vector<const std::vector<std::int16_t>*> seen(4, nullptr);
    std::vector<std::thread> askers;
    for (std::size_t i = 0; i < seen.size(); ++i)
        askers.emplace_back([&, i] {
            while (!go) std::this_thread::yield();
            seen[i] = &clip.Samples();
        });
    go = true;
    for (std::thread& asker : askers) asker.join();
    EXPECT_EQ(*runs, 1);
    for (const auto* samples : seen) {
        // Compares addresses, not contents: equal samples in separate buffers would fail.
        ASSERT_EQ(samples, seen.front()) << "every asker reads the same samples";
        EXPECT_EQ(samples->size(), 200000u) << "and only once they are all there";
    }
}

TEST(AudioClip, TheSilentBackendPlaysAClipForItsLengthWithoutMakingIt) {
    SilentAudioBackend backend;
    auto runs = std::make_shared<std::atomic<int>>(0);
    const AudioClip clip("Unheard", 1, 22050, Counting(22050, runs));  // half a second
    const int voice = backend.AcquireVoice();
    backend.Start(voice, clip, {});
    // 22050 frames at 44100 a second last 0.5 s: still playing at 0.4, over at 0.6.
    backend.Advance(0.4f);
    EXPECT_EQ(backend.State(voice), VoiceState::Playing);
    backend.Advance(0.2f);
    EXPECT_EQ(backend.State(voice), VoiceState::Idle) << "it ended at its length";
    ASSERT_EQ(backend.PlayedClips().size(), 1u);
    EXPECT_EQ(backend.PlayedClips().front().clipName, "Unheard");
    EXPECT_EQ(*runs, 0);
    EXPECT_FALSE(clip.IsMade());
}

}  // namespace
}  // namespace engine
