// The game's sounds, all made in code: a soft click for buttons, little jingles for coins, picks
// and upgrades, fanfares for new neighbours and cleared stages, and the lobby and stage tunes,
// which loop without a seam. Each clip knows its length at once and is made when first heard,
// so a run without sound (headless, tests) never spends time making any.
#pragma once

#include "engine/audio/AudioClip.h"

#include <vector>

namespace game {

class SoundClips {
public:
    // Lays out every clip, and asks the audio backend in use to make them ahead of their first
    // play (a backend with a device does so on its own worker; a silent one makes nothing).
    SoundClips();
    SoundClips(const SoundClips&) = delete;
    SoundClips& operator=(const SoundClips&) = delete;

    const engine::AudioClip& ButtonClick() const { return _buttonClick; }
    const engine::AudioClip& Coin() const { return _coin; }
    const engine::AudioClip& Upgrade() const { return _upgrade; }
    const engine::AudioClip& Shutter() const { return _shutter; }
    const engine::AudioClip& NewNeighbour() const { return _newNeighbour; }
    const engine::AudioClip& RightPick() const { return _rightPick; }
    const engine::AudioClip& WrongPick() const { return _wrongPick; }
    const engine::AudioClip& Revive() const { return _revive; }
    const engine::AudioClip& Clear() const { return _clear; }
    const engine::AudioClip& Defeat() const { return _defeat; }
    const engine::AudioClip& Stamp() const { return _stamp; }

    // Calm and loopable, for the lobby.
    const engine::AudioClip& LobbyTune() const { return _lobbyTune; }
    // Upbeat and loopable, played in order during a stage. An index out of range is logged and
    // wraps round.
    const engine::AudioClip& StageTune(int index) const;
    int StageTuneCount() const { return static_cast<int>(_stageTunes.size()); }

    // Every clip, effects first, then the lobby tune, then the stage tunes.
    std::vector<const engine::AudioClip*> All() const;

private:
    void PrepareAll() const;

    engine::AudioClip _buttonClick;
    engine::AudioClip _coin;
    engine::AudioClip _upgrade;
    engine::AudioClip _shutter;
    engine::AudioClip _newNeighbour;
    engine::AudioClip _rightPick;
    engine::AudioClip _wrongPick;
    engine::AudioClip _revive;
    engine::AudioClip _clear;
    engine::AudioClip _defeat;
    engine::AudioClip _stamp;
    engine::AudioClip _lobbyTune;
    std::vector<engine::AudioClip> _stageTunes;
};

}  // namespace game
