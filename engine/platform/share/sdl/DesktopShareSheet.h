// The share sheet on a desktop, which has none of its own: a picture share writes the PNG to the
// user's pictures folder under a new name (never over another file), puts the subject and text
// on the clipboard and opens the picture with the desktop's default viewer; a link share puts
// the address on the clipboard and opens it in the browser. Opening goes through SDL_OpenURL,
// never a shell. SDL's video subsystem must be running (the window's).
#pragma once

#include "engine/platform/share/ShareSheet.h"

#include <filesystem>
#include <string>

namespace engine {

class DesktopShareSheet final : public ShareSheet {
public:
    bool SharePicture(const Picture* picture, std::string_view subject,
                      std::string_view text) override;
    void ShareLink(std::string_view subject, std::string_view address) override;

    // "file://" and the path with every byte outside the unreserved set and '/' escaped.
    static std::string FileAddress(const std::filesystem::path& file);
};

}  // namespace engine
