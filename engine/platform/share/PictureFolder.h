// Where a shared screenshot lands on a desktop, and how it is written there: the user's pictures
// folder as the desktop names it (XDG_PICTURES_DIR in user-dirs.dirs, else ~/Pictures), under a
// name no file has yet, so a share never overwrites anything.
#pragma once

#include "engine/render/Picture.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The pictures folder named by the text of a user-dirs.dirs file (XDG_PICTURES_DIR="$HOME/…");
// none when the text names none, or names it other than as an absolute path or one under $HOME.
std::optional<std::filesystem::path> PicturesFolderFromUserDirs(std::string_view userDirs,
                                                                const std::filesystem::path& home);

// The user's pictures folder: the desktop's user-dirs.dirs ($XDG_CONFIG_HOME, else ~/.config),
// else ~/Pictures. Empty when not even a home folder is known.
std::filesystem::path UserPicturesFolder();

// The first of "Lookabout screenshot.png", "Lookabout screenshot 2.png" … that no file in the
// folder has, created there (the folder too, if missing) and filled with the picture as a PNG.
// The name is taken by an exclusive create, so a file that appears meanwhile is never written
// over. None, with the reason, when the picture could not be written.
std::optional<std::filesystem::path> WritePictureUnderNewName(const Picture& picture,
                                                              const std::filesystem::path& folder,
                                                              std::string& whyNot);

}  // namespace engine
