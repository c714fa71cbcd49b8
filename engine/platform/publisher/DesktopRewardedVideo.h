// The rewarded video a desktop player really watches: a screen over the whole interface (a
// canvas of the highest sort order, built into the current scene while it shows) with a short
// animated film of a little house under a moving sun, the title "Video", the seconds left and a
// close control. Watching to the end answers "1", closing early "0". The screen takes every
// press under it. The next video is ready two seconds after one closes.
#pragma once

#include "engine/platform/publisher/RewardedVideoStandIn.h"

namespace engine {

class Button;
class GameObject;
class Scene;
class Text;
class Transform;

class DesktopRewardedVideo : public RewardedVideoStandIn {
public:
    static constexpr float VideoSeconds = 5.0f;
    static constexpr float ReloadSeconds = 2.0f;
    // Above every canvas the game makes.
    static constexpr int SortOrder = 30000;

    DesktopRewardedVideo() : RewardedVideoStandIn(ReloadSeconds) {}

    // The screen while a video shows (null otherwise), and its close control.
    GameObject* Screen() const { return _screen; }
    Button* CloseButton() const { return _close; }

protected:
    bool HasVideo() const override { return true; }
    void BeginVideo() override;
    void StepVideo(float unscaledDelta) override;
    void EndVideo(bool sceneEnding) override;

private:
    void BuildScreen();
    void Animate();

    Scene* _builtIn = nullptr;  // the scene the screen was built into
    GameObject* _screen = nullptr;
    Button* _close = nullptr;
    Transform* _sun = nullptr;
    Transform* _house = nullptr;
    Transform* _cloud = nullptr;
    Text* _countdown = nullptr;
    float _elapsed = 0.0f;
};

}  // namespace engine
