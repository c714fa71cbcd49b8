// The languages a player can choose; the values are what the preference "CountryCode" holds.
#pragma once

#include <cstdint>

namespace game {

enum class CountryCode : std::int32_t {
    Korea = 0,
    USA = 1,
    China = 2,
    Japan = 3,
    ETC = 4,  // any other language: shown in English
};

}  // namespace game
