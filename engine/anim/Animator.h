// An animation controller's parameters: named boolean switches ("isWalking", "isWaving" …) that
// gameplay sets and the character's animation reads each frame to pick what it plays.
#pragma once

#include "engine/core/Component.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace engine {

class Animator : public Cloneable<Animator> {
public:
    static constexpr std::size_t MaxParameters = 8;

    // An unknown name reads false; setting one adds it (up to MaxParameters, then logged).
    bool GetBool(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    std::size_t ParameterCount() const { return _count; }

private:
    struct Parameter {
        std::array<char, 24> name{};  // fixed storage: setting a flag never allocates
        bool value = false;
    };
    const Parameter* Find(std::string_view name) const;

    std::array<Parameter, MaxParameters> _parameters{};
    std::size_t _count = 0;
};

}  // namespace engine
