// Audio sources over the silent backend: what plays, for how long, how loud, and what stops it.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Log.h"
#include "tests/support/SceneFixture.h"
#include "tests/support/WarningLog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace engine {
namespace {

// A clip of a steady level, `seconds` long.
AudioClip Steady(std::string name, float seconds) {
    // The cast drops any fraction of a sample, so the clip can be up to one sample shorter than
    // `seconds`. The tests compare moving times with a tolerance that absorbs this.
    const auto count = static_cast<std::size_t>(seconds * AudioClip::DefaultSampleRate);
    return AudioClip(std::move(name), 1, std::vector<std::int16_t>(count, 1000));
}

// Gives each test a silent backend of its own and a scene with one source. The source sits in the
// base class's scene and so outlives the backend and clips declared here, which is why the
// destructor detaches the backend first.
class AudioSourceTest : public test::SceneFixture {
protected:
    AudioSourceTest() : AudioSourceTest(SilentAudioBackend::DefaultVoiceCount) {}
    explicit AudioSourceTest(int voices) : backend(voices) {
        // The backend is current and on the loop before the source exists, so whatever the source
        // asks for while it is added or awakened goes to this one.
        AudioBackend::SetCurrent(&backend);
        loop.AddService(&backend);
        object = &scene.CreateObject("Speaker");
        source = &object->AddComponent<AudioSource>();
        scene.Awaken();
    }
    ~AudioSourceTest() override {
        // Members are destroyed after this body has run. Both pointers to the backend have to go
        // here, or the loop and the static current pointer would be left with a dead object.
        loop.RemoveService(&backend);
        AudioBackend::SetCurrent(nullptr);
    }

    // Declared ahead of the clips and therefore destroyed after them.
    SilentAudioBackend backend;
    GameObject* object = nullptr;
    AudioSource* source = nullptr;
    // The lengths are picked against each other: after 0.3 s a 0.2 s blip is over while the 0.5 s
    // chime still has 0.2 s to go, and the 2 s music outlasts both.
    AudioClip music = Steady("Music", 2.0f);
    AudioClip blip = Steady("Blip", 0.2f);
    AudioClip chime = Steady("Chime", 0.5f);
};

TEST_F(AudioSourceTest, PlayStartsTheClipAndLogsIt) {
    source->SetClip(&music);
    source->SetVolume(0.6f);
    source->SetLoop(true);
    source->Play();

    EXPECT_TRUE(source->IsPlaying());
    ASSERT_EQ(backend.PlayedClips().size(), 1u);
    // A reference into the backend's log, so it may not be used once ClearLog has run below.
    const SilentAudioBackend::PlayedClip& played = backend.PlayedClips().front();
    EXPECT_EQ(played.clipName, "Music");
    EXPECT_FLOAT_EQ(played.volume, 0.6f);
    EXPECT_FALSE(played.oneShot);
    EXPECT_TRUE(played.loop);
    // This compares addresses: the voice has to hold this very clip object, not one of the same
    // name.
    EXPECT_EQ(backend.VoiceClip(played.voice), &music);

    backend.ClearLog();
    EXPECT_TRUE(backend.PlayedClips().empty());
}

TEST_F(AudioSourceTest, StopEndsPlaybackAndRewinds) {
    source->SetClip(&music);
    source->Play();
    Seconds(0.5);
    EXPECT_NEAR(source->Time(), 0.5f, 0.02f);

    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    // Exact, unlike the check after half a second of playing: a stop sets the position back to
    // zero instead of leaving a value built up from frame steps.
    EXPECT_EQ(source->Time(), 0.0f);
    EXPECT_EQ(backend.BusyVoiceCount(), 0);
    Seconds(0.5);
    EXPECT_EQ(source->Time(), 0.0f) << "a stopped source does not move on";
}

TEST_F(AudioSourceTest, PauseHoldsThePositionAndUnPauseGoesOnFromIt) {
    source->SetClip(&music);
    source->Play();
    source->PlayOneShot(chime);
    Seconds(0.25);
    source->Pause();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(source->IsPaused());
    // Twice the length of the whole chime. Had its voice kept running during the pause, the
    // one-shot would be gone by the count below.
    Seconds(1.0);
    EXPECT_NEAR(source->Time(), 0.25f, 0.02f);
    EXPECT_EQ(source->OneShotCount(), 1) << "a paused one-shot waits instead of finishing";

    source->UnPause();
    EXPECT_TRUE(source->IsPlaying());
    Seconds(0.25);
    EXPECT_NEAR(source->Time(), 0.5f, 0.02f);
    // The chime reaches its 0.5 s at about the previous check, where rounding could go either way.
    // Its count is therefore read only now, after 0.8 s of unpaused time.
    Seconds(0.3);
    EXPECT_EQ(source->OneShotCount(), 0) << "the one-shot finishes its remaining 0.25 s";
}

TEST_F(AudioSourceTest, ClipEndWrapsALoopAndStopsAnythingElse) {
    struct Case {
        bool loop;
        double seconds;
        bool playingAfter;
        float timeAfter;
    };
    const Case cases[] = {
        {true, 2.5, true, 0.5f},    // 2 s clip: one wrap
        {true, 5.25, true, 1.25f},  // two wraps
        {false, 1.5, true, 1.5f},   // not yet at the end
        {false, 2.5, false, 0.0f},  // ran out
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "loop " << c.loop << " after " << c.seconds << " s");
        // All settings are made anew for each case, and the Stop at the end of the round has
        // rewound the source, so every case counts from zero. With looping, 5.25 s less two turns
        // of 2 s leaves 1.25 s.
        source->SetLoop(c.loop);
        source->SetClip(&music);
        source->Play();
        Seconds(c.seconds);
        EXPECT_EQ(source->IsPlaying(), c.playingAfter);
        EXPECT_NEAR(source->Time(), c.timeAfter, 0.03f);
        source->Stop();
    }
}

