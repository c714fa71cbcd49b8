// Texts of the lobby that code composes from the string table: the level of a location and the
// promise of an open location slot ("reach level 10 : 2 more neighbours").
#pragma once

#include <fmt/format.h>

#include <string_view>

namespace game {

// "等级 3" in Chinese, into out (cleared first).
void FormatLevel(fmt::memory_buffer& out, int level);
// What finishing a location brings, from its last level and the neighbour slots gained, into out.
void FormatLocationReward(fmt::memory_buffer& out, int maxLevel, int peopleListStep);
// The level line of a location not open yet.
std::string_view LockedLocationLevel();

}  // namespace game
