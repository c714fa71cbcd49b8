// The SDL2_mixer backend on SDL's device-free drivers: "dummy" consumes sound in real time
// without output, "disk" writes the mixed output to a file, an unknown one leaves no device.
// What happens in real time (a clip draining, a file filling) is waited for by polling its
// condition up to a generous bound, never by a fixed sleep.
#include "engine/audio/sdl/SdlAudioBackend.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "tests/engine/audio/Waiting.h"
#include "tests/support/SceneFixture.h"
#include "tests/support/WarningLog.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

namespace engine {
namespace {

// A plain tone at 80% of full scale.
AudioClip Hum(std::string name, float seconds, float hz = 440.0f) {
    const auto count = static_cast<std::size_t>(seconds * AudioClip::DefaultSampleRate);
    std::vector<std::int16_t> samples(count);
    // The phase comes from the index each time and is not summed up, so rounding does not build up
    // over a long clip. The amplitude stays below 32,767, so the cast cannot overflow.
    for (std::size_t i = 0; i < count; ++i)
        samples[i] = static_cast<std::int16_t>(
            26000.0 * std::sin(2.0 * std::numbers::pi * hz * i / AudioClip::DefaultSampleRate));
    return AudioClip(std::move(name), 1, std::move(samples));
}

// Picks SDL's audio driver for as long as it lives.
class Driver {
public:
    // SDL reads this variable when it opens the audio device, so a Driver has to exist before the
    // backend is made.
    explicit Driver(const char* name) { setenv("SDL_AUDIODRIVER", name, 1); }
    ~Driver() { unsetenv("SDL_AUDIODRIVER"); }
};

TEST(SdlAudioBackend, PlaysPausesSeeksAndStopsOnTheMixer) {
    const Driver driver("dummy");
    SdlAudioBackend backend;
    ASSERT_TRUE(backend.HasDevice());
    const AudioClip hum = Hum("Hum", 2.0f);
    const int voice = backend.AcquireVoice();
    ASSERT_NE(voice, IAudioBackend::NoVoice);

    backend.Start(voice, hum, {0.5f, 0.0f, true, false});
    EXPECT_EQ(backend.State(voice), VoiceState::Playing);
    EXPECT_EQ(Mix_Playing(backend.Channel(voice)), 1);
    // A volume of -1 asks Mix_Volume for the current value without changing it. Half of the
    // mixer's 128 steps is 64.
    EXPECT_EQ(Mix_Volume(backend.Channel(voice), -1), MIX_MAX_VOLUME / 2);

    backend.Pause(voice);
    EXPECT_EQ(backend.State(voice), VoiceState::Paused);
    EXPECT_EQ(Mix_Paused(backend.Channel(voice)), 1);
    const float held = backend.Position(voice);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // time passing is the point
    EXPECT_EQ(backend.Position(voice), held) << "a paused voice keeps its place";
    backend.Resume(voice);
    EXPECT_EQ(backend.State(voice), VoiceState::Playing);
    EXPECT_EQ(Mix_Paused(backend.Channel(voice)), 0);

    // Started before the seek, so the time it measures covers at least all the playing done since.
    // The upper bound below therefore holds on a slow machine too, with a millisecond for
    // rounding.
    const test::Stopwatch sinceSeek;
    backend.Seek(voice, 1.5f);
    EXPECT_EQ(backend.State(voice), VoiceState::Playing);
    const float at = backend.Position(voice);
    EXPECT_GE(at, 1.5f);
    EXPECT_LE(at, 1.5 + sinceSeek.Seconds() + 1e-3) << "no further than the time since the seek";
    backend.SetVolume(voice, 0.0f);
    EXPECT_EQ(Mix_Volume(backend.Channel(voice), -1), 0);

    backend.Stop(voice);
    EXPECT_EQ(backend.State(voice), VoiceState::Idle);
    // Checked on the mixer as well as on the backend, since a voice marked idle over a channel
    // still sounding would pass the State check alone.
    EXPECT_EQ(Mix_Playing(backend.Channel(voice)), 0);
    EXPECT_EQ(backend.Position(voice), 0.0f);
}

TEST(SdlAudioBackend, ConvertsEachClipOnceAndDropsItWhenTheClipGoes) {
    const Driver driver("dummy");
    SdlAudioBackend backend;
    ASSERT_TRUE(backend.HasDevice());
    AudioBackend::SetCurrent(&backend);
    const int voice = backend.AcquireVoice();
    {
        const AudioClip hum = Hum("Hum", 1.0f);
        backend.Start(voice, hum, {});
        // Starting the same clip again reuses its converted samples, so the count stays at one.
        // The copy below has equal samples but is a different object, and makes it two.
        backend.Start(voice, hum, {});
        EXPECT_EQ(backend.ConvertedClipCount(), 1u);
        const AudioClip copy = hum;  // a copy is its own clip
        backend.Start(voice, copy, {});
        EXPECT_EQ(backend.ConvertedClipCount(), 2u);
        EXPECT_EQ(backend.State(voice), VoiceState::Playing);
    }
    EXPECT_EQ(backend.ConvertedClipCount(), 0u);
    // The voice was last playing `copy`, which died with the block. Its channel has to be let go
    // along with the converted samples it was reading.
    EXPECT_EQ(backend.State(voice), VoiceState::Idle) << "its clip went away";
    // The backend is a local, so the current pointer is cleared while it still exists.
    AudioBackend::SetCurrent(nullptr);
}

TEST(SdlAudioBackend, AShortClipFinishesByItself) {
    const Driver driver("dummy");
    SdlAudioBackend backend;
    ASSERT_TRUE(backend.HasDevice());
    const AudioClip tick = Hum("Tick", 0.05f);
    const int voice = backend.AcquireVoice();
    backend.Start(voice, tick, {});
    EXPECT_EQ(backend.State(voice), VoiceState::Playing);
    // The dummy driver drains in real time: 50 ms of sound, and a bound a hundred times that.
    EXPECT_TRUE(test::WaitUntil([&] { return backend.State(voice) == VoiceState::Idle; }));
}

// Drives two sources through the game loop onto real mixer channels. The backend is on the loop as
// a service and is taken off, and out of the current pointer, before it is destroyed.
class SdlAudioSourceTest : public test::SceneFixture {
protected:
    SdlAudioSourceTest() {
        AudioBackend::SetCurrent(backend.get());
        loop.AddService(backend.get());
        music = &scene.CreateObject("Music").AddComponent<AudioSource>();
        effects = &scene.CreateObject("Effects").AddComponent<AudioSource>();
        scene.Awaken();
    }
    ~SdlAudioSourceTest() override {
        loop.RemoveService(backend.get());
        AudioBackend::SetCurrent(nullptr);
    }