TEST_F(AudioSourceTest, OneShotsOverlapAndLeaveTheOwnClipPlaying) {
    source->SetClip(&music);
    source->Play();
    source->PlayOneShot(blip);
    source->PlayOneShot(blip);
    source->PlayOneShot(chime);

    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(source->OneShotCount(), 3);
    // An ASSERT, because the lines below index into the log. Entry 0 is the source's own clip, and
    // entries 1 to 3 are the one-shots in the order they were asked for.
    ASSERT_EQ(backend.PlayedClips().size(), 4u);
    std::vector<int> voices;
    for (std::size_t i = 1; i < 4; ++i) {
        EXPECT_TRUE(backend.PlayedClips()[i].oneShot);
        voices.push_back(backend.PlayedClips()[i].voice);
    }
    EXPECT_NE(voices[0], voices[1]);
    EXPECT_NE(voices[1], voices[2]);
    EXPECT_NE(voices[0], backend.PlayedClips()[0].voice);
    EXPECT_EQ(backend.VoiceClip(voices[2]), &chime);

    Seconds(0.3);
    EXPECT_EQ(source->OneShotCount(), 1) << "the blips are over, the chime is not";
    // Acquired counts the voices held, whether or not they sound. Here they are the music's and
    // the chime's; after 0.6 s in all the chime's is returned as well and one remains.
    EXPECT_EQ(backend.AcquiredVoiceCount(), 2) << "finished one-shots give their voices back";
    Seconds(0.3);
    EXPECT_EQ(source->OneShotCount(), 0);
    EXPECT_EQ(backend.AcquiredVoiceCount(), 1);
    EXPECT_TRUE(source->IsPlaying());
}

TEST_F(AudioSourceTest, StopEndsOneShotsToo) {
    source->SetClip(&music);
    source->Play();
    source->PlayOneShot(chime);
    source->Stop();
    EXPECT_EQ(source->OneShotCount(), 0);
    EXPECT_EQ(backend.BusyVoiceCount(), 0);
}

