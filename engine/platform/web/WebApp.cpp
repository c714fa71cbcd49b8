// The page's canvas, its events and its animation frames, through Emscripten's html5 interface.
#include "engine/platform/web/WebApp.h"

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/render/gl/GlApi.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>

namespace engine {
namespace {

// A CSS selector for the element with the id "canvas". The context, the size and the touch and
// wheel events all go by it, so the page must have such an element before Open.
constexpr const char* kCanvas = "#canvas";
// The wheel's axis moves a tenth per notch, as on the desktop; a notch is about 100 pixels.
constexpr double kWheelPixelsPerNotch = 100.0;
constexpr float kWheelAxisPerNotch = 0.1f;

void* LookUp(const char* name) {
    return emscripten_webgl_get_proc_address(name);
}

// These functions turn Emscripten's C callbacks into method calls; self is the WebApp given at
// registration. A true result makes Emscripten cancel the browser's default action for the event.
EM_BOOL TouchEvent(int type, const EmscriptenTouchEvent* event, void* self) {
    return static_cast<WebApp*>(self)->OnTouch(type, event);
}
EM_BOOL MouseEvent(int type, const EmscriptenMouseEvent* event, void* self) {
    return static_cast<WebApp*>(self)->OnMouse(type, event);
}
EM_BOOL WheelEvent(int, const EmscriptenWheelEvent* event, void* self) {
    return static_cast<WebApp*>(self)->OnWheel(event);
}
EM_BOOL VisibilityEvent(int, const EmscriptenVisibilityChangeEvent* event, void* self) {
    static_cast<WebApp*>(self)->OnVisibility(!event->hidden);
    return EM_FALSE;
}
EM_BOOL FocusEvent(int type, const EmscriptenFocusEvent*, void* self) {
    static_cast<WebApp*>(self)->OnFocus(type == EMSCRIPTEN_EVENT_FOCUS);
    return EM_FALSE;
}

}  // namespace

WebApp::WebApp() = default;

WebApp::~WebApp() {
    // The order matters: the loop drops its plain pointer before the renderer dies, and the
    // renderer goes before the context that its GL objects belong to. A loop given to Run must
    // therefore outlive this object.
    if (_loop) _loop->SetRenderer(nullptr);
    _renderer.reset();
    if (_context) emscripten_webgl_destroy_context(_context);
}

// Each step needs the one before: a current context to look up functions, those functions to build
// the renderer, and the renderer for UpdateLayout at the end. After a false return there is no
// renderer, so Renderer() and Run must not be used.
bool WebApp::Open(std::string& whyNot) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_TRUE;
    attributes.antialias = EM_FALSE;
    // The back buffer must still hold the frame when a screenshot reads it after the swap.
    attributes.preserveDrawingBuffer = EM_TRUE;
    _context = emscripten_webgl_create_context(kCanvas, &attributes);
    // Failure comes back as zero or a negative code. Storing 0 keeps the destructor from
    // destroying a context that was never made.
    if (_context <= 0) {
        whyNot = "the browser gives no WebGL 2 context";
        _context = 0;
        return false;
    }
    emscripten_webgl_make_context_current(_context);
    if (!gl::Load(&LookUp)) {
        whyNot = "WebGL 2 lacks functions the renderer needs";
        return false;
    }
    _renderer = std::make_unique<GlRenderer>(true, GlRenderer::ScreenTarget::Window);
    // A renderer that is not ready is only logged; Open goes on and still returns true.
    if (!_renderer->IsReady()) Log::Error("the renderer is not ready; frames will be black");
    emscripten_set_touchstart_callback(kCanvas, this, EM_TRUE, TouchEvent);
    emscripten_set_touchmove_callback(kCanvas, this, EM_TRUE, TouchEvent);
    emscripten_set_touchend_callback(kCanvas, this, EM_TRUE, TouchEvent);
    emscripten_set_touchcancel_callback(kCanvas, this, EM_TRUE, TouchEvent);
    emscripten_set_mousedown_callback(kCanvas, this, EM_TRUE, MouseEvent);
    // Moves and releases are heard on the whole window, so a drag that leaves the canvas keeps
    // moving and still ends.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, MouseEvent);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, MouseEvent);
    emscripten_set_wheel_callback(kCanvas, this, EM_TRUE, WheelEvent);
    emscripten_set_visibilitychange_callback(this, EM_TRUE, VisibilityEvent);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, FocusEvent);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, FocusEvent);
    UpdateLayout();
    return true;
}

