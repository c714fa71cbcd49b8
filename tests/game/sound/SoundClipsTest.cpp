// The game's clips: each one there, as long as it is meant to be, at a sensible level, starting
// and ending quietly; the tunes long enough to carry a stage and seamless when they loop. Clips
// are made on demand, so each is made here by reading it, and none is made before it is read.
#include "game/sound/SoundClips.h"

#include "engine/core/Log.h"
#include "tests/support/WarningLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>

namespace game {
namespace {

using engine::AudioClip;

struct Level {
    double peak;  // of full scale
    double rms;   // of full scale
    double mean;  // of full scale
};

Level Measure(const AudioClip& clip) {
    double sum = 0.0;
    double squares = 0.0;
    int peak = 0;
    for (const std::int16_t s : clip.Samples()) {
        peak = std::max(peak, std::abs(int{s}));
        sum += s;
        squares += static_cast<double>(s) * s;
    }
    const double count = static_cast<double>(clip.Samples().size());
    return {peak / 32767.0, std::sqrt(squares / count) / 32767.0, sum / count / 32767.0};
}

// Building every clip takes a noticeable moment, so the suite builds them once.
class SoundClipsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { clips = std::make_unique<SoundClips>(); }
    static void TearDownTestSuite() { clips.reset(); }
    static inline std::unique_ptr<SoundClips> clips;
};

struct Expected {
    const char* name;
    const AudioClip& (SoundClips::*clip)() const;
    float minSeconds;
    float maxSeconds;
};

const Expected effects[] = {
    {"ButtonClick", &SoundClips::ButtonClick, 0.04f, 0.09f},
    {"Coin", &SoundClips::Coin, 0.2f, 0.8f},
    {"Upgrade", &SoundClips::Upgrade, 0.5f, 1.5f},
    {"Shutter", &SoundClips::Shutter, 0.1f, 0.4f},
    {"NewNeighbour", &SoundClips::NewNeighbour, 0.8f, 2.5f},
    {"RightPick", &SoundClips::RightPick, 0.15f, 0.6f},
    {"WrongPick", &SoundClips::WrongPick, 0.2f, 0.7f},
    {"Revive", &SoundClips::Revive, 0.8f, 2.0f},
    {"Clear", &SoundClips::Clear, 1.2f, 3.0f},
    {"Defeat", &SoundClips::Defeat, 1.2f, 3.0f},
    {"Stamp", &SoundClips::Stamp, 0.2f, 0.8f},
};

void ExpectPlayable(const AudioClip& clip, float minSeconds, float maxSeconds) {
    SCOPED_TRACE(clip.Name());
    ASSERT_FALSE(clip.Empty());
    EXPECT_EQ(clip.SampleRate(), AudioClip::DefaultSampleRate);
    EXPECT_EQ(clip.Channels(), 1);
    EXPECT_GE(clip.Length(), minSeconds);
    EXPECT_LE(clip.Length(), maxSeconds);
    const Level level = Measure(clip);
    EXPECT_GE(level.peak, 0.3) << "loud enough to hear over the music";
    EXPECT_LE(level.peak, 0.95) << "headroom for overlapping sounds";
    EXPECT_GE(level.rms, 0.02) << "more than a blip of sound";
    EXPECT_LT(std::fabs(level.mean), 0.01) << "centred on zero";
    // A clip that starts or stops away from zero clicks.
    EXPECT_LT(std::abs(clip.Samples().front()), 330);
    EXPECT_LT(std::abs(clip.Samples().back()), 330);
}

TEST_F(SoundClipsTest, EveryEffectIsThereAtItsLengthAndLevel) {
    for (const Expected& e : effects) {
        const AudioClip& clip = (*clips.*e.clip)();
        EXPECT_EQ(clip.Name(), e.name);
        ExpectPlayable(clip, e.minSeconds, e.maxSeconds);
    }
}

TEST_F(SoundClipsTest, TheButtonClickIsShortAndSofterThanTheRest) {
    const Level click = Measure(clips->ButtonClick());
    EXPECT_LT(click.peak, Measure(clips->Coin()).peak);
    EXPECT_NEAR(clips->ButtonClick().Length(), 0.06f, 0.015f);
}

TEST_F(SoundClipsTest, TunesAreLongLoopsThatSitUnderTheEffects) {
    ASSERT_GE(clips->StageTuneCount(), 2);
    std::vector<const AudioClip*> tunes = {&clips->LobbyTune()};
    for (int i = 0; i < clips->StageTuneCount(); ++i) tunes.push_back(&clips->StageTune(i));
    for (const AudioClip* tune : tunes) {
        ExpectPlayable(*tune, 16.0f, 30.0f);
        EXPECT_LT(Measure(*tune).peak, Measure(clips->Coin()).peak) << tune->Name();
        // The seam of the loop: last sample into first without a jump.
        EXPECT_LT(std::abs(tune->Samples().back() - tune->Samples().front()), 330) << tune->Name();
    }
}

TEST_F(SoundClipsTest, EachTuneIsItsOwn) {
    const std::vector<const AudioClip*> all = clips->All();
    std::set<std::string> names;
    for (const AudioClip* clip : all) names.insert(clip->Name());
    EXPECT_EQ(names.size(), all.size()) << "every clip has its own name";
    EXPECT_EQ(all.size(), 12u + static_cast<std::size_t>(clips->StageTuneCount()));
    const AudioClip& first = clips->StageTune(0);
    const AudioClip& second = clips->StageTune(1);
    EXPECT_NE(first.Samples(), second.Samples());
    EXPECT_NE(first.Samples(), clips->LobbyTune().Samples());
}

TEST(SoundClipsMaking, EachClipIsMadeAtTheLengthItPromisedOnlyWhenRead) {
    const SoundClips fresh;
    for (const AudioClip* clip : fresh.All()) {
        SCOPED_TRACE(clip->Name());
        EXPECT_FALSE(clip->IsMade()) << "laying the clips out makes none of them";
        const std::size_t promised = clip->SampleCount();
        const engine::test::WarningLog warnings;
        EXPECT_EQ(clip->Samples().size(), promised);
        // A recipe of another length would be fitted to the promise, and say so.
        EXPECT_TRUE(warnings.lines.empty()) << warnings.lines.front();
    }
}

TEST_F(SoundClipsTest, AStageTuneOutOfRangeWrapsRoundAndSaysSo) {
    int warnings = 0;
    engine::Log::Sink previous =
        engine::Log::SetSink([&](engine::LogLevel level, std::string_view) {
            if (level >= engine::LogLevel::Warning) ++warnings;
        });
    const int count = clips->StageTuneCount();
    EXPECT_EQ(&clips->StageTune(count), &clips->StageTune(0));
    EXPECT_EQ(&clips->StageTune(-1), &clips->StageTune(count - 1));
    engine::Log::SetSink(std::move(previous));
    EXPECT_EQ(warnings, 2);
}

}  // namespace
}  // namespace game
