// The desktop's way of opening an address: SDL passes it to the system's opener as a single
// argument of a new process, so no shell ever reads it.
#include "engine/platform/sdl/DesktopOpenAddress.h"

#include "engine/core/Log.h"
#include "engine/platform/OpenAddress.h"

#include <SDL2/SDL.h>

namespace engine {
namespace {

bool OpenWithSdl(const std::string& address) {
    if (SDL_OpenURL(address.c_str()) == 0) return true;
    Log::Warning("the system could not open '{}': {}", address, SDL_GetError());
    return false;
}

}  // namespace

void UseDesktopAddressOpener() {
    SetAddressOpener(&OpenWithSdl);
}

}  // namespace engine
