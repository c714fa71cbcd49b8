// The SDL2_mixer backend on SDL's device-free drivers: "dummy" consumes sound in real time
// without output, "disk" writes the mixed output to a file, an unknown one leaves no device.
#include "engine/audio/sdl/SdlAudioBackend.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "tests/support/SceneFixture.h"
#include "tests/support/WarningLog.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace engine {
namespace {

// A plain tone at 80% of full scale.
AudioClip Hum(std::string name, float seconds, float hz = 440.0f) {
    const auto count = static_cast<std::size_t>(seconds * AudioClip::DefaultSampleRate);
    std::vector<std::int16_t> samples(count);
    for (std::size_t i = 0; i < count; ++i)
        samples[i] = static_cast<std::int16_t>(
            26000.0 * std::sin(2.0 * std::numbers::pi * hz * i / AudioClip::DefaultSampleRate));
    return AudioClip(std::move(name), 1, std::move(samples));
}

// Picks SDL's audio driver for as long as it lives.
class Driver {
public:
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
    EXPECT_EQ(Mix_Volume(backend.Channel(voice), -1), MIX_MAX_VOLUME / 2);

    backend.Pause(voice);
    EXPECT_EQ(backend.State(voice), VoiceState::Paused);
    EXPECT_EQ(Mix_Paused(backend.Channel(voice)), 1);
    const float held = backend.Position(voice);
    SDL_Delay(5);
    EXPECT_EQ(backend.Position(voice), held) << "a paused voice keeps its place";
    backend.Resume(voice);
    EXPECT_EQ(backend.State(voice), VoiceState::Playing);
    EXPECT_EQ(Mix_Paused(backend.Channel(voice)), 0);

    backend.Seek(voice, 1.5f);
    EXPECT_EQ(backend.State(voice), VoiceState::Playing);
    EXPECT_GE(backend.Position(voice), 1.5f);
    EXPECT_LT(backend.Position(voice), 1.9f);
    backend.SetVolume(voice, 0.0f);
    EXPECT_EQ(Mix_Volume(backend.Channel(voice), -1), 0);

    backend.Stop(voice);
    EXPECT_EQ(backend.State(voice), VoiceState::Idle);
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
        backend.Start(voice, hum, {});
        EXPECT_EQ(backend.ConvertedClipCount(), 1u);
        const AudioClip copy = hum;  // a copy is its own clip
        backend.Start(voice, copy, {});
        EXPECT_EQ(backend.ConvertedClipCount(), 2u);
        EXPECT_EQ(backend.State(voice), VoiceState::Playing);
    }
    EXPECT_EQ(backend.ConvertedClipCount(), 0u);
    EXPECT_EQ(backend.State(voice), VoiceState::Idle) << "its clip went away";
    AudioBackend::SetCurrent(nullptr);
}

TEST(SdlAudioBackend, AShortClipFinishesByItself) {
    const Driver driver("dummy");
    SdlAudioBackend backend;
    ASSERT_TRUE(backend.HasDevice());
    const AudioClip tick = Hum("Tick", 0.05f);
    const int voice = backend.AcquireVoice();
    backend.Start(voice, tick, {});
    // The dummy driver drains in real time; 50 ms of sound is gone well within this bound.
    for (int waited = 0; waited < 1000 && backend.State(voice) != VoiceState::Idle; waited += 5)
        SDL_Delay(5);
    EXPECT_EQ(backend.State(voice), VoiceState::Idle);
}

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

    Driver driver{"dummy"};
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
    EXPECT_EQ(Mix_Playing(-1), 3);
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_EQ(effects->OneShotCount(), 2);

    music->SetMute(true);
    EXPECT_TRUE(music->IsPlaying());
    music->SetMute(false);
    effects->Pause();
    EXPECT_EQ(effects->OneShotCount(), 2);
    effects->UnPause();

    effects->SetEnabled(false);
    EXPECT_EQ(Mix_Playing(-1), 1) << "a disabled source is silent";
    music->Stop();
    EXPECT_EQ(Mix_Playing(-1), 0);
    Frames(2);
}