// Runs at the end of Open and again in each visible frame, which is how rotation, resizing and
// zoom are noticed without a resize event. A canvas of 390x844 CSS pixels at ratio 3 gets a
// drawable of 1170x2532. Sizes are held to at least 1 so that a collapsed canvas gives no zero
// dimension.
void WebApp::UpdateLayout() {
    double cssWidth = 0.0, cssHeight = 0.0;
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    const double ratio = emscripten_get_device_pixel_ratio();
    const glm::ivec2 window(std::max(1, static_cast<int>(cssWidth)),
                            std::max(1, static_cast<int>(cssHeight)));
    const glm::ivec2 drawable(std::max(1, static_cast<int>(cssWidth * ratio + 0.5)),
                              std::max(1, static_cast<int>(cssHeight * ratio + 0.5)));
    // Setting a canvas's size clears it even when the numbers are the same, so an unchanged layout
    // must stop here.
    if (window == _letterbox.windowSize && drawable == _letterbox.drawableSize) return;
    emscripten_set_canvas_element_size(kCanvas, drawable.x, drawable.y);
    _letterbox = Letterbox::Fit(window, drawable);
    // Touches arrive in the picture's pixels, so the game's screen is the picture as drawn.
    Screen::SetSize(_letterbox.picture.width, _letterbox.picture.height);
    _renderer->SetFramebufferLayout(_letterbox.drawableSize, _letterbox.picture);
}

glm::vec2 WebApp::PagePoint(double x, double y) const {
    return _letterbox.WindowToScreen({static_cast<float>(x), static_cast<float>(y)});
}

// Maps the browser's touch identifiers, which can be any number, to small slots that stay put
// while the finger is down. With fingers 7 and 12 in slots 0 and 1, lifting 7 frees slot 0 for the
// next finger while 12 keeps slot 1. Only a touch start claims a slot; an unknown finger otherwise
// gives -1.
int WebApp::FingerSlot(int id, bool claim) {
    for (std::size_t i = 0; i < _fingerIds.size(); ++i)
        if (_fingerUsed[i] && _fingerIds[i] == id) return static_cast<int>(i);
    if (!claim) return -1;
    for (std::size_t i = 0; i < _fingerIds.size(); ++i)
        if (!_fingerUsed[i]) {
            _fingerUsed[i] = true;
            _fingerIds[i] = id;
            return static_cast<int>(i);
        }
    return -1;  // more fingers than the game follows: ignored
}

bool WebApp::OnTouch(int type, const void* raw) {
    const auto& event = *static_cast<const EmscriptenTouchEvent*>(raw);
    InputFeed& feed = Input::Feed();
    for (int i = 0; i < event.numTouches; ++i) {
        const EmscriptenTouchPoint& touch = event.touches[i];
        // The event also lists fingers that are merely still down; only the changed ones are news.
        if (!touch.isChanged) continue;
        const glm::vec2 point = PagePoint(touch.targetX, touch.targetY);
        const int slot = FingerSlot(touch.identifier, type == EMSCRIPTEN_EVENT_TOUCHSTART);
        if (slot < 0) continue;
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
            feed.TouchDown(slot, point);
        } else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
            feed.TouchMoved(slot, point);
        } else {
            // Ends and cancels both land here. The slot is freed after the feed has heard of the
            // release, so that a later finger can reuse it.
            feed.TouchUp(slot, point);
            _fingerUsed[static_cast<std::size_t>(slot)] = false;
        }
    }
    return true;  // no page scroll, zoom or emulated mouse
}

bool WebApp::OnMouse(int type, const void* raw) {
    const auto& event = *static_cast<const EmscriptenMouseEvent*>(raw);
    InputFeed& feed = Input::Feed();
    const glm::vec2 point = PagePoint(event.targetX, event.targetY);
    // Presses are heard on the canvas alone, so _mouseHeld marks a drag that began there. A
    // release with no such press behind it is not passed to the feed.
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN && event.button == 0) {
        _mouseHeld = true;
        feed.PointerDown(point);
    } else if (type == EMSCRIPTEN_EVENT_MOUSEUP && _mouseHeld && event.button == 0) {
        _mouseHeld = false;
        feed.PointerUp(point);
    } else if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        // Since moves are heard across the window, false leaves the browser's own handling of them
        // in place.
        feed.PointerMoved(point);
        return false;
    }
    return true;
}

