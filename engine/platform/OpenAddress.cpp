// The record of the addresses the game asked to open, and the platform's opener.
#include "engine/platform/OpenAddress.h"

#include "engine/core/Log.h"

namespace engine {
namespace {

AddressOpener g_opener = nullptr;

std::vector<std::string>& Requests() {
    static std::vector<std::string> requests;
    return requests;
}

}  // namespace

void OpenAddress(std::string_view address) {
    Requests().emplace_back(address);
    if (!g_opener) {
        Log::Info("asked to open '{}'; this run has no browser, so it is only recorded", address);
        return;
    }
    if (!g_opener(Requests().back())) Log::Warning("'{}' could not be opened", address);
}

void SetAddressOpener(AddressOpener opener) {
    g_opener = opener;
}

const std::vector<std::string>& OpenedAddresses() {
    return Requests();
}

void ClearOpenedAddresses() {
    Requests().clear();
}

}  // namespace engine
