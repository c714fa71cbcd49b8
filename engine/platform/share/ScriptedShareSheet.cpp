// Recording shares for tests and scripted play.
#include "engine/platform/share/ScriptedShareSheet.h"

#include "engine/core/Log.h"
#include "engine/platform/share/PictureFolder.h"

namespace engine {

// Keeps each share as a record in call order instead of showing it. A picture share copies the
// texts and the picture's size, and with a folder set also writes the file through the same
// routine as the desktop sheet; link shares only add a record.
bool ScriptedShareSheet::SharePicture(const Picture* picture, std::string_view subject,
                                      std::string_view text) {
    Share share;
    share.subject = subject;
    share.text = text;
    if (picture) {
        share.withPicture = true;
        share.width = picture->width;
        share.height = picture->height;
    }
    if (picture && _folder) {
        std::string whyNot;
        share.file = WritePictureUnderNewName(*picture, *_folder, whyNot);
        if (!share.file) {
            ++_failedWrites;
            Log::Error("the screenshot was not shared: {}", whyNot);
            // Leaves before the record is added, so a failed write raises only the failure count
            // and a retry does not appear twice.
            return false;
        }
    }
    Log::Info("shared a screenshot{}: '{}' '{}'", share.withPicture ? "" : " without a picture",
              subject, text);
    _shares.push_back(std::move(share));
    return true;
}

void ScriptedShareSheet::ShareLink(std::string_view subject, std::string_view address) {
    Share share;
    share.link = true;
    share.subject = subject;
    share.text = address;
    Log::Info("shared the link '{}': '{}'", address, subject);
    _shares.push_back(std::move(share));
}

}  // namespace engine
