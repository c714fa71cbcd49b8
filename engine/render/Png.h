// PNG files of captured pictures: screenshots for scripted checks and for sharing.
#pragma once

#include "engine/render/Picture.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace engine {

// False (logged) when the picture is malformed or the file cannot be written.
bool WritePng(const Picture& picture, const std::filesystem::path& path);
// The PNG bytes; empty (logged) when the picture is malformed.
std::vector<std::uint8_t> EncodePng(const Picture& picture);

}  // namespace engine