// A wheel turned 100 pixels down is one notch and feeds -0.1; a delta of 3 lines counts as three
// notches and feeds -0.3.
bool WebApp::OnWheel(const void* raw) {
    const auto& event = *static_cast<const EmscriptenWheelEvent*>(raw);
    // Lines and pages count as notches; pixels are a mouse wheel or a touchpad.
    const double notches =
        event.deltaMode == DOM_DELTA_PIXEL ? event.deltaY / kWheelPixelsPerNotch : event.deltaY;
    // The page scrolls down for positive deltas: toward the player, a zoom out.
    Input::Feed().Wheel(static_cast<float>(-notches) * kWheelAxisPerNotch);
    return true;
}

void WebApp::OnVisibility(bool visible) {
    _visible = visible;
    ReportFocus();
}

void WebApp::OnFocus(bool focused) {
    _focused = focused;
    ReportFocus();
}

// Leaving a tab can bring both a visibility change and a blur. The first makes hasFocus false and
// is reported; the second changes nothing and stops at the comparison, so the handler hears only
// real changes.
void WebApp::ReportFocus() {
    const bool hasFocus = _visible && _focused;
    if (hasFocus == _reportedFocus) return;
    // Stored before the handler runs, so HasFocus() already gives the new answer inside it.
    _reportedFocus = hasFocus;
    // Time away does not count as one long frame.
    _last = emscripten_get_now();
    if (_onFocus) _onFocus(hasFocus);
}

// Needs a successful Open. A rate of 0 ties the steps to the browser's animation frames, and
// EM_FALSE lets this call return, so both this object and the loop must stay alive afterwards.
void WebApp::Run(FrameLoop& loop) {
    _loop = &loop;
    loop.SetRenderer(_renderer.get());
    _last = emscripten_get_now();
    emscripten_set_main_loop_arg(&WebApp::StepThunk, this, 0, EM_FALSE);
}

void WebApp::StepThunk(void* self) {
    static_cast<WebApp*>(self)->Step();
}

void WebApp::Step() {
    // A hidden page neither updates nor draws, and its skipped steps are not counted.
    if (!_visible) return;
    UpdateLayout();
    const double now = emscripten_get_now();
    // A long stall (a tab in the background, a debugger) counts as one ordinary frame.
    const float delta = std::clamp(static_cast<float>((now - _last) / 1000.0), 0.0f, 0.1f);
    // The tally gets the raw interval in milliseconds, while the game gets the clamped seconds: a
    // 3 second stall is 3000 here but a delta of 0.1.
    const double interval = now - _last;
    _last = now;
    // A step set through SetFrameStep replaces the loop's own frame, so it has to run the loop
    // itself if the game is to advance.
    if (_step)
        _step(delta);
    else
        _loop->RunFrame(delta);
    const double done = emscripten_get_now();
    // Taken after the frame's work, so it marks when the first frame was finished, not when it
    // began.
    if (_frames++ == 0) _firstFrameMs = done;
    CountFrame(interval, done - now);
}

void WebApp::CountFrame(double interval, double work) {
    FrameTally& t = _times;
    // The first frame after a reset or a time away has no honest interval.
    if (t.frames > 0) t.intervalSum += interval;
    ++t.frames;
    t.workSum += work;
    t.worstWork = std::max(t.worstWork, work);
    // Work of 16.6 ms divided by 0.25 gives 66.4 and lands in bucket 66; 120 ms would be 480 and
    // is held to the last bucket, 399.
    const auto bucket = static_cast<std::size_t>(std::max(0.0, work / FrameTally::BucketMs));
    ++t.workBuckets[std::min(bucket, t.workBuckets.size() - 1)];
}

WebApp::FrameTimes WebApp::MeasuredFrameTimes() const {
    const FrameTally& t = _times;
    FrameTimes out;
    out.frames = t.frames;
    if (t.frames == 0) return out;
    // The first counted frame adds no interval, so three frames hold two of them.
    out.meanIntervalMs = t.frames > 1 ? t.intervalSum / (t.frames - 1) : 0.0;
    out.meanWorkMs = t.workSum / t.frames;
    out.worstWorkMs = t.worstWork;
    int seen = 0;
    for (std::size_t i = 0; i < t.workBuckets.size(); ++i) {
        seen += t.workBuckets[i];
        // Walks up from the fastest bucket until 95 percent of the frames are covered, in whole
        // numbers to avoid rounding: with 200 frames it stops once 190 are seen. The answer is the
        // bucket's upper edge, so bucket 66 gives 16.75 ms, and the last bucket gives 100 ms
        // however long its frames were.
        if (seen * 100 >= t.frames * 95) {
            out.work95Ms = static_cast<double>(i + 1) * FrameTally::BucketMs;
            break;
        }
    }
    return out;
}

}  // namespace engine
