// The game's sounds in a headless run: the lobby tune plays from the start, looping, at its
// length, and not one clip is synthesised, since nobody can hear them.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "game/sound/SoundManager.h"
#include "tests/game/support/GameFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace game {
namespace {

class SoundInGameTest : public test::GameFixture {};

TEST_F(SoundInGameTest, AHeadlessRunPlaysTheTunesWithoutMakingThem) {
    StartGame();
    driver.Advance(2.0);
    const SoundManager& sound = *SoundManager::Instance();
    ASSERT_NE(sound.lobbyBGM, nullptr);
    EXPECT_TRUE(sound._bgmAudioSource->IsPlaying());
    EXPECT_EQ(sound._bgmAudioSource->Clip(), sound.lobbyBGM);
    // The lobby tune is eight bars of four beats at 84 a minute.
    EXPECT_NEAR(sound.lobbyBGM->Length(), 32.0f * 60.0f / 84.0f, 0.001f);

    std::vector<const engine::AudioClip*> clips = {
        sound.lobbyBGM, sound.buttonFX,    sound.upgradeFX, sound.cameraFX,
        sound.coinFX,   sound.newPeopleFX, sound.correctFX, sound.inCorrectFX,
        sound.reviveFX, sound.clearFX,     sound.defeatFX,  sound.stampFX};
    clips.insert(clips.end(), sound.stageBGM.begin(), sound.stageBGM.end());

    const auto& played = runtime.SilentAudio().PlayedClips();
    ASSERT_FALSE(played.empty());
    EXPECT_EQ(played.front().clipName, "LobbyTune");
    EXPECT_TRUE(played.front().loop);
    for (const engine::AudioClip* clip : clips) {
        ASSERT_NE(clip, nullptr);
        EXPECT_FALSE(clip->IsMade()) << clip->Name();
    }
}

}  // namespace
}  // namespace game
