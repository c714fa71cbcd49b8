// What the desktop and scripted stand-ins of the publisher SDK's sign-in share.
//
// A login request opens the SDK's sign-in, as a guest. How it goes is set in advance:
//   ok      the player is signed in after a short moment, or at once on the guest button;
//   fail    the attempt fails after that moment; the sign-in stays open with a retry, which
//           then succeeds (the SDK's own interface owns the retry, the game does nothing);
//   manual  nothing happens until the player presses the guest button; then it succeeds.
// The result is reported on a later frame than the one its attempt was decided in, and never
// from inside the request. Stepped by the frame loop as a service, on real (unscaled) time.
#pragma once

#include "engine/platform/FrameLoop.h"
#include "engine/platform/publisher/PublisherLogin.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

enum class LoginAnswer : std::uint8_t { Ok, Fail, Manual };

// "ok", "fail" or "manual"; anything else is no answer.
std::optional<LoginAnswer> ParseLoginAnswer(std::string_view text);
std::string_view LoginAnswerName(LoginAnswer answer);

class LoginStandIn : public PublisherLogin, public IFrameService {
public:
    void SetAnswer(LoginAnswer answer) { _answer = answer; }
    LoginAnswer Answer() const { return _answer; }

    // The guest button: starts the attempt now (ignored unless the sign-in waits for it).
    void SignIn();
    // The retry after a failure (ignored unless a failure shows).
    void Retry();

    void Step(float deltaTime) final;
    void NewStart() override;
    // The scene the sign-in was drawn into is ending for good (a restart, the end of the run):
    // the sign-in closes without a result, since the game that asked for it is gone.
    void SceneEnding();

    // The sign-in is open (requested, no success yet).
    bool IsOpen() const { return _open; }
    // An attempt has been decided and its result is on its way.
    bool IsSigningIn() const { return _decided.has_value(); }
    // The last attempt failed and the retry waits for the player.
    bool IsShowingFailure() const { return _showingFailure; }

protected:
    explicit LoginStandIn(float autoSeconds) : _autoSeconds(autoSeconds) {}

    void Begin() final;
    void Abandon() final;

    // What the sign-in shows; the scripted one shows nothing.
    virtual void ShowSignIn() {}
    virtual void ShowSigningIn() {}
    virtual void ShowFailure() {}
    // Takes the sign-in off the screen; `sceneEnding` when the scene's objects are going anyway.
    virtual void HideSignIn(bool sceneEnding) { (void)sceneEnding; }

private:
    void Close(bool sceneEnding);
    void Offer();
    void Decide();
    void Resolve();

    LoginAnswer _answer = LoginAnswer::Ok;
    float _autoSeconds;
    float _autoLeft = 0.0f;  // real seconds until an ok or fail attempt decides by itself
    bool _open = false;
    bool _awaitingAuto = false;
    bool _showingFailure = false;
    int _failuresLeft = 0;
    std::optional<bool> _decided;  // the attempt's outcome (true: signed in), not yet reported
    std::int64_t _decidedInFrame = 0;
};

}  // namespace engine