TEST_F(AudioSourceTest, VolumeAndMuteReachTheOwnClipAndEveryOneShot) {
    source->SetClip(&music);
    source->SetVolume(0.5f);
    source->Play();
    // A one-shot's own level multiplies the source's: 0.5 * 0.5 = 0.25. Both the running voice and
    // the log entry show the product.
    source->PlayOneShot(chime, 0.5f);
    const int own = backend.PlayedClips()[0].voice;
    const int shot = backend.PlayedClips()[1].voice;
    EXPECT_FLOAT_EQ(backend.VoiceVolume(own), 0.5f);
    EXPECT_FLOAT_EQ(backend.VoiceVolume(shot), 0.25f);
    EXPECT_FLOAT_EQ(backend.PlayedClips()[1].volume, 0.25f);

    source->SetMute(true);
    EXPECT_EQ(backend.VoiceVolume(own), 0.0f);
    EXPECT_EQ(backend.VoiceVolume(shot), 0.0f);
    // Started while muted, so this covers a different path from the two voices above, which were
    // already running when the mute came.
    source->PlayOneShot(blip);
    EXPECT_EQ(backend.PlayedClips().back().volume, 0.0f) << "a muted source starts clips silent";
    EXPECT_TRUE(source->IsPlaying()) << "muting does not stop anything";

    source->SetMute(false);
    // The chime keeps its own level of 0.5 through mute and volume changes, so the new source
    // volume gives 0.8 * 0.5 = 0.4. A source that stored just the product could not get back here
    // from zero.
    source->SetVolume(0.8f);
    EXPECT_FLOAT_EQ(backend.VoiceVolume(own), 0.8f);
    EXPECT_FLOAT_EQ(backend.VoiceVolume(shot), 0.4f);
}

TEST_F(AudioSourceTest, VolumeOutsideItsRangeIsClampedAndNaNIsRefused) {
    const test::WarningLog warnings;
    source->SetVolume(1.7f);
    EXPECT_EQ(source->Volume(), 1.0f);
    source->SetVolume(-0.2f);
    EXPECT_EQ(source->Volume(), 0.0f);
    // A value inside the range, so that a refused NaN, which leaves 0.3, can be told from one
    // clamped to 0 or 1. NaN compares false with both limits, so a plain clamp would let it
    // through.
    source->SetVolume(0.3f);
    source->SetVolume(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(source->Volume(), 0.3f);
    EXPECT_TRUE(warnings.Mentions("volume is not a number"));
}

TEST_F(AudioSourceTest, SwitchingOffTheComponentOrItsObjectStopsItsSounds) {
    enum class Way { DisableComponent, DeactivateObject, DestroyObject };
    for (const Way way : {Way::DisableComponent, Way::DeactivateObject, Way::DestroyObject}) {
        SCOPED_TRACE(static_cast<int>(way));
        // A fresh object for each way, since each round ends with it destroyed. The fixture's own
        // source stays silent here and adds nothing to the voice counts.
        GameObject& speaker = scene.CreateObject("Other");
        AudioSource& other = speaker.AddComponent<AudioSource>();
        other.SetClip(&music);
        other.SetLoop(true);
        other.Play();
        other.PlayOneShot(chime);
        // Own clip plus one-shot. From the second round on, this also shows that the round before
        // left no voice busy.
        ASSERT_EQ(backend.BusyVoiceCount(), 2);

        switch (way) {
            case Way::DisableComponent:
                other.SetEnabled(false);
                break;
            case Way::DeactivateObject:
                speaker.SetActive(false);
                break;
            case Way::DestroyObject:
                scene.Destroy(speaker);
                break;
        }
        // Destroy, unlike DestroyImmediate, may wait for the frame to do its work, so a frame runs
        // before the voices are counted.
        Frames(1);
        EXPECT_EQ(backend.BusyVoiceCount(), 0);
        // Only destruction is required to return the voices; in the other two cases the test asks
        // just for silence. Those objects are then removed by hand so that the next round starts
        // with no voices held. After Destroy, `speaker` and `other` refer to dead objects and must
        // not be touched.
        if (way == Way::DestroyObject)
            EXPECT_EQ(backend.AcquiredVoiceCount(), 0)
                << "a destroyed source gives its voices back";
        else
            scene.DestroyImmediate(speaker);
    }
}

TEST_F(AudioSourceTest, ADisabledSourceRefusesToPlay) {
    const test::WarningLog warnings;
    source->SetClip(&music);
    source->SetEnabled(false);
    source->Play();
    source->PlayOneShot(blip);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(backend.PlayedClips().empty());
    // One warning for Play and one for PlayOneShot.
    EXPECT_EQ(warnings.lines.size(), 2u);
}

TEST_F(AudioSourceTest, PlayWithoutAClipDoesNothingButSaySo) {
    const test::WarningLog warnings;
    source->Play();
    // A clip that exists but holds no samples is a separate case from having no clip set, and its
    // warning names the clip.
    const AudioClip empty("Empty", 1, {});
    source->PlayOneShot(empty);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(backend.PlayedClips().empty());
    EXPECT_TRUE(warnings.Mentions("no clip"));
    EXPECT_TRUE(warnings.Mentions("'Empty' has no samples"));
}

TEST_F(AudioSourceTest, TimeMovesWithRealTimeWhileTheGameIsPaused) {
    Time::SetTimeScale(0.0f);
    source->SetClip(&music);
    source->Play();
    Seconds(0.5);
    // Shows that the scaled game clock stood still, so the half second below can only come from
    // unscaled time.
    EXPECT_EQ(Time::DeltaTime(), 0.0f);
    EXPECT_NEAR(source->Time(), 0.5f, 0.02f);
}

TEST_F(AudioSourceTest, SetTimeMovesPlaybackAndSetsTheStartWhileStopped) {
    source->SetClip(&music);
    source->SetTime(0.75f);
    // Nothing is playing, so the value is kept exactly and becomes the place where Play begins.
    EXPECT_EQ(source->Time(), 0.75f);
    source->Play();
    EXPECT_NEAR(source->Time(), 0.75f, 1e-4f);
    Seconds(0.25);
    source->SetTime(0.1f);
    EXPECT_NEAR(source->Time(), 0.1f, 1e-4f);

    const test::WarningLog warnings;
    // Past the end of the 2 s clip the position is clamped to the end. No frame runs before the
    // check, so the source has no chance to finish and rewind first.
    source->SetTime(9.0f);
    EXPECT_NEAR(source->Time(), 2.0f, 1e-3f);
    EXPECT_TRUE(warnings.Mentions("outside the clip"));
}

TEST_F(AudioSourceTest, ANewClipStopsTheOldOneButNotTheOneShots) {
    source->SetClip(&music);
    source->Play();
    source->PlayOneShot(chime);
    // Changing the clip stops the old one without starting the new one; that takes the Play below.
    // One-shots do not depend on the source's clip and go on.
    source->SetClip(&blip);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->OneShotCount(), 1);
    source->Play();
    EXPECT_EQ(backend.PlayedClips().back().clipName, "Blip");
}

