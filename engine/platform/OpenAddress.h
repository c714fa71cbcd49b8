// Opening an address outside the game: a web page or the game's page in a phone's store. The
// game asks through OpenAddress; the platform decides how it is opened. The desktop installs an
// opener that hands the address to the system's browser as one argument (no shell reads it);
// without an opener (headless runs, tests) each request is only recorded, so a script's `state`
// and a test can see what the game asked to open.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Opens the address; false when the platform could not (it says why in the log).
using AddressOpener = bool (*)(const std::string& address);

// Asks the platform to open `address`; every request is also kept in OpenedAddresses.
void OpenAddress(std::string_view address);
// The platform's way of opening an address; null records only.
void SetAddressOpener(AddressOpener opener);
// Every address asked for since the start (or the last ClearOpenedAddresses), in order.
const std::vector<std::string>& OpenedAddresses();
void ClearOpenedAddresses();

}  // namespace engine
