// Installs the desktop's address opener (engine/platform/OpenAddress.h) once a window is open.
#pragma once

namespace engine {

void UseDesktopAddressOpener();

}  // namespace engine
