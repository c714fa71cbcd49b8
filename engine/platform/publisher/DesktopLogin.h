// The publisher SDK's sign-in a desktop player really sees: a card over the whole interface (a
// canvas of the highest sort order, built into the current scene while the sign-in is open)
// with the title "Sign in", a guest button, a "Signing in..." line while an attempt runs and,
// after a failure, a message and a retry button. The screen takes every press under it.
// An ok sign-in goes through by itself after AutoSeconds, or at once on the guest button.
#pragma once

#include "engine/platform/publisher/LoginStandIn.h"

namespace engine {

class Button;
class GameObject;
class Scene;
class Text;

class DesktopLogin : public LoginStandIn {
public:
    static constexpr float AutoSeconds = 1.0f;
    // Above every canvas the game makes, as the SDK's own interface is.
    static constexpr int SortOrder = 30000;

    // How long an ok or fail attempt waits for the guest button before it goes by itself.
    explicit DesktopLogin(float autoSeconds = AutoSeconds) : LoginStandIn(autoSeconds) {}
    ~DesktopLogin() override;

    // The screen while the sign-in is open (null otherwise), and its controls.
    GameObject* Screen() const { return _screen; }
    Button* GuestButton() const { return _guest; }
    Button* RetryButton() const { return _retry; }

    // The screen's objects were destroyed with their scene (a load): forget them.
    void ScreenGone(const GameObject& screen);

protected:
    void ShowSignIn() override;
    void ShowSigningIn() override;
    void ShowFailure() override;
    void HideSignIn(bool sceneEnding) override;

private:
    void BuildScreen(Scene& scene);
    void BuildCard(Scene& scene, GameObject& root);
    void Forget();

    Scene* _builtIn = nullptr;  // the scene the screen was built into
    GameObject* _screen = nullptr;
    Button* _guest = nullptr;
    Button* _retry = nullptr;
    Text* _status = nullptr;
    Text* _message = nullptr;
    Text* _note = nullptr;
};

}  // namespace engine
