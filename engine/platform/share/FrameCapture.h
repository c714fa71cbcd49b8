// The seam a screenshot reads the screen through: the renderer that drew the frame fills it in.
// The window's renderer hands back the frame it has just drawn (read before the swap); a headless
// run draws the frame once more on the offscreen software renderer where it can. Read from an
// end-of-frame routine, so the frame is the one just drawn.
#pragma once

#include "engine/render/Picture.h"

#include <functional>
#include <string>

namespace engine {

class Scene;

class FrameCapture {
public:
    // The frame as RGB, top row first; an empty picture with the reason when none can be had.
    using Reader = std::function<Picture(Scene& scene, std::string& whyNot)>;

    // The reader in use; an empty one where no renderer gives pictures (the null renderer).
    static const Reader& Current() { return _reader; }
    static void SetCurrent(Reader reader) { _reader = std::move(reader); }

    // The frame, or an empty picture with the reason.
    static Picture Read(Scene& scene, std::string& whyNot) {
        if (!_reader) {
            whyNot = "nothing on this platform reads the screen";
            return {};
        }
        return _reader(scene, whyNot);
    }

private:
    static inline Reader _reader;
};

}  // namespace engine
