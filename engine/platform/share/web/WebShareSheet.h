// The share sheet in a phone's browser: a picture share hands the PNG, its subject and text to
// the browser's own share sheet (the Web Share API) when the browser takes files, and otherwise
// offers the PNG as a download; a link share copies the address to the clipboard where the page
// may, and opens it in a new tab. The page keeps a list of what it shared
// (window.lookaboutShares) for the browser test.
#pragma once

#include "engine/platform/share/ShareSheet.h"

#include <string>

namespace engine {

class WebShareSheet final : public ShareSheet {
public:
    // The name a picture is offered under.
    static constexpr const char* PictureName = "lookabout.png";

    bool SharePicture(const Picture* picture, std::string_view subject,
                      std::string_view text) override;
    void ShareLink(std::string_view subject, std::string_view address) override;
};

// Opens an address in a new tab that cannot reach back into the game's page.
bool OpenInNewTab(const std::string& address);

}  // namespace engine