TEST_F(SdlAudioSourceTest, ALoopEnteredPartWayGoesBackToTheWholeClip) {
    ASSERT_TRUE(backend->HasDevice());
    const AudioClip shortLoop = Hum("ShortLoop", 0.2f);
    music->SetClip(&shortLoop);
    music->SetLoop(true);
    music->SetTime(0.15f);
    music->Play();
    // The last 50 ms play once, then the frame steps put the whole clip back on, looping.
    for (int waited = 0; waited < 1000; waited += 5) {
        SDL_Delay(5);
        Frames(1, 0.005f);
        if (music->Time() < 0.1f) break;
    }
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_LT(music->Time(), 0.15f) << "it wrapped round";
    SDL_Delay(250);
    Frames(1, 0.25f);
    EXPECT_TRUE(music->IsPlaying()) << "and goes on looping after a whole turn";
    EXPECT_EQ(Mix_Playing(-1), 1) << "on the mixer too";
}

TEST(SdlAudioBackend, OnlyOneBackendHoldsTheDevice) {
    const Driver driver("dummy");
    SdlAudioBackend first;
    const test::WarningLog warnings;
    SdlAudioBackend second;
    EXPECT_TRUE(first.HasDevice());
    EXPECT_FALSE(second.HasDevice());
    EXPECT_GE(static_cast<int>(warnings.lines.size()), 1);
}

TEST(SdlAudioBackend, WithoutADeviceItRunsSilentButKeepsTime) {
    const Driver driver("no-such-driver");
    const test::WarningLog warnings;
    SdlAudioBackend backend;
    EXPECT_FALSE(backend.HasDevice());
    EXPECT_GE(static_cast<int>(warnings.lines.size()), 1) << "the missing device is reported";

    Time::Reset();
    const AudioClip hum = Hum("Hum", 1.0f);
    const int voice = backend.AcquireVoice();
    backend.Start(voice, hum, {1.0f, 0.0f, false, false});
    EXPECT_EQ(backend.State(voice), VoiceState::Playing);
    Time::BeginFrame(0.4f);
    backend.Step(Time::DeltaTime());
    EXPECT_NEAR(backend.Position(voice), 0.4f, 1e-6f);
    Time::BeginFrame(0.7f);
    backend.Step(Time::DeltaTime());
    EXPECT_EQ(backend.State(voice), VoiceState::Idle);
    Time::Reset();
}

// Reads the 16-bit samples the disk driver wrote.
std::vector<std::int16_t> ReadSamples(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

TEST(SdlAudioBackend, APlayedEffectReachesTheOutput) {
    std::string path = (std::filesystem::temp_directory_path() / "lookabout-disk-XXXXXX").string();
    const int fd = mkstemp(path.data());
    ASSERT_GE(fd, 0);
    close(fd);
    setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
    {
        const Driver driver("disk");
        auto backend = std::make_unique<SdlAudioBackend>();
        ASSERT_TRUE(backend->HasDevice());
        const AudioClip beep = Hum("Beep", 0.3f);
        const int voice = backend->AcquireVoice();
        backend->Start(voice, beep, {1.0f, 0.0f, false, true});
        // The disk driver writes at the pace of a real device: wait for the beep, bounded.
        int waited = 0;
        for (; waited < 2000 && backend->State(voice) != VoiceState::Idle; waited += 10)
            SDL_Delay(10);
        EXPECT_EQ(backend->State(voice), VoiceState::Idle) << "the beep ended";
        SDL_Delay(100);   // the last mixed buffer on its way to the file
        backend.reset();  // closing the device closes the file
    }
    unsetenv("SDL_DISKAUDIOFILE");
    const std::vector<std::int16_t> samples = ReadSamples(path);
    std::filesystem::remove(path);
    ASSERT_FALSE(samples.empty());
    const auto loud = std::count_if(samples.begin(), samples.end(),
                                    [](std::int16_t s) { return std::abs(int{s}) > 10000; });
    // 0.3 s of stereo at 44100 Hz is some 17,000 loud samples; allow for a last buffer that
    // the driver had not written when the device closed.
    EXPECT_GT(loud, 8000) << "of " << samples.size() << " samples";
    const int peak = std::abs(
        int{*std::max_element(samples.begin(), samples.end(), [](std::int16_t a, std::int16_t b) {
            return std::abs(int{a}) < std::abs(int{b});
        })});
    EXPECT_NEAR(peak, 26000, 1000) << "at the clip's own level";
}

}  // namespace
}  // namespace engine
