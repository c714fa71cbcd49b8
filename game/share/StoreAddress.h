// Which store page addresses the link share sends: an https address, or one of the phone stores'
// own schemes (market://, itms-apps://), with a host or path after the scheme and no control
// characters or spaces anywhere (a newline in a setting must not smuggle a second line onto the
// clipboard or into the opener). The address is a setting, so it is checked on every share.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace game {

// Why the address is not sent, or none when it may be.
std::optional<std::string> StoreAddressRefusal(std::string_view address);

}  // namespace game
