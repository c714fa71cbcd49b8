// The request, answer and focus rules both rewarded-video stand-ins follow.
#include "engine/platform/publisher/RewardedVideoStandIn.h"

#include "engine/time/Time.h"

namespace engine {

std::optional<VideoAnswer> ParseVideoAnswer(std::string_view text) {
    if (text == "earn") return VideoAnswer::Earn;
    if (text == "close") return VideoAnswer::Close;
    if (text == "none") return VideoAnswer::None;
    return std::nullopt;
}

std::string_view VideoAnswerName(VideoAnswer answer) {
    switch (answer) {
        case VideoAnswer::Earn:
            return "earn";
        case VideoAnswer::Close:
            return "close";
        case VideoAnswer::None:
            return "none";
    }
    return "none";
}

std::string_view VideoResultCode(VideoAnswer answer) {
    return answer == VideoAnswer::Earn ? "1" : "0";
}

bool RewardedVideoStandIn::IsReady() const {
    return !_showing && _reloadLeft <= 0.0f && HasVideo();
}

void RewardedVideoStandIn::Show() {
    ++_requests;
    if (!IsReady()) {
        NoVideo();
        _lastAnswer = VideoAnswer::None;
        return;
    }
    ++_shown;
    _showing = true;
    _finished.reset();
    _shownInFrame = Time::FrameCount();
    // Read before the opening handler runs: that handler may set the scale to 0, and Close would
    // then put back 0.
    _timeScaleBefore = Time::TimeScale();
    BeginVideo();
    if (_reportShown) _reportShown();
    ReportOpening();
    TellFocus(false);
}

void RewardedVideoStandIn::Finish(VideoAnswer answer) {
    // The first answer stands. Later calls are dropped, as are calls with no video showing, so
    // _finished never holds a leftover answer for the next video.
    if (_showing && !_finished) _finished = answer;
}

void RewardedVideoStandIn::Step(float) {
    const float unscaled = Time::UnscaledDeltaTime();
    if (!_showing) {
        if (_reloadLeft > 0.0f) _reloadLeft -= unscaled;
        return;
    }
    // A video shown in frame 10 is left alone until frame 11, even when BeginVideo has already
    // called Finish; the answer then waits in _finished.
    if (Time::FrameCount() <= _shownInFrame) return;
    if (!_finished) StepVideo(unscaled);
    if (_finished) Close();
}

void RewardedVideoStandIn::Close() {
    const VideoAnswer answer = *_finished;
    EndVideo(false);
    // The state is settled before the focus and result handlers run, so a result handler may call
    // Show at once: with a reload time of 0 that starts the next video, otherwise the request is
    // refused.
    _showing = false;
    _finished.reset();
    _reloadLeft = _reloadSeconds;
    _lastAnswer = answer;
    Time::SetTimeScale(_timeScaleBefore);
    TellFocus(true);
    ReportResult(VideoResultCode(answer));
}

void RewardedVideoStandIn::SceneEnding() {
    if (!_showing) return;
    EndVideo(true);
    _showing = false;
    _finished.reset();
    _reloadLeft = 0.0f;
}

void RewardedVideoStandIn::TellFocus(bool hasFocus) const {
    if (_reportFocus) _reportFocus(hasFocus);
}

}  // namespace engine
