// The voices a sound backend hands out: a fixed table in which a voice stays reserved from
// AcquireVoice until it is released, so a stale or made-up number is refused (and logged) instead
// of sounding on somebody else's voice. Each backend keeps its own per-voice state in `Voice`,
// which has a bool `acquired` and whose value-initialised form is a free voice.
#pragma once

#include "engine/audio/AudioBackend.h"
#include "engine/core/Log.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace engine {

template <class Voice>
class VoiceTable {
public:
    VoiceTable(int count, std::string_view backend)
        : _voices(static_cast<std::size_t>(count)), _backend(backend) {}

    // The first free voice, fresh and reserved; NoVoice when every voice is taken.
    int Acquire() {
        for (std::size_t i = 0; i < _voices.size(); ++i) {
            if (_voices[i].acquired) continue;
            _voices[i] = Voice{};
            _voices[i].acquired = true;
            return static_cast<int>(i);
        }
        return IAudioBackend::NoVoice;
    }

    // The voice if it is reserved; otherwise null, with a warning naming what was asked of it.
    Voice* Reserved(int voice, const char* operation) {
        if (Holds(voice) && _voices[static_cast<std::size_t>(voice)].acquired)
            return &_voices[static_cast<std::size_t>(voice)];
        Log::Warning("{}: cannot {} voice {}: it is not reserved; ignored", _backend, operation,
                     voice);
        return nullptr;
    }

    bool Holds(int voice) const { return voice >= 0 && voice < static_cast<int>(_voices.size()); }
    std::size_t size() const { return _voices.size(); }
    Voice& operator[](std::size_t voice) { return _voices[voice]; }
    const Voice& operator[](std::size_t voice) const { return _voices[voice]; }
    auto begin() { return _voices.begin(); }
    auto end() { return _voices.end(); }
    auto begin() const { return _voices.begin(); }
    auto end() const { return _voices.end(); }

private:
    std::vector<Voice> _voices;
    std::string_view _backend;
};

}  // namespace engine
