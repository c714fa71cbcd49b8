// The offscreen renderer and interface pass behind headless captures, kept for the whole run.
#include "engine/render/gl/ScriptCapture.h"

#include "engine/platform/Runtime.h"
#include "engine/render/Png.h"
#include "engine/render/gl/GlInterfacePass.h"
#include "engine/render/gl/OffscreenGl.h"

#include <cstdlib>
#include <memory>

namespace engine {

namespace {

// Draws scenes offscreen and hands them back as pictures or PNG files. Draw calls Ready, which
// builds the renderer and interface pass on first use, then renders and captures; Capture adds the
// writing of the file. MakeOffscreenCaptures wraps one instance in two hooks that share it, so
// both use the same GL context.
class OffscreenCapturer {
public:
    explicit OffscreenCapturer(GlFlavour flavour) : _flavour(flavour) {}
    OffscreenCapturer(const OffscreenCapturer&) = delete;
    OffscreenCapturer& operator=(const OffscreenCapturer&) = delete;
    ~OffscreenCapturer() {
        // The interface pass lets go of its GL objects in the renderer's context.
        if (_gl) _gl->MakeCurrent();
        // The overlay goes first, while the renderer's context still exists.
        _overlay.reset();
        _gl.reset();
    }

    Picture Draw(Scene& scene, std::string& whyNot) {
        if (!Ready(whyNot)) return {};
        _gl->Render(scene);
        Picture picture = _gl->Capture();
        if (picture.Empty()) whyNot = "the offscreen renderer gave no picture";
        return picture;
    }

    // False leaves the reason in whyNot, whether drawing or writing failed.
    bool Capture(Runtime& runtime, const std::filesystem::path& file, std::string& whyNot) {
        const Picture picture = Draw(runtime.GetScene(), whyNot);
        if (picture.Empty()) return false;
        if (WritePng(picture, file)) return true;
        whyNot = "the file could not be written (see the log)";
        return false;
    }

private:
    bool Ready(std::string& whyNot) {
        // Set before the attempt, so a failure is not retried: later calls report the stored
        // reason again.
        if (!_tried) {
            _tried = true;
            // The same pictures on every machine, with or without a graphics card.
            setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
            _gl = OffscreenGl::Create(_whyNot, _flavour);
            if (_gl && _gl->MakeCurrent()) {
                _overlay = std::make_unique<GlInterfacePass>();
                _gl->SetOverlay(_overlay.get());
            }
        }
        if (!_gl) whyNot = "no offscreen OpenGL: " + _whyNot;
        return _gl != nullptr;
    }

    GlFlavour _flavour;
    bool _tried = false;
    std::string _whyNot;
    std::unique_ptr<OffscreenGl> _gl;
    std::unique_ptr<GlInterfacePass> _overlay;
};

}  // namespace

// The frame hook is dropped here; the capturer lives on through the pointer held by the capture
// hook. Each call makes a separate capturer.
ScriptHooks::Capturer OffscreenCapture(GlFlavour flavour) {
    return MakeOffscreenCaptures(flavour).capture;
}

OffscreenCaptures MakeOffscreenCaptures(GlFlavour flavour) {
    // Both hooks hold a share, so the renderer is destroyed with the last of them. Nothing touches
    // GL until one is called.
    auto capturer = std::make_shared<OffscreenCapturer>(flavour);
    OffscreenCaptures captures;
    captures.capture = [capturer](Runtime& runtime, const std::filesystem::path& file,
                                  std::string& whyNot) {
        return capturer->Capture(runtime, file, whyNot);
    };
    captures.frame = [capturer](Scene& scene, std::string& whyNot) {
        return capturer->Draw(scene, whyNot);
    };
    return captures;
}

}  // namespace engine
