// The desktop's pictures folder and screenshots written under new names.
#include "engine/platform/share/PictureFolder.h"

#include "engine/render/Png.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

namespace engine {
namespace {

// Finds the user's pictures folder and writes a screenshot there without replacing an existing
// file. The folder comes from a line of the desktop's settings text, parsed into a path, with a
// fixed folder under home as the fallback. Writing encodes the picture first, then makes the
// folder, then tries numbered names in turn until an exclusive create succeeds. Failures come back
// as an empty result with a reason, not as exceptions from the folder and clean-up calls, which
// use error codes.
constexpr std::string_view kPicturesKey = "XDG_PICTURES_DIR=";
// Enough names for every screenshot a player takes; past it the folder is taken as unusable.
constexpr int kMaxNames = 10000;

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    // The carriage return is dropped too, so a file with CRLF line ends still has its closing
    // quote last.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

std::optional<std::filesystem::path> PicturesValue(std::string_view value,
                                                   const std::filesystem::path& home) {
    // The size check also rejects a lone quote, which would pass as both the first and the last
    // character.
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') return std::nullopt;
    value = value.substr(1, value.size() - 2);
    if (value.starts_with("$HOME")) {
        std::string_view rest = value.substr(5);
        // Only a whole "$HOME" counts: "$HOMEWORK/x" is refused rather than read as a folder under
        // home.
        if (!rest.empty() && rest.front() != '/') return std::nullopt;
        while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
        // "$HOME/" alone is the desktop's way of saying there is no such folder.
        if (rest.empty() || home.empty()) return std::nullopt;
        // The leading slashes had to go first, because joining a rooted path would discard home.
        // With home /home/a, "$HOME/Pics" gives /home/a/Pics.
        return home / std::filesystem::path(rest);
    }
    if (value.empty() || value.front() != '/') return std::nullopt;
    return std::filesystem::path(value);
}

std::filesystem::path HomeFolder() {
    const char* home = std::getenv("HOME");
    return home && *home ? std::filesystem::path(home) : std::filesystem::path();
}

std::string NameNumber(int n) {
    // The first name carries no number, so the second file is "Lookabout screenshot 2.png".
    return n == 1 ? std::string("Lookabout screenshot.png")
                  : fmt::format("Lookabout screenshot {}.png", n);
}

// Creates the file only if no file has the name: "x" never opens an existing one.
bool WriteIfNew(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes,
                bool& nameTaken, std::string& whyNot) {
    std::FILE* out = std::fopen(file.c_str(), "wbx");
    if (!out) {
        // errno is read straight after the failed open, before formatting can change it. Only this
        // case lets the caller try another name.
        nameTaken = errno == EEXIST;
        whyNot = fmt::format("'{}' could not be created: {}", file.string(), std::strerror(errno));
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // Closing flushes buffered bytes, so a full disk may show up only here. The result is kept
    // apart from the write's so that the file is closed even after a short write.
    const bool closed = std::fclose(out) == 0;
    if (written && closed) return true;
    whyNot = fmt::format("'{}' could not be written in full", file.string());
    std::error_code ignored;
    // Reached only when this call created the file, so no earlier file can be deleted.
    std::filesystem::remove(file, ignored);  // half a picture is no picture
    return false;
}

}  // namespace

std::optional<std::filesystem::path> PicturesFolderFromUserDirs(std::string_view userDirs,
                                                                const std::filesystem::path& home) {
    std::optional<std::filesystem::path> found;
    while (!userDirs.empty()) {
        const std::size_t end = userDirs.find('\n');
        const std::string_view line = Trimmed(userDirs.substr(0, end));
        // A last line without a newline is still read whole; emptying the text then ends the loop.
        userDirs = end == std::string_view::npos ? std::string_view() : userDirs.substr(end + 1);
        if (line.starts_with(kPicturesKey))
            found = PicturesValue(Trimmed(line.substr(kPicturesKey.size())), home);
    }
    // The last matching line wins, and if its value is unusable it clears what an earlier line
    // gave.
    return found;
}

std::filesystem::path UserPicturesFolder() {
    const std::filesystem::path home = HomeFolder();
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative or empty XDG_CONFIG_HOME is ignored in favour of the folder under home.
    const std::filesystem::path configFolder =
        config && *config == '/' ? std::filesystem::path(config) : home / ".config";
    if (!configFolder.empty()) {
        std::ifstream file(configFolder / "user-dirs.dirs");
        if (file) {
            std::stringstream text;
            text << file.rdbuf();
            if (auto folder = PicturesFolderFromUserDirs(text.str(), home)) return *folder;
        }
    }
    return home.empty() ? std::filesystem::path() : home / "Pictures";
}

std::optional<std::filesystem::path> WritePictureUnderNewName(const Picture& picture,
                                                              const std::filesystem::path& folder,
                                                              std::string& whyNot) {
    // Encoding comes before any disk work, so a picture that cannot be encoded leaves no new
    // folder or file behind.
    const std::vector<std::uint8_t> bytes = EncodePng(picture);
    if (bytes.empty()) {
        whyNot = "the picture could not be made into a PNG";
        return std::nullopt;
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        whyNot =
            fmt::format("the folder '{}' could not be made: {}", folder.string(), error.message());
        return std::nullopt;
    }
    for (int n = 1; n <= kMaxNames; ++n) {
        const std::filesystem::path file = folder / NameNumber(n);
        bool nameTaken = false;
        if (WriteIfNew(file, bytes, nameTaken, whyNot)) return file;
        // Any failure but a taken name, such as a missing permission, would repeat for every
        // number, so it ends the search. After skipped names whyNot still holds the last refusal
        // even on success; go by the returned value.
        if (!nameTaken) return std::nullopt;
    }
    whyNot = fmt::format("'{}' has no free screenshot name left", folder.string());
    return std::nullopt;
}

}  // namespace engine