    // Members are initialised in the order they are declared, so the driver is chosen before the
    // next line opens the device. It is also destroyed after the backend.
    Driver driver{"dummy"};
    // Declared before the clips, so they are destroyed while the backend still exists.
    std::unique_ptr<SdlAudioBackend> backend = std::make_unique<SdlAudioBackend>();
    AudioSource* music = nullptr;
    AudioSource* effects = nullptr;
    AudioClip tune = Hum("Tune", 3.0f, 220.0f);
    AudioClip chime = Hum("Chime", 1.0f, 880.0f);
};

TEST_F(SdlAudioSourceTest, SourcesDriveTheMixerChannels) {
    ASSERT_TRUE(backend->HasDevice());
    music->SetClip(&tune);
    music->SetLoop(true);
    music->SetVolume(0.5f);
    music->Play();
    effects->PlayOneShot(chime);
    effects->PlayOneShot(chime);
    // Channel -1 makes Mix_Playing count all channels: one for the music and two for the chimes.
    EXPECT_EQ(Mix_Playing(-1), 3);
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_EQ(effects->OneShotCount(), 2);

    music->SetMute(true);
    // Muting is a matter of volume alone. The channel keeps running, so the tune does not lose its
    // place.
    EXPECT_TRUE(music->IsPlaying());
    music->SetMute(false);
    effects->Pause();
    EXPECT_EQ(effects->OneShotCount(), 2);
    effects->UnPause();

    effects->SetEnabled(false);
    // Both chimes go when their source is disabled, which leaves the music's channel of the
    // earlier three.
    EXPECT_EQ(Mix_Playing(-1), 1) << "a disabled source is silent";
    music->Stop();
    EXPECT_EQ(Mix_Playing(-1), 0);
    // Runs the loop on with all channels silent, so that stepping idle voices is covered too.
    Frames(2);
}

TEST_F(SdlAudioSourceTest, ALoopEnteredPartWayGoesBackToTheWholeClip) {
    ASSERT_TRUE(backend->HasDevice());
    const AudioClip shortLoop = Hum("ShortLoop", 0.2f);
    music->SetClip(&shortLoop);
    music->SetLoop(true);
    // Set while stopped, so Play starts at 0.15 s of a 0.2 s clip and 0.05 s are left. The mixer
    // repeats whole chunks, so this remainder cannot simply be looped.
    music->SetTime(0.15f);
    const test::Stopwatch sincePlay;
    music->Play();
    // The last 50 ms play once; the frame steps then put the whole clip back on the mixer,
    // looping. Frames run all the while, as the game's loop runs them.
    const auto framesUntil = [&](double seconds) {
        // Each poll runs one short frame, so the backend is stepped all through the wait. The
        // condition itself is real time since Play, because the dummy driver drains by the real
        // clock and not by game time.
        return test::WaitUntil([&] {
            Frames(1, 0.002f);
            return sincePlay.Seconds() >= seconds;
        });
    };
    // After 0.1 s the 0.05 s remainder is over and the whole clip is in its first turn. Had the
    // frames not put it on the mixer, no channel would be playing.
    ASSERT_TRUE(framesUntil(0.1));
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_EQ(Mix_Playing(-1), 1) << "the rest ended, and the whole clip is on the mixer";
    // At 0.35 s the whole clip, which began at about 0.05 s, is past its first end at about 0.25
    // s. A clip put back without looping would have fallen silent by then.
    ASSERT_TRUE(framesUntil(0.1 + 0.25));
    EXPECT_TRUE(music->IsPlaying()) << "and goes on looping after a whole turn";
    EXPECT_EQ(Mix_Playing(-1), 1) << "on the mixer too";
}

TEST(SdlAudioBackend, OnlyOneBackendHoldsTheDevice) {
    const Driver driver("dummy");
    SdlAudioBackend first;
    const test::WarningLog warnings;
    // Made after the warning log, so the single line counted below comes from this backend. The
    // first one holds the device until the test ends.
    SdlAudioBackend second;
    EXPECT_TRUE(first.HasDevice());
    EXPECT_FALSE(second.HasDevice());
    ASSERT_EQ(warnings.lines.size(), 1u) << "one line says it all";
    EXPECT_TRUE(warnings.Mentions("another backend"));
    EXPECT_TRUE(warnings.Mentions("runs silent"));
}

TEST(SdlAudioBackend, WithoutADeviceItRunsSilentButKeepsTime) {
    const Driver driver("no-such-driver");
    const test::WarningLog warnings;
    SdlAudioBackend backend;
    EXPECT_FALSE(backend.HasDevice());
    ASSERT_EQ(warnings.lines.size(), 1u) << "the missing device is reported, once";
    EXPECT_TRUE(warnings.Mentions("no sound device"));

    // Position is now reckoned from the global clock instead of the mixer, so the clock is put
    // into a known state first and reset again at the end.
    Time::Reset();
    const AudioClip hum = Hum("Hum", 1.0f);
    const int voice = backend.AcquireVoice();
    backend.Start(voice, hum, {1.0f, 0.0f, false, false});
    EXPECT_EQ(backend.State(voice), VoiceState::Playing);
    Time::BeginFrame(0.4f);
    backend.Step(Time::DeltaTime());
    EXPECT_NEAR(backend.Position(voice), 0.4f, 1e-6f);
    // 0.4 s plus 0.7 s is 1.1 s, past the end of the 1 s clip, so this step finishes the voice.
    Time::BeginFrame(0.7f);
    backend.Step(Time::DeltaTime());
    EXPECT_EQ(backend.State(voice), VoiceState::Idle);
    Time::Reset();
}

// Reads the 16-bit samples the disk driver wrote.
std::vector<std::int16_t> ReadSamples(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    // The extra parentheses around the first iterator keep this a variable definition; without
    // them it would parse as a function declaration.
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    // Integer division leaves out an odd last byte, so the copy below stays within both buffers.
    // An empty file gives an empty result, which the caller has to check for.
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

TEST(SdlAudioBackend, APlayedEffectReachesTheOutput) {
    std::string path = (std::filesystem::temp_directory_path() / "lookabout-disk-XXXXXX").string();
    // mkstemp writes the unique name into the string itself, hence the writable copy. It also
    // creates and opens the file; the descriptor is closed because SDL opens the file again by
    // name.
    const int fd = mkstemp(path.data());
    ASSERT_GE(fd, 0);
    close(fd);
    // Like the driver name, this is read when the device opens, so it must be set before the
    // backend is made.
    setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
    {
        const Driver driver("disk");
        // Held by pointer so that it can be destroyed at a chosen moment, before the file is read
        // back and while the driver choice still stands.
        auto backend = std::make_unique<SdlAudioBackend>();
        ASSERT_TRUE(backend->HasDevice());
        const AudioClip beep = Hum("Beep", 0.3f);
        const int voice = backend->AcquireVoice();
        backend->Start(voice, beep, {1.0f, 0.0f, false, true});
        // The disk driver writes at the pace of a real device: first the beep is all mixed...
        EXPECT_TRUE(test::WaitUntil([&] { return backend->State(voice) == VoiceState::Idle; }))
            << "the beep ended";
        // ... then the file grows past it by more than the driver's buffer and the file's own
        // (a 1024-frame stereo chunk and a 4 KB stdio buffer), so all of it is on disk.
        const auto mixedBytes = std::filesystem::file_size(path);
        // The margin is 16,384 bytes. The chunk takes 1024 * 2 * 2 = 4,096 and the stdio buffer
        // another 4,096, so it is twice what could still be held back.
        EXPECT_TRUE(test::WaitUntil(
            [&] { return std::filesystem::file_size(path) >= mixedBytes + 4 * 4096; }));
        backend.reset();  // closing the device closes the file
    }
    unsetenv("SDL_DISKAUDIOFILE");
    const std::vector<std::int16_t> samples = ReadSamples(path);
    // Removed before the next ASSERT, which would leave the function on failure and the file
    // behind.
    std::filesystem::remove(path);
    // Guards the peak search below as well: on an empty range max_element returns the end, which
    // must not be dereferenced.
    ASSERT_FALSE(samples.empty());
    // Counting loud samples makes the silence before and after the beep irrelevant, so the result
    // does not depend on how long the device ran. The mono beep goes to both stereo channels and
    // each of its samples counts twice.
    const auto loud = std::count_if(samples.begin(), samples.end(),
                                    [](std::int16_t s) { return std::abs(int{s}) > 10000; });
    // 0.3 s of stereo at 44100 Hz is 26,460 samples of a sine at 26,000; it is above 10,000
    // where |sin| > 0.3846, i.e. for 1 - (2/pi) asin(0.3846) = 74.9% of them: some 19,800.
    EXPECT_NEAR(loud, 19800, 400) << "of " << samples.size() << " samples";
    // Compared by magnitude, so a trough counts as much as a crest. Widening to int first keeps
    // the absolute value of -32,768 in range.
    const int peak = std::abs(
        int{*std::max_element(samples.begin(), samples.end(), [](std::int16_t a, std::int16_t b) {
            return std::abs(int{a}) < std::abs(int{b});
        })});
    EXPECT_NEAR(peak, 26000, 1000) << "at the clip's own level";
}

// A clip made on demand, recording on which thread it was made.
struct MadeOn {
    // Set after `thread` and atomic, so whoever reads true here can also read the thread id
    // without a lock.
    std::atomic<bool> made{false};
    std::thread::id thread;
};

AudioClip HumLater(std::string name, float seconds, std::shared_ptr<MadeOn> record) {
    const auto count = static_cast<std::size_t>(seconds * AudioClip::DefaultSampleRate);
    // The length is given apart from the recipe, so the clip's duration is known before a single
    // sample exists. The recipe shares ownership of the record and can run safely on another
    // thread.
    return AudioClip(std::move(name), 1, count, [count, record] {
        record->thread = std::this_thread::get_id();
        record->made = true;
        return std::vector<std::int16_t>(count, 8000);
    });
}

TEST(SdlAudioBackend, APreparedClipIsMadeAheadOffTheFrameLoop) {
    const Driver driver("dummy");
    SdlAudioBackend backend;
    ASSERT_TRUE(backend.HasDevice());
    auto record = std::make_shared<MadeOn>();
    const AudioClip tune = HumLater("Tune", 1.0f, record);
    backend.Prepare(tune);
    ASSERT_TRUE(test::WaitUntil([&] { return tune.IsMade(); }));
    // Read after IsMade has turned true, so the recipe has finished writing it. A different id
    // shows that Prepare handed the work to another thread.
    EXPECT_NE(record->thread, std::this_thread::get_id());
    const int voice = backend.AcquireVoice();
    // With the samples ready, the voice plays at once and needs no Step, unlike a clip that is
    // still being made.
    backend.Start(voice, tune, {});
    EXPECT_EQ(backend.State(voice), VoiceState::Playing);
}

TEST(SdlAudioBackend, AClipStartedWhileBeingMadeBeginsOnTheFirstStepAfter) {
    // One way of touching a voice whose clip is not ready, and what must hold once it is.
    // `meanwhile` is a plain function pointer, which the lambdas in the table convert to because
    // they capture nothing.
    struct Case {
        const char* what;
        void (*meanwhile)(SdlAudioBackend&, int voice);  // while the clip is being made
        VoiceState state;                                // once it is made and stepped
        // A paused channel still counts as playing to Mix_Playing, which is why the paused case
        // expects 1 here.
        int mixerPlaying;                                // Mix_Playing of its channel then
        float position;                                  // where it stands then (at least)
    };
    const Case cases[] = {
        {"left alone", [](SdlAudioBackend&, int) {}, VoiceState::Playing, 1, 0.25f},
        {"paused", [](SdlAudioBackend& b, int v) { b.Pause(v); }, VoiceState::Paused, 1, 0.25f},
        {"moved on", [](SdlAudioBackend& b, int v) { b.Seek(v, 0.5f); }, VoiceState::Playing, 1,
         0.5f},
        {"stopped", [](SdlAudioBackend& b, int v) { b.Stop(v); }, VoiceState::Idle, 0, 0.0f},
    };
    const Driver driver("dummy");
    SdlAudioBackend backend;
    ASSERT_TRUE(backend.HasDevice());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The recipe waits at this gate, which keeps the clip unmade for as long as the test
        // wants. Between Start and Open the checks are EXPECTs, because leaving early would strand
        // the recipe there.
        auto gate = std::make_shared<test::Gate>();
        const AudioClip tune("Tune", 1, AudioClip::DefaultSampleRate, [gate] {
            gate->Pass();
            return std::vector<std::int16_t>(AudioClip::DefaultSampleRate, 8000);
        });
        const int voice = backend.AcquireVoice();
        backend.Start(voice, tune, {1.0f, 0.25f, false, false});
        EXPECT_EQ(backend.State(voice), VoiceState::Playing) << "to the game it has begun";
        EXPECT_EQ(backend.Position(voice), 0.25f);
        c.meanwhile(backend, voice);
        // The clip is still held back, so this step must neither start the channel nor wait for
        // the samples.
        backend.Step(0.016f);
        EXPECT_EQ(Mix_Playing(backend.Channel(voice)), 0) << "nothing to mix yet";
        gate->Open();
        ASSERT_TRUE(test::WaitUntil([&] { return tune.IsMade(); }));
        // The first step after the clip is made puts the wish of the moment into effect: a pause,
        // a seek or a stop made meanwhile wins over the start at 0.25 s.
        backend.Step(0.016f);
        EXPECT_EQ(backend.State(voice), c.state);
        EXPECT_EQ(Mix_Playing(backend.Channel(voice)), c.mixerPlaying);
        EXPECT_GE(backend.Position(voice), c.position);
        // A playing voice moves on in real time between the step and this check. Half a second
        // allows for that and still catches a voice that begins at the wrong place.
        EXPECT_LT(backend.Position(voice), c.position + 0.5f);
        // Returned so that the next case acquires its voice afresh, free of this one's pause or
        // seek.
        backend.ReleaseVoice(voice);
    }
}

TEST(SdlAudioBackend, WithoutADeviceNothingIsMade) {
    const Driver driver("no-such-driver");
    const test::WarningLog warnings;
    SdlAudioBackend backend;
    ASSERT_FALSE(backend.HasDevice());
    auto record = std::make_shared<MadeOn>();
    const AudioClip tune = HumLater("Tune", 0.5f, record);
    backend.Prepare(tune);
    EXPECT_EQ(backend.PreparingCount(), 0u) << "nothing is queued for a worker";
    const int voice = backend.AcquireVoice();
    backend.Start(voice, tune, {});
    // A tenth of a second into a clip of half a second, so it must still be playing. The clip's
    // length is enough to time it, which is why the recipe need not run.
    backend.Step(0.1f);
    EXPECT_EQ(backend.State(voice), VoiceState::Playing) << "timed as the silent backend times it";
    EXPECT_FALSE(tune.IsMade());
    EXPECT_FALSE(record->made);
}

// Standard error, sent to a file for as long as this lives.
class CapturedStandardError {
public:
    // Works on the file descriptor and not on the C++ stream, so text that a C library prints by
    // itself is caught as well. The flush first sends older buffered text to the real standard
    // error.
    CapturedStandardError() {
        std::fflush(stderr);
        _saved = dup(STDERR_FILENO);
        _file = std::tmpfile();
        dup2(fileno(_file), STDERR_FILENO);
    }
    ~CapturedStandardError() {
        // Standard error is pointed back before the file is closed, even when Text was not called.
        Restore();
        std::fclose(_file);
    }
    std::string Text() {
        // Ends the capture: the flush inside puts the last buffered text into the file, and later
        // output goes to the real standard error again. The descriptors share one file position,
        // which is at the end by now, hence the rewind.
        Restore();
        std::rewind(_file);
        std::string text;
        // An int, so that EOF stays distinct from a byte of value 255.
        for (int c = std::fgetc(_file); c != EOF; c = std::fgetc(_file))
            text += static_cast<char>(c);
        return text;
    }

private:
    void Restore() {
        // Text and the destructor both call this. A negative `_saved` marks the work as done, so
        // the second call does not restore or close a descriptor twice.
        if (_saved < 0) return;
        std::fflush(stderr);
        dup2(_saved, STDERR_FILENO);
        close(_saved);
        _saved = -1;
    }
    int _saved = -1;
    std::FILE* _file = nullptr;
};

TEST(SdlAudioBackend, AMachineWithoutSoundSaysSoInOneLineOfItsOwn) {
    const Driver driver("alsa");
    const test::WarningLog warnings;
    CapturedStandardError standardError;
    auto backend = std::make_unique<SdlAudioBackend>();
    // Taken right after the backend is made, so the capture covers its construction and little
    // else.
    const std::string printed = standardError.Text();
    // The checks below describe a machine without sound. Where the ALSA driver does find a device
    // there is nothing to report, so the test is skipped instead of failing.
    if (backend->HasDevice()) GTEST_SKIP() << "this machine has a sound card";
    EXPECT_EQ(printed, "") << "ALSA's own complaints stay out of the output";
    ASSERT_EQ(warnings.lines.size(), 1u);
    EXPECT_TRUE(warnings.Mentions("no sound device"));
    EXPECT_TRUE(warnings.Mentions("runs silent"));
}

}  // namespace
}  // namespace engine
