// The rewarded video of tests and scripted play: no picture, an answer set in advance. The
// standing answer (`--rewarded earn|close|none`, earn by default) serves every request; one set
// for the next request only (the script's `video earn|close|none`) takes its place once. "none"
// means no video is ready: that request does nothing. A shown video answers on the next frame
// and the next one is ready at once.
#pragma once

#include "engine/platform/publisher/RewardedVideoStandIn.h"

namespace engine {

class ScriptedRewardedVideo : public RewardedVideoStandIn {
public:
    ScriptedRewardedVideo() : RewardedVideoStandIn(0.0f) {}

    void SetStandingAnswer(VideoAnswer answer) { _standing = answer; }
    VideoAnswer StandingAnswer() const { return _standing; }
    // For the next request only; then the standing answer again.
    void SetNextAnswer(VideoAnswer answer) { _next = answer; }
    // What the next request will come to.
    VideoAnswer NextAnswer() const { return _next.value_or(_standing); }

protected:
    bool HasVideo() const override { return NextAnswer() != VideoAnswer::None; }
    void NoVideo() override { _next.reset(); }
    void BeginVideo() override;
    void StepVideo(float unscaledDelta) override;
    void EndVideo(bool) override {}

private:
    VideoAnswer _standing = VideoAnswer::Earn;
    std::optional<VideoAnswer> _next;
    VideoAnswer _playing = VideoAnswer::Earn;
};

}  // namespace engine
