// The desktop's share step: pictures folder, clipboard, default handler.
#include "engine/platform/share/sdl/DesktopShareSheet.h"

#include "engine/core/Log.h"
#include "engine/platform/share/PictureFolder.h"

#include <SDL.h>
#include <fmt/format.h>

namespace engine {
namespace {

// Shares through the clipboard and the system's default handler. A picture is first written to the
// user's pictures folder, then its texts are copied and the file is opened by a file address built
// from its path; a link is copied and opened as it is. Only a picture that could not be stored
// makes a share fail, while clipboard and opening troubles are just logged.
void ToClipboard(const std::string& text) {
    if (SDL_SetClipboardText(text.c_str()) != 0)
        Log::Warning("the clipboard took nothing: {}", SDL_GetError());
}

void Open(const std::string& address) {
    if (SDL_OpenURL(address.c_str()) != 0)
        Log::Warning("'{}' could not be opened: {}", address, SDL_GetError());
}

// The slash is kept as well, so the folders of a path stay separated in the address.
bool Unreserved(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~' || c == '/';
}

}  // namespace

std::string DesktopShareSheet::FileAddress(const std::filesystem::path& file) {
    std::string out = "file://";
    for (const char ch : file.string()) {
        // Where char is signed, bytes above 127 are negative and would not format as two hex
        // digits. A space becomes %20 and a UTF-8 é becomes %C3%A9.
        const auto c = static_cast<unsigned char>(ch);
        if (Unreserved(c))
            out += ch;
        else
            out += fmt::format("%{:02X}", c);
    }
    return out;
}

bool DesktopShareSheet::SharePicture(const Picture* picture, std::string_view subject,
                                     std::string_view text) {
    const std::string texts = fmt::format("{}\n{}", subject, text);
    if (!picture) {
        Log::Warning("no picture to share; the texts go to the clipboard alone");
        ToClipboard(texts);
        return true;
    }
    const std::filesystem::path folder = UserPicturesFolder();
    if (folder.empty()) {
        Log::Error("the screenshot was not shared: no home folder to keep it in");
        return false;
    }
    std::string whyNot;
    const auto file = WritePictureUnderNewName(*picture, folder, whyNot);
    if (!file) {
        Log::Error("the screenshot was not shared: {}", whyNot);
        return false;
    }
    Log::Info("screenshot written to '{}'; its texts are on the clipboard", file->string());
    // Done after the write, so a failed share leaves the user's clipboard as it was.
    ToClipboard(texts);
    Open(FileAddress(*file));
    return true;
}

void DesktopShareSheet::ShareLink(std::string_view subject, std::string_view address) {
    const std::string link(address);
    Log::Info("the link '{}' ({}) is on the clipboard", link, subject);
    ToClipboard(link);
    Open(link);
}

}  // namespace engine
