// Where the game's page in the store is, and which addresses the game sends out as one: the
// rating popup's button opens it and the link share sends it. One place, so a release for another
// store changes only this line.
//
// An address goes out only as an https address or one of the phone stores' own schemes
// (market://, itms-apps://), with something after the scheme and no control characters or
// spaces anywhere (a newline in a setting must not smuggle a second line onto the clipboard or
// into the opener). The address is a setting, so it is checked every time it is used.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace game {

inline constexpr std::string_view StoreAddress = "https://store.example.com/apps/lookabout";

// Why the address may not go out, or none when it may.
std::optional<std::string> StoreAddressRefusal(std::string_view address);

}  // namespace game
