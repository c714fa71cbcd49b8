// The publisher SDK's rewarded video, as the game sees it on every platform.
//
// The SDK holds one result handler: storing a new one replaces the one stored before, and a
// result does not clear it. A request shows a video only when one is ready; otherwise it does
// nothing at all (no video, no result). When a shown video ends, the stored handler is called on
// a later frame, on the frame loop, with a result code: "1" when the player watched it to the
// end and earned the reward, anything else when it was closed early or failed.
//
// Implementations: a desktop video screen drawn over the whole interface, and a scripted one
// for tests and scripted play whose answer is set in advance.
#pragma once

#include <functional>
#include <string_view>

namespace engine {

class RewardedVideo {
public:
    using ResultHandler = std::function<void(std::string_view code)>;
    using Listener = std::function<void()>;

    virtual ~RewardedVideo() = default;

    // The one stored result handler; replaces the one stored before.
    void SetResultHandler(ResultHandler handler) { _resultHandler = std::move(handler); }
    // Called when a video starts showing (the game stops time-scaled motion there).
    void SetOpeningHandler(Listener handler) { _openingHandler = std::move(handler); }

    // Whether a request now would show a video.
    virtual bool IsReady() const = 0;
    // Shows a video when one is ready; otherwise does nothing.
    virtual void Show() = 0;

    // A result the platform's native side reports, to the stored handler.
    void DeliverResult(std::string_view code) const { ReportResult(code); }

    // The service in use; null where the platform has none (a request then does nothing).
    static RewardedVideo* Current() { return _current; }
    static void SetCurrent(RewardedVideo* video) { _current = video; }

protected:
    // For implementations: report the opening and, on a later frame, the result.
    void ReportOpening() const {
        if (_openingHandler) _openingHandler();
    }
    // A copy is called, so a handler may store its successor while it runs.
    void ReportResult(std::string_view code) const {
        if (ResultHandler handler = _resultHandler) handler(code);
    }

private:
    ResultHandler _resultHandler;
    Listener _openingHandler;
    static inline RewardedVideo* _current = nullptr;
};

}  // namespace engine
