// The platform's share sheet, as the game sees it: a picture share (the captured screenshot, a
// subject and a text) and a link share (a subject and the store page's address). The game expects
// nothing back beyond whether the picture could be handed over at all.
//
// Implementations: the desktop one (the picture goes to the user's pictures folder, the texts to
// the clipboard, then the desktop opens it) and a scripted one that records every share for
// tests and scripted play and opens nothing.
#pragma once

#include <string_view>

namespace engine {

struct Picture;

class ShareSheet {
public:
    virtual ~ShareSheet() = default;

    // Sends the picture with its subject and text; a null picture is a share the platform could
    // give no picture for, sent with its texts alone. False (logged) when the picture could not
    // be handed over: the caller still holds it and may try again.
    virtual bool SharePicture(const Picture* picture, std::string_view subject,
                              std::string_view text) = 0;
    // Sends a link; the address was checked by the caller (see game/share/StoreAddress.h).
    virtual void ShareLink(std::string_view subject, std::string_view address) = 0;

    // The sheet in use; null where the platform has none (a share then does nothing, logged).
    static ShareSheet* Current() { return _current; }
    static void SetCurrent(ShareSheet* sheet) { _current = sheet; }

private:
    static inline ShareSheet* _current = nullptr;
};

}  // namespace engine
