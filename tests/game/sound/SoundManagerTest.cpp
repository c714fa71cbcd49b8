// The sound manager on the silent backend: settings, music changes and fades, effects.
#include "game/sound/SoundManager.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/platform/GameDriver.h"
#include "engine/platform/Runtime.h"
#include "engine/prefs/Prefs.h"
#include "tests/support/WarningLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace game {
namespace {

// Drives a real SoundManager against a silent audio backend that records what was started. The
// fixture owns the runtime, its driver and four flat test clips; Start builds the manager with its
// two sources and wakes it, after which a test calls the manager, advances the driver's clock and
// compares the sources, the store or the log of started clips. Settings are read by the time Start
// returns, so a test that needs saved ones writes them first. The clip lengths set the times that
// the tests step to.
engine::AudioClip Tone(std::string name, float seconds) {
    // With one channel, seconds times the rate is the whole sample count; the cast drops any
    // fraction of a sample.
    const auto samples = static_cast<std::size_t>(seconds * engine::AudioClip::DefaultSampleRate);
    return engine::AudioClip(std::move(name), 1, std::vector<std::int16_t>(samples, 100));
}

class SoundManagerTest : public ::testing::Test {
protected:
    // The lobby tune outlasts the time any test drives, so it never reaches its end, while the
    // stage tunes are short enough for a test to step past one.
    SoundManagerTest()
        : driver(runtime),
          lobby(Tone("lobby", 20)),
          stage0(Tone("stage0", 2)),
          stage1(Tone("stage1", 3)),
          click(Tone("click", 0.1f)) {}

    // The component's sources and clips are filled in before Awaken, so the manager finds them
    // when it wakes. The frame that follows lets first-frame work run before the test looks. The
    // object stays with the scene, which outlives the returned reference's use in a test.
    SoundManager& Start() {
        engine::Scene& scene = runtime.GetScene();
        engine::GameObject& object = scene.CreateObject("SoundManager");
        SoundManager& sound = object.AddComponent<SoundManager>();
        sound._bgmAudioSource = &scene.CreateObject("Music", &object.GetTransform())
                                     .AddComponent<engine::AudioSource>();
        sound._bgmAudioSource->SetLoop(true);
        sound._fxAudioSource = &scene.CreateObject("Effects", &object.GetTransform())
                                    .AddComponent<engine::AudioSource>();
        sound.lobbyBGM = &lobby;
        sound.stageBGM = {&stage0, &stage1};
        sound.buttonFX = &click;
        scene.Awaken();
        driver.Frames(1);
        return sound;
    }

    const std::vector<engine::SilentAudioBackend::PlayedClip>& Log() {
        return runtime.SilentAudio().PlayedClips();
    }
    // Music and effects share this one list, in the order they began. A request that starts
    // nothing adds no name, so comparing the whole list also proves that nothing was restarted.
    std::vector<std::string> Started() {
        std::vector<std::string> names;
        for (const auto& played : Log()) names.push_back(played.clipName);
        return names;
    }
    engine::PreferenceStore& store() { return engine::Prefs::Current(); }

