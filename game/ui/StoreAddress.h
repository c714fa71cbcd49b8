// Where the game's page in the store is: the rating popup's button opens it. One place, so a
// release for another store changes only this line.
#pragma once

#include <string_view>

namespace game {

inline constexpr std::string_view StoreAddress = "https://store.example.com/apps/lookabout";

}  // namespace game
