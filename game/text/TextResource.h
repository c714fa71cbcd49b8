// Finds the game's packaged data folder (assets/ next to the program) and loads text resources
// from it by name, so the string table is read the same way on the desktop, in tests and in tools.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace game {

class TextResource {
public:
    TextResource() = delete;

    // Where resources are looked for, first found wins: the override below; the folder named by
    // LOOKABOUT_ASSETS; LOOKABOUT_TEST_DATA/assets (set by ctest to the repository); a folder
    // "assets" in the program's folder or any folder above it; the same upward from the working
    // folder. Nothing found: nullopt.
    static std::optional<std::filesystem::path> AssetsFolder();
    // For tests and tools: a folder used before everything else; nullopt clears it.
    static void SetAssetsFolderOverride(std::optional<std::filesystem::path> folder);

    // A resource is named, not addressed: no folders, no "..", nothing empty.
    static bool IsValidName(std::string_view name);

    // The text of resource `name` with `extension` ("String", ".csv" → assets/String.csv),
    // without a leading UTF-8 byte order mark. A bad name or a missing or unreadable file is
    // logged as an error naming what was looked for, and gives nullopt.
    static std::optional<std::string> Load(std::string_view name, std::string_view extension);
};

}  // namespace game