TEST_F(AudioSourceTest, AClipThatGoesAwayStopsWhereverItPlays) {
    {
        const AudioClip passing = Steady("Passing", 1.0f);
        source->SetLoop(true);
        source->SetClip(&passing);
        source->Play();
        ASSERT_TRUE(source->IsPlaying());
        // Letting go of the clip as the source's own leaves the one-shot as its single use when
        // the block ends and the clip is destroyed.
        source->SetClip(nullptr);
        source->PlayOneShot(passing);
        ASSERT_EQ(source->OneShotCount(), 1);
    }
    EXPECT_EQ(source->OneShotCount(), 0);
    EXPECT_EQ(backend.BusyVoiceCount(), 0);
}

TEST_F(AudioSourceTest, ANewBackendTakesOverWithoutTouchingTheOldVoices) {
    source->SetClip(&music);
    source->Play();
    SilentAudioBackend next;
    AudioBackend::SetCurrent(&next);
    EXPECT_FALSE(source->IsPlaying()) << "the voice belonged to the old backend";
    // The source takes a voice from the new backend on demand. `next` is not on the loop and is
    // not stepped, but a started voice counts as playing without that.
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(next.PlayedClips().size(), 1u);
    // `next` is a local and dies before the fixture does, so the current pointer must leave it
    // here.
    AudioBackend::SetCurrent(&backend);
}

TEST_F(AudioSourceTest, ACloneTakesTheSettingsButNotTheSound) {
    source->SetClip(&music);
    source->SetVolume(0.4f);
    source->SetMute(true);
    source->SetLoop(true);
    source->Play();
    GameObject& copy = scene.Instantiate(*object);
    AudioSource* cloned = copy.GetComponent<AudioSource>();
    ASSERT_NE(cloned, nullptr);
    EXPECT_EQ(cloned->Clip(), &music);
    EXPECT_EQ(cloned->Volume(), 0.4f);
    EXPECT_TRUE(cloned->Mute());
    EXPECT_TRUE(cloned->Loop());
    EXPECT_FALSE(cloned->IsPlaying());
    // If the clone had copied the voice number along with the settings, this Stop would silence
    // the original.
    cloned->Stop();
    EXPECT_TRUE(source->IsPlaying()) << "the copy has no hold on the original's voice";
}

class AudioSourceFewVoices : public AudioSourceTest {
protected:
    // Three voices are the music's plus room for two one-shots, so a third one-shot finds none
    // free.
    AudioSourceFewVoices() : AudioSourceTest(3) {}
};

