// Where the game keeps a player's files on this machine. Nothing is created until asked for.
#pragma once

#include <filesystem>
#include <string_view>

namespace engine {

// $XDG_DATA_HOME/lookabout, else ~/.local/share/lookabout, else a folder under the temp dir.
std::filesystem::path UserDataFolder();
// The same rule from given variable values (empty for unset), so it can be checked without
// changing the process environment.
std::filesystem::path UserDataFolderFor(std::string_view xdgDataHome, std::string_view home);
// UserDataFolder()/"prefs.db".
std::filesystem::path DefaultPreferenceFile();

}  // namespace engine
