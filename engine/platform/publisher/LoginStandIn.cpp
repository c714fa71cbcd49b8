// The request, attempt and result rules both sign-in stand-ins follow.
#include "engine/platform/publisher/LoginStandIn.h"

#include "engine/time/Time.h"

namespace engine {

// Runs a sign-in as a small state machine. Begin opens it and Offer starts the countdown; the
// countdown, SignIn or Retry then leads to Decide, which fixes the outcome without reporting it.
// Step later passes that outcome to Resolve, which closes on success or stays open for Retry on
// failure. Close drops a pending outcome unreported.
std::optional<LoginAnswer> ParseLoginAnswer(std::string_view text) {
    if (text == "ok") return LoginAnswer::Ok;
    if (text == "fail") return LoginAnswer::Fail;
    if (text == "manual") return LoginAnswer::Manual;
    return std::nullopt;
}

std::string_view LoginAnswerName(LoginAnswer answer) {
    switch (answer) {
        case LoginAnswer::Ok:
            return "ok";
        case LoginAnswer::Fail:
            return "fail";
        case LoginAnswer::Manual:
            return "manual";
    }
    return "ok";
}

void LoginStandIn::Begin() {
    if (_open) return;  // one sign-in at a time; the open one answers
    _open = true;
    // One failure to spend: the first Decide finds 1, fails and lowers it to 0, so the retry finds
    // 0 and succeeds.
    _failuresLeft = _answer == LoginAnswer::Fail ? 1 : 0;
    ShowSignIn();
    Offer();
}

void LoginStandIn::Offer() {
    _showingFailure = false;
    _awaitingAuto = _answer != LoginAnswer::Manual;
    _autoLeft = _autoSeconds;
    // A wait of zero decides inside the request, yet the result still waits for Step.
    if (_awaitingAuto && _autoLeft <= 0.0f) Decide();
}

void LoginStandIn::SignIn() {
    if (_open && !_showingFailure && !_decided) Decide();
}

void LoginStandIn::Retry() {
    if (_open && _showingFailure && !_decided) Decide();
}

void LoginStandIn::Decide() {
    _awaitingAuto = false;
    _showingFailure = false;
    _decided = _failuresLeft == 0;
    if (_failuresLeft > 0) --_failuresLeft;
    _decidedInFrame = Time::FrameCount();
    ShowSigningIn();
}

void LoginStandIn::Step(float) {
    if (!_open) return;
    if (_decided) {
        if (Time::FrameCount() > _decidedInFrame) Resolve();
        return;
    }
    if (!_awaitingAuto) return;
    _autoLeft -= Time::UnscaledDeltaTime();
    if (_autoLeft <= 0.0f) Decide();
}

void LoginStandIn::Resolve() {
    const bool signedIn = *_decided;
    _decided.reset();
    if (signedIn) {
        // Closed before the report, so a new sign-in begun from it is not turned away by Begin.
        _open = false;
        HideSignIn(false);
        ReportSuccess();
        return;
    }
    _showingFailure = true;
    ShowFailure();
    ReportFailure();
}

void LoginStandIn::Abandon() {
    Close(false);
}

void LoginStandIn::Close(bool sceneEnding) {
    if (!_open) return;
    HideSignIn(sceneEnding);
    _open = false;
    _awaitingAuto = false;
    _showingFailure = false;
    _decided.reset();
}

void LoginStandIn::NewStart() {
    SceneEnding();
    PublisherLogin::NewStart();
}

void LoginStandIn::SceneEnding() {
    Close(true);
}

}  // namespace engine