TEST_F(AudioSourceFewVoices, AOneShotWithNoFreeVoiceCutsTheOldestShort) {
    source->SetClip(&music);
    source->Play();
    source->PlayOneShot(chime);
    source->PlayOneShot(blip);
    // The music, the chime and the first blip hold all three voices. The source gives up its
    // oldest one-shot, the chime, and not its own clip, so two one-shots remain.
    source->PlayOneShot(blip);
    EXPECT_EQ(source->OneShotCount(), 2);
    EXPECT_TRUE(source->IsPlaying());
    Seconds(0.3);
    // Both blips are over after 0.2 s, but an uncut chime would still have 0.2 s left and be
    // counted.
    EXPECT_EQ(source->OneShotCount(), 0) << "the long chime was the one cut short";

    GameObject& other = scene.CreateObject("Hog");
    AudioSource& hog = other.AddComponent<AudioSource>();
    hog.PlayOneShot(chime);
    // The hog now holds two voices and the source's music the third. The source has no one-shot of
    // its own left to cut, so its next request has to fail.
    hog.PlayOneShot(chime);
    const test::WarningLog warnings;
    source->PlayOneShot(blip);
    EXPECT_TRUE(warnings.Mentions("every voice is busy")) << "it cannot steal another's voice";
}

// ---- the backend on its own ------------------------------------------------------------------

TEST(SilentAudioBackend, HandsOutEachVoiceOnceUntilItIsReleased) {
    SilentAudioBackend backend(2);
    const int first = backend.AcquireVoice();
    const int second = backend.AcquireVoice();
    EXPECT_NE(first, second);
    // With both voices out, the answer is the NoVoice marker. After one release the returned voice
    // is the only free one, so its number comes back.
    EXPECT_EQ(backend.AcquireVoice(), IAudioBackend::NoVoice);
    backend.ReleaseVoice(first);
    EXPECT_EQ(backend.AcquireVoice(), first);
}

TEST(SilentAudioBackend, RefusesVoicesItDidNotHandOut) {
    SilentAudioBackend backend(2);
    const AudioClip clip = Steady("Clip", 1.0f);
    const test::WarningLog warnings;
    // Three kinds of wrong voice, with one warning each: 0 exists but was not acquired, 7 is past
    // the two voices there are, and -1 is negative.
    backend.Start(0, clip, {});
    backend.SetVolume(7, 1.0f);
    backend.Stop(-1);
    EXPECT_EQ(backend.State(0), VoiceState::Idle);
    EXPECT_TRUE(backend.PlayedClips().empty());
    EXPECT_EQ(warnings.lines.size(), 3u);
}

TEST(SilentAudioBackend, StepsByUnscaledTimeNotByTheDeltaItIsHanded) {
    // Time is global state, so it is reset on both sides of the test to keep the time scale from
    // leaking in or out.
    Time::Reset();
    SilentAudioBackend backend;
    const AudioClip clip = Steady("Clip", 5.0f);
    const int voice = backend.AcquireVoice();
    backend.Start(voice, clip, {});
    Time::SetTimeScale(0.5f);
    Time::BeginFrame(0.1f);
    // The delta handed over is 0.1 * 0.5 = 0.05, yet the position must move by the unscaled 0.1.
    backend.Step(Time::DeltaTime());
    EXPECT_NEAR(backend.Position(voice), 0.1f, 1e-6f);
    Time::Reset();
}

TEST(SilentAudioBackend, KeepsTheNewestHalfWhenItsLogIsFull) {
    SilentAudioBackend backend;
    const AudioClip clip = Steady("Clip", 0.1f);
    const AudioClip last = Steady("Last", 0.1f);
    const int voice = backend.AcquireVoice();
    for (std::size_t i = 0; i < SilentAudioBackend::MaxLogEntries; ++i)
        backend.Start(voice, clip, {});
    // The log is full at this point. This start drops the older half before adding its own entry,
    // which leaves MaxLogEntries / 2 + 1 with the newest last.
    backend.Start(voice, last, {});
    EXPECT_EQ(backend.PlayedClips().size(), SilentAudioBackend::MaxLogEntries / 2 + 1);
    EXPECT_EQ(backend.PlayedClips().back().clipName, "Last");
}

}  // namespace
}  // namespace engine
