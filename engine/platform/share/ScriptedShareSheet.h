// The share sheet of tests and scripted play: every share is recorded and nothing is opened.
// Given a folder, a picture share also writes the picture there under a new name, as the desktop
// sheet does in the pictures folder, so the files a share makes can be checked.
#pragma once

#include "engine/platform/share/ShareSheet.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class ScriptedShareSheet final : public ShareSheet {
public:
    struct Share {
        bool link = false;         // a link share rather than a picture share
        bool withPicture = false;  // a picture came with it (false: the platform gave none)
        int width = 0;             // the picture's size
        int height = 0;
        std::string subject;
        std::string text;                           // the text, or the link's address
        std::optional<std::filesystem::path> file;  // where the picture was written, if it was
    };

    // Null keeps pictures in memory only.
    void SetFolder(std::optional<std::filesystem::path> folder) { _folder = std::move(folder); }

    bool SharePicture(const Picture* picture, std::string_view subject,
                      std::string_view text) override;
    void ShareLink(std::string_view subject, std::string_view address) override;

    // Shares made, in order (a picture that could not be written made none).
    const std::vector<Share>& Shares() const { return _shares; }
    // Picture shares whose file could not be written.
    int FailedWrites() const { return _failedWrites; }

private:
    std::optional<std::filesystem::path> _folder;
    std::vector<Share> _shares;
    int _failedWrites = 0;
};

}  // namespace engine