    // Members are built in this order, so the runtime exists before the driver that is handed it.
    engine::Runtime runtime;
    engine::GameDriver driver;
    engine::AudioClip lobby, stage0, stage1, click;
};

TEST_F(SoundManagerTest, FirstStartSavesItsDefaults) {
    SoundManager& sound = Start();
    EXPECT_EQ(sound.SoundVolume(), 1.0f);
    EXPECT_EQ(store().GetFloat("SoundVolume"), 1.0f);
    EXPECT_EQ(store().GetString("BGMMute"), "False");
    EXPECT_EQ(store().GetString("FXMute"), "False");
    EXPECT_FALSE(sound._bgmAudioSource->Mute());
}

// Neither "TRUE" nor "false" is spelled as the manager itself writes it. One volume serves both
// sources, but each has its own mute.
TEST_F(SoundManagerTest, SavedSettingsComeBackWhateverTheirCase) {
    store().SetFloat("SoundVolume", 0.4f);
    store().SetString("BGMMute", "TRUE");
    store().SetString("FXMute", "false");
    SoundManager& sound = Start();
    EXPECT_FLOAT_EQ(sound._bgmAudioSource->Volume(), 0.4f);
    EXPECT_FLOAT_EQ(sound._fxAudioSource->Volume(), 0.4f);
    EXPECT_TRUE(sound.BGMMute());
    EXPECT_TRUE(sound._bgmAudioSource->Mute());
    EXPECT_FALSE(sound._fxAudioSource->Mute());
}

// FXMute is left unset here, so exactly two warnings also shows that a missing setting is not
// reported as a damaged one.
TEST_F(SoundManagerTest, DamagedSettingsFallBackWithALogLine) {
    store().SetFloat("SoundVolume", 7.5f);
    store().SetString("BGMMute", "perhaps");
    // Capturing has to begin before Start, because the settings are read and complained about in
    // there.
    const engine::test::WarningLog log;
    SoundManager& sound = Start();
    const std::vector<std::string>& warnings = log.lines;
    EXPECT_EQ(sound.SoundVolume(), 1.0f);
    EXPECT_FALSE(sound.BGMMute());
    EXPECT_EQ(warnings.size(), 2u);
}

// No time is driven between the writes and the checks, so saving and applying must both happen
// inside the setters.
TEST_F(SoundManagerTest, WritesAreSavedAndApplied) {
    SoundManager& sound = Start();
    sound.SetSoundVolume(0.25f);
    sound.SetBGMMute(true);
    sound.SetFXMute(true);
    EXPECT_FLOAT_EQ(store().GetFloat("SoundVolume"), 0.25f);
    EXPECT_EQ(store().GetString("BGMMute"), "True");
    EXPECT_EQ(store().GetString("FXMute"), "True");
    EXPECT_TRUE(sound._bgmAudioSource->Mute());
    EXPECT_TRUE(sound._fxAudioSource->Mute());
    EXPECT_FLOAT_EQ(sound._fxAudioSource->Volume(), 0.25f);
    EXPECT_FLOAT_EQ(sound._bgmAudioSource->Volume(), 0.25f);
}

TEST_F(SoundManagerTest, NewTunesFadeInToTheSavedVolumeNotToFull) {
    store().SetFloat("SoundVolume", 0.4f);
    SoundManager& sound = Start();
    sound.BGMPlay(&lobby, true);
    driver.Advance(0.1);
    const float midway = sound._bgmAudioSource->Volume();
    EXPECT_GT(midway, 0.0f);
    EXPECT_LT(midway, 0.4f);
    // By 0.6 seconds the fade is over. A fade aimed at full volume could pass the midway check but
    // would fail here.
    driver.Advance(0.5);
    EXPECT_FLOAT_EQ(sound._bgmAudioSource->Volume(), 0.4f);
}

TEST_F(SoundManagerTest, FadingInFromSilenceAndCrossFading) {
    SoundManager& sound = Start();
    engine::AudioSource& music = *sound._bgmAudioSource;
    sound.BGMPlay(&lobby, true);
    EXPECT_EQ(music.Clip(), &lobby);
    EXPECT_EQ(music.Volume(), 0.0f);
    driver.Advance(0.3);
    EXPECT_FLOAT_EQ(music.Volume(), 1.0f);

    sound.BGMPlay(&stage0, true);
    EXPECT_EQ(music.Clip(), &lobby) << "the old tune fades out first";
    driver.Advance(0.26);
    EXPECT_EQ(music.Clip(), &stage0);
    driver.Advance(0.3);
    EXPECT_FLOAT_EQ(music.Volume(), 1.0f);
    EXPECT_EQ(Started(), (std::vector<std::string>{"lobby", "stage0"}));
}

TEST_F(SoundManagerTest, SameClipAndNoClipChangeNothing) {
    SoundManager& sound = Start();
    sound.BGMPlay(nullptr, true);  // nothing playing, nothing to fade
    sound.BGMPlay(&lobby, false);
    sound.BGMPlay(&lobby, false);
    sound.BGMPlay(&lobby, true);
    // One second is longer than a fade out and a fade in together, so a restart caused by any of
    // the repeated requests would be in the log by now.
    driver.Advance(1.0);
    EXPECT_EQ(Started(), (std::vector<std::string>{"lobby"}));

    sound.BGMPlay(nullptr, true);  // fades out and lets the clip go
    driver.Advance(0.3);
    EXPECT_EQ(sound._bgmAudioSource->Clip(), nullptr);
    EXPECT_FALSE(sound._bgmAudioSource->IsPlaying());
}

TEST_F(SoundManagerTest, StageTunesFollowEachOtherUntilStopped) {
    SoundManager& sound = Start();
    sound.StageBGMPlay();
    // The first stage tune lasts 2 seconds and the source loops, so the change seen at 2.1 comes
    // from the manager's timing, not from the clip running out.
    driver.Advance(2.1);
    EXPECT_EQ(Started(), (std::vector<std::string>{"stage0", "stage1"}))
        << "the second tune starts one tune-length after the first was asked for";

    runtime.SilentAudio().ClearLog();
    sound.BGMPlay(&lobby, false);
    // The lobby tune is still playing, so the stage tune does not start at once, and the stop
    // arrives before it could.
    sound.StageBGMPlay();
    sound.BGMStop();
    // Five seconds covers both stage tunes, 2 and 3, so a start still pending after the stop would
    // have come due.
    driver.Advance(5.0);
    EXPECT_EQ(Started(), (std::vector<std::string>{"lobby"})) << "no stage tune after a stop";
    EXPECT_EQ(sound._bgmAudioSource->Clip(), nullptr);
}

TEST_F(SoundManagerTest, ContinuedStageMusicFadesBackInAfterAStop) {
    SoundManager& sound = Start();
    sound.StageBGMPlay();
    driver.Advance(0.5);
    sound.BGMStop();
    driver.Advance(0.5);
    sound.StageBGMPlay();
    // The volume must climb back to full: a level left low by the stop would leave the tune
    // playing unheard.
    driver.Advance(0.3);
    EXPECT_EQ(sound._bgmAudioSource->Clip(), &stage0);
    EXPECT_TRUE(sound._bgmAudioSource->IsPlaying());
    EXPECT_FLOAT_EQ(sound._bgmAudioSource->Volume(), 1.0f);
}

TEST_F(SoundManagerTest, NoStageTunesNoStageMusic) {
    SoundManager& sound = Start();
    sound.stageBGM.clear();
    sound.StageBGMPlay();
    EXPECT_FALSE(sound.IsRoutineRunning("StageBGMPlayCoroutine"));
    EXPECT_TRUE(Started().empty());
}

// The delayed click is checked on both sides of its 0.5 seconds, at 0.4 and 0.6. The timed one
// loops a 0.1 second clip for 1 second, so it still plays at 0.5 and has released the source by
// 1.1.
TEST_F(SoundManagerTest, EffectsOnceLaterAndForAWhile) {
    SoundManager& sound = Start();
    sound.PlayOneShotFX(nullptr);
    sound.PlayOneShotFX(nullptr, 0.5f);
    sound.PlayOneShotFX(&click, 0.5f);
    driver.Advance(0.4);
    EXPECT_TRUE(Started().empty());
    driver.Advance(0.2);
    // This must stop the test on failure, since the next line reads the last log entry.
    ASSERT_EQ(Started(), (std::vector<std::string>{"click"}));
    EXPECT_TRUE(Log().back().oneShot);

    sound.PlayTermFX(&click, 1.0f);
    driver.Advance(0.5);
    EXPECT_EQ(sound._fxAudioSource->Clip(), &click);
    EXPECT_TRUE(sound._fxAudioSource->IsPlaying()) << "looped past the clip's own length";
    driver.Advance(0.6);
    EXPECT_EQ(sound._fxAudioSource->Clip(), nullptr);
    EXPECT_FALSE(sound._fxAudioSource->Loop());
}

TEST_F(SoundManagerTest, PauseHoldsBothSources) {
    SoundManager& sound = Start();
    engine::AudioSource& music = *sound._bgmAudioSource;
    engine::AudioSource& effects = *sound._fxAudioSource;
    sound.BGMPlay(&lobby, false);
    sound.PlayTermFX(&click, 5.0f);
    // If the effect had never started, the checks that it is not playing while paused would pass
    // for nothing.
    ASSERT_TRUE(effects.IsPlaying());
    sound.Pause(true);
    EXPECT_TRUE(music.IsPaused());
    EXPECT_TRUE(effects.IsPaused());
    EXPECT_FALSE(music.IsPlaying());
    EXPECT_FALSE(effects.IsPlaying());
    sound.Pause(false);
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_TRUE(effects.IsPlaying());
    EXPECT_FALSE(effects.IsPaused());
}

TEST(SoundManagerBoolean, ParsesTheSavedTexts) {
    struct Case {
        const char* text;
        bool ok, value;
    };
    for (const Case c :
         {Case{"True", true, true}, Case{"false", true, false}, Case{" TRUE ", true, true},
          Case{"yes", false, false}, Case{"", false, false}}) {
        // Starting from the opposite of the expected value exposes a parse that reports success
        // without writing its result. For refused texts only the return value is checked.
        bool value = !c.value;
        EXPECT_EQ(SoundManager::ParseBoolean(c.text, value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

}  // namespace
}  // namespace game
