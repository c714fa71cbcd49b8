// Locating assets/ and reading whole text files out of it.
#include "game/text/TextResource.h"

#include "engine/core/Log.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

namespace game {
namespace {

namespace fs = std::filesystem;

std::optional<fs::path>& Override() {
    static std::optional<fs::path> folder;
    return folder;
}

std::optional<fs::path> FromEnvironment(const char* variable, const char* below = nullptr) {
    const char* value = std::getenv(variable);
    if (value == nullptr || *value == '\0') return std::nullopt;
    fs::path folder(value);
    if (below != nullptr) folder /= below;
    return folder;
}

bool IsFolder(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

// The first "assets" folder in start or any folder above it.
std::optional<fs::path> SearchUpward(fs::path start) {
    std::error_code error;
    start = fs::weakly_canonical(start, error);
    if (error || start.empty()) return std::nullopt;
    for (fs::path folder = start;; folder = folder.parent_path()) {
        const fs::path candidate = folder / "assets";
        if (IsFolder(candidate)) return candidate;
        if (folder == folder.parent_path()) return std::nullopt;
    }
}

std::optional<fs::path> ProgramFolder() {
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (error) return std::nullopt;
    return program.parent_path();
}

}  // namespace

void TextResource::SetAssetsFolderOverride(std::optional<std::filesystem::path> folder) {
    Override() = std::move(folder);
}

std::optional<std::filesystem::path> TextResource::AssetsFolder() {
    if (Override()) return Override();
    // An explicit folder is used as given, even when it does not exist, so a wrong setting shows
    // up as a missing file rather than silently reading some other copy of the data.
    if (auto folder = FromEnvironment("LOOKABOUT_ASSETS")) return folder;
    if (auto folder = FromEnvironment("LOOKABOUT_TEST_DATA", "assets"); folder && IsFolder(*folder))
        return folder;
    if (auto program = ProgramFolder())
        if (auto folder = SearchUpward(*program)) return folder;
    std::error_code error;
    const fs::path working = fs::current_path(error);
    if (!error)
        if (auto folder = SearchUpward(working)) return folder;
    return std::nullopt;
}

bool TextResource::IsValidName(std::string_view name) {
    if (name.empty()) return false;
    if (name.find_first_of(std::string_view("/\\\0:", 4)) != std::string_view::npos) return false;
    return name.find("..") == std::string_view::npos;
}

std::optional<std::string> TextResource::Load(std::string_view name, std::string_view extension) {
    if (!IsValidName(name)) {
        engine::Log::Error("Resource name '{}' refused: a resource is a plain name without folders",
                           name);
        return std::nullopt;
    }
    const std::optional<fs::path> folder = AssetsFolder();
    if (!folder) {
        engine::Log::Error(
            "Resource '{}{}' not found: no assets folder (set LOOKABOUT_ASSETS, or keep assets/ "
            "next to the program)",
            name, extension);
        return std::nullopt;
    }
    const fs::path file = *folder / (std::string(name) + std::string(extension));
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        engine::Log::Error("Resource '{}' not found: could not open {}", name, file.string());
        return std::nullopt;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        engine::Log::Error("Resource '{}': reading {} failed", name, file.string());
        return std::nullopt;
    }
    // Spreadsheet tools like to start UTF-8 files with a byte order mark; it is not part of the
    // first header name.
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    return text;
}

}  // namespace game
