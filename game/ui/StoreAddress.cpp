// The store page addresses the game may open or share.
#include "game/ui/StoreAddress.h"

#include <fmt/format.h>

#include <array>

namespace game {
namespace {

// Entries must be in lower case, because SchemeIs lowers the address but not the scheme.
constexpr std::array<std::string_view, 3> kSchemes{"https://", "market://", "itms-apps://"};

bool SchemeIs(std::string_view address, std::string_view scheme) {
    if (address.size() < scheme.size()) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i) {
        char c = address[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != scheme[i]) return false;
    }
    return true;
}

}  // namespace

std::optional<std::string> StoreAddressRefusal(std::string_view address) {
    if (address.empty()) return std::string("it is empty");
    for (const char ch : address) {
        // Where char is signed, a byte such as 0xC3 would be negative and be refused as a control
        // character.
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f || c == ' ')
            return fmt::format("it holds a control character or space (byte {:#04x})", c);
    }
    for (const std::string_view scheme : kSchemes) {
        if (!SchemeIs(address, scheme)) continue;
        if (address.size() == scheme.size()) return fmt::format("nothing follows '{}'", scheme);
        return std::nullopt;
    }
    return std::string("it is neither https nor a phone store's address");
}

}  // namespace game
