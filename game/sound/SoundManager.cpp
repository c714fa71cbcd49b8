// The sound manager: settings in the preference store, music changes with fades, effects.
#include "game/sound/SoundManager.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioTweens.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/routine/Yielders.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace game {
namespace {

// Keeps one volume and two mute flags in step between memory, the preference store and the two
// audio sources, and changes music by fading the volume. Start loads the saved settings; the
// setters store each change as it is made. Fades run as tweens whose completion callback does the
// next step, while waits for a stage tune or a delayed effect run as routines. Either source may
// be null: public calls check for that, and FadeInNewClip and TermFX rely on their callers having
// done so.
engine::PreferenceStore& Store() {
    return engine::Prefs::Current();
}

const char* BooleanText(bool value) {
    return value ? "True" : "False";
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    // The lengths must be compared first, because std::equal is given no end for the second text.
    // The casts matter too: tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

// Accepts any letter case and surrounding white space, such as " TRUE ". Other text, including "1"
// or nothing, returns false and leaves `value` untouched.
bool SoundManager::ParseBoolean(std::string_view text, bool& value) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    if (EqualsIgnoringCase(text, "true")) {
        value = true;
        return true;
    }
    if (EqualsIgnoringCase(text, "false")) {
        value = false;
        return true;
    }
    return false;
}

// ---- settings -------------------------------------------------------------------------------

void SoundManager::SetSoundVolume(float volume) {
    _soundVolume = volume;
    if (_bgmAudioSource) _bgmAudioSource->SetVolume(volume);
    if (_fxAudioSource) _fxAudioSource->SetVolume(volume);
    Store().SetFloat("SoundVolume", volume);
}

void SoundManager::SetBGMMute(bool mute) {
    _bgmMute = mute;
    Store().SetString("BGMMute", BooleanText(mute));
    if (_bgmAudioSource) _bgmAudioSource->SetMute(mute);
}

void SoundManager::SetFXMute(bool mute) {
    _fxMute = mute;
    Store().SetString("FXMute", BooleanText(mute));
    if (_fxAudioSource) _fxAudioSource->SetMute(mute);
}

void SoundManager::Start() {
    LoadSettings();
}

void SoundManager::LoadSettings() {
    if (Store().HasKey("SoundVolume")) {
        const float saved = Store().GetFloat("SoundVolume", FirstStartVolume);
        // The finite check comes before the clamp because NaN would pass through it. A saved 1.7
        // becomes 1, NaN becomes the first-start volume, and both are logged since the result
        // differs from what was saved.
        _soundVolume = std::isfinite(saved) ? std::clamp(saved, 0.0f, 1.0f) : FirstStartVolume;
        if (_soundVolume != saved)
            engine::Log::Warning("saved sound volume {} is not between 0 and 1; using {}", saved,
                                 _soundVolume);
    } else {
        _soundVolume = FirstStartVolume;
        Store().SetFloat("SoundVolume", _soundVolume);
    }
    if (_bgmAudioSource) _bgmAudioSource->SetVolume(_soundVolume);
    if (_fxAudioSource) _fxAudioSource->SetVolume(_soundVolume);

    _bgmMute = LoadMute("BGMMute");
    if (_bgmAudioSource) _bgmAudioSource->SetMute(_bgmMute);
    _fxMute = LoadMute("FXMute");
    if (_fxAudioSource) _fxAudioSource->SetMute(_fxMute);
}

bool SoundManager::LoadMute(const char* key) {
    if (!Store().HasKey(key)) {
        // Writing the default makes the key exist from the first start on. Unreadable text, by
        // contrast, is left in the store and only treated as not muted.
        Store().SetString(key, BooleanText(false));
        return false;
    }
    const std::string text = Store().GetString(key);
    bool mute = false;
    if (!ParseBoolean(text, mute)) {
        engine::Log::Warning("saved '{}' holds '{}', which is neither True nor False; sound on",
                             key, text);
        return false;
    }
    return mute;
}

// ---- music ----------------------------------------------------------------------------------

void SoundManager::BGMPlay(const engine::AudioClip* clip, bool fade) {
    engine::AudioSource* music = _bgmAudioSource;
    if (!music) return;
    const engine::AudioClip* current = music->Clip();
    if (!clip) {
        if (!current) return;
        engine::Tweens::Volume(*music, 0.0f, _timer)
            .SetEase(engine::Ease::OutSine)
            .OnComplete([music] {
                music->SetClip(nullptr);
                music->Stop();
            });
        return;
    }
    if (clip == current) return;  // the same tune is never restarted
    if (!fade) {
        music->SetClip(clip);
        music->Play();
        return;
    }
    if (!current) {
        FadeInNewClip(clip);
        return;
    }
    // The old tune fades out completely before the new one begins, so a change takes twice
    // `_timer` and the clip is swapped while nothing is heard.
    engine::Tweens::Volume(*music, 0.0f, _timer)
        .SetEase(engine::Ease::OutSine)
        .OnComplete([this, clip] { FadeInNewClip(clip); });
}

void SoundManager::FadeInNewClip(const engine::AudioClip* clip) {
    engine::AudioSource& music = *_bgmAudioSource;
    music.SetClip(clip);
    music.Play();
    // Silence first, so the fade climbs from 0 to the volume set at this moment.
    music.SetVolume(0.0f);
    engine::Tweens::Volume(music, _soundVolume, _timer).SetEase(engine::Ease::InSine);
}

void SoundManager::BGMStop() {
    // The stage routine goes first; left waiting, it would start its next tune after the music had
    // been stopped.
    StopRoutine("StageBGMPlayCoroutine");
    engine::AudioSource* music = _bgmAudioSource;
    if (!music || !music->Clip()) return;
    // A cross-fade still under way would start its new tune once its fade-out ends; a stop
    // means no tune, so that fade goes first.
    engine::Tweens::Kill(music);
    // The clip is let go after the fade, so the next tune (the same stage tune after a continue,
    // or the lobby tune) fades in afresh instead of staying silent at volume 0.
    engine::Tweens::Volume(*music, 0.0f, _timer).SetEase(engine::Ease::OutSine).OnComplete([music] {
        music->Stop();
        music->SetClip(nullptr);
    });
}

void SoundManager::StageBGMPlay() {
    // Started under a name so that BGMStop can end it; the two strings must match.
    StartRoutine("StageBGMPlayCoroutine", StageBGMPlayCoroutine());
}

engine::Routine SoundManager::StageBGMPlayCoroutine() {
    if (stageBGM.empty()) co_return;
    // Only the first tune fades in; later ones cut in once the length of the one before has
    // passed. After the last there is no further change, so that tune stays on the source. A null
    // entry counts as length 0.
    BGMPlay(stageBGM[0], true);
    for (std::size_t i = 1; i < stageBGM.size(); ++i) {
        const float previousLength = stageBGM[i - 1] ? stageBGM[i - 1]->Length() : 0.0f;
        co_await engine::Yielders::WaitForSeconds(previousLength);
        BGMPlay(stageBGM[i], false);
    }
}

// ---- effects --------------------------------------------------------------------------------

void SoundManager::PlayOneShotFX(const engine::AudioClip* clip) {
    if (clip && _fxAudioSource) _fxAudioSource->PlayOneShot(*clip);
}

void SoundManager::PlayOneShotFX(const engine::AudioClip* clip, float delay) {
    // The source is not checked here but in PlayOneShotFX, after the delay. The clip must outlive
    // the wait, since only its pointer is kept.
    if (clip) StartRoutine(DelayedOneShot(clip, delay));
}

engine::Routine SoundManager::DelayedOneShot(const engine::AudioClip* clip, float delay) {
    co_await engine::Yielders::WaitForSeconds(delay);
    PlayOneShotFX(clip);
}

void SoundManager::PlayTermFX(const engine::AudioClip* clip, float duration) {
    if (clip && _fxAudioSource) StartRoutine(TermFX(clip, duration));
}

engine::Routine SoundManager::TermFX(const engine::AudioClip* clip, float duration) {
    engine::AudioSource& fx = *_fxAudioSource;
    // Looping the clip on the source itself lets a short sound fill any duration. Afterwards the
    // clip and the loop flag are cleared, so the source does not keep looping settings meant for
    // this sound.
    fx.SetClip(clip);
    fx.SetLoop(true);
    fx.Play();
    co_await engine::Yielders::WaitForSeconds(duration);
    fx.Stop();
    fx.SetClip(nullptr);
    fx.SetLoop(false);
}

void SoundManager::Pause(bool _pause) {
    for (engine::AudioSource* source : {_bgmAudioSource, _fxAudioSource}) {
        if (!source) continue;
        if (_pause)
            source->Pause();
        else
            source->UnPause();
    }
}

}  // namespace game
