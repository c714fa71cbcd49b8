// What the desktop and scripted stand-ins of the publisher SDK's rewarded video share: a request
// is counted, a video shows only when one is ready, and each shown video answers exactly once,
// on a later frame than the one it was asked for in.
//
// While a video shows, the game has lost the application's focus (as a phone's app has behind
// the SDK's full-screen video) and time-scaled motion is stopped by the game's opening handler;
// when it closes, the time scale the game had before is put back and the focus comes back,
// then the stored result handler hears the answer. Stepped by the frame loop as a service, on
// real (unscaled) time, since the game's own time stands still behind a video.
#pragma once

#include "engine/platform/FrameLoop.h"
#include "engine/platform/publisher/RewardedVideo.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace engine {

// How a video ends: watched to the end ("1"), closed early ("0"), or none was ready.
enum class VideoAnswer : std::uint8_t { Earn, Close, None };

// "earn", "close" or "none"; anything else is no answer.
std::optional<VideoAnswer> ParseVideoAnswer(std::string_view text);
std::string_view VideoAnswerName(VideoAnswer answer);
// The result code the SDK reports for a shown video's answer.
std::string_view VideoResultCode(VideoAnswer answer);

class RewardedVideoStandIn : public RewardedVideo, public IFrameService {
public:
    using FocusReporter = std::function<void(bool hasFocus)>;

    // Where the focus lost and regained around a video goes (the runtime's focus entry point).
    void SetFocusReporter(FocusReporter reporter) { _reportFocus = std::move(reporter); }
    // Told when a video begins (the SDK's show-video client event goes out from there).
    void SetShownReporter(std::function<void()> reporter) { _reportShown = std::move(reporter); }

    bool IsReady() const final;
    void Show() final;
    void Step(float deltaTime) final;

    // The scene the video was shown over is ending: the video goes without an answer (the game
    // that asked for it is gone) and the stand-in is ready for the next scene at once.
    void SceneEnding();

    bool IsShowing() const { return _showing; }
    int Requests() const { return _requests; }
    int Shown() const { return _shown; }
    // What the last request came to; empty before any.
    std::optional<VideoAnswer> LastAnswer() const { return _lastAnswer; }

protected:
    explicit RewardedVideoStandIn(float reloadSeconds) : _reloadSeconds(reloadSeconds) {}

    // Whether the stand-in has a video to show, apart from one showing or reloading.
    virtual bool HasVideo() const = 0;
    // A request found no video ready.
    virtual void NoVideo() {}
    virtual void BeginVideo() = 0;
    // Each frame after the one it began in, until Finish is called.
    virtual void StepVideo(float unscaledDelta) = 0;
    // Takes the video off the screen; `sceneEnding` when the scene's objects are going anyway.
    virtual void EndVideo(bool sceneEnding) = 0;

    // Ends the showing video with this answer; the answer is reported in this frame's step at
    // the earliest, and never in the frame the video was asked for.
    void Finish(VideoAnswer answer);

private:
    void Close();
    void TellFocus(bool hasFocus) const;

    FocusReporter _reportFocus;
    std::function<void()> _reportShown;
    float _reloadSeconds;
    float _reloadLeft = 0.0f;  // real seconds until the next video is ready
    bool _showing = false;
    std::optional<VideoAnswer> _finished;  // the showing video's answer, not yet reported
    std::int64_t _shownInFrame = 0;
    float _timeScaleBefore = 1.0f;
    int _requests = 0;
    int _shown = 0;
    std::optional<VideoAnswer> _lastAnswer;
};

}  // namespace engine
