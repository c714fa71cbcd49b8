// Music and effects: two sources, the player's volume and mute settings, cross-fades between the
// lobby tune and the stage tunes, and effects played once, after a delay or looped for a while.
#pragma once

#include "engine/core/Singleton.h"
#include "engine/routine/Routine.h"

#include <string_view>
#include <vector>

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace game {

class SoundManager : public engine::Singleton<SoundManager> {
public:
    // ---- scene references ------------------------------------------------------------------
    engine::AudioSource* _bgmAudioSource = nullptr;
    engine::AudioSource* _fxAudioSource = nullptr;
    const engine::AudioClip* lobbyBGM = nullptr;
    std::vector<const engine::AudioClip*> stageBGM;  // played in order
    const engine::AudioClip* buttonFX = nullptr;
    const engine::AudioClip* upgradeFX = nullptr;
    const engine::AudioClip* cameraFX = nullptr;
    const engine::AudioClip* coinFX = nullptr;
    const engine::AudioClip* newPeopleFX = nullptr;
    const engine::AudioClip* correctFX = nullptr;
    const engine::AudioClip* inCorrectFX = nullptr;
    const engine::AudioClip* reviveFX = nullptr;
    const engine::AudioClip* clearFX = nullptr;
    const engine::AudioClip* defeatFX = nullptr;
    const engine::AudioClip* stampFX = nullptr;

    static constexpr float _timer = 0.25f;  // length of every music fade
    static constexpr float FirstStartVolume = 1.0f;

    float SoundVolume() const { return _soundVolume; }
    void SetSoundVolume(float volume);
    bool BGMMute() const { return _bgmMute; }
    void SetBGMMute(bool mute);
    bool FXMute() const { return _fxMute; }
    void SetFXMute(bool mute);

    void BGMPlay(const engine::AudioClip* clip, bool fade);
    void BGMStop();
    void StageBGMPlay();
    void PlayOneShotFX(const engine::AudioClip* clip);
    void PlayOneShotFX(const engine::AudioClip* clip, float delay);
    void PlayTermFX(const engine::AudioClip* clip, float duration);
    void Pause(bool _pause);

    // "True"/"False" as saved; read back without regard to case. Anything else is no boolean.
    static bool ParseBoolean(std::string_view text, bool& value);

protected:
    void Start() override;

private:
    void LoadSettings();
    bool LoadMute(const char* key);
    void FadeInNewClip(const engine::AudioClip* clip);
    engine::Routine StageBGMPlayCoroutine();
    engine::Routine DelayedOneShot(const engine::AudioClip* clip, float delay);
    engine::Routine TermFX(const engine::AudioClip* clip, float duration);

    float _soundVolume = 1.0f;
    bool _bgmMute = false;
    bool _fxMute = false;
};

}  // namespace game
