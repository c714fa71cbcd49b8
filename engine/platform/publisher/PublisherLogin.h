// The publisher SDK's login, as the game sees it on every platform.
//
// Six handler slots (login success and failure, initialisation success and failure, account
// switch, logout); each holds one handler without arguments, and setting one replaces the one
// set before. A login request does nothing but log a line when the player is already signed in;
// otherwise it starts the SDK's own sign-in, which ends in the success or the failure handler on
// a later frame, on the frame loop. The SDK keeps the login state and the player's user id.
//
// The native bridge of a phone hands its results in through the Deliver… calls, which run the
// game's handlers at once (the bridge already calls on the frame loop).
//
// Implementations: a desktop sign-in screen a player really presses, and a scripted one for
// tests whose answer is set in advance.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

// The six things the SDK tells the game about the player's account.
enum class LoginEvent : std::uint8_t {
    LoginSuccess,
    LoginFailure,
    InitSuccess,
    InitFailure,
    SwitchAccount,
    Logout,
};
inline constexpr int LoginEventCount = 6;

// The user id with all but its last few characters hidden, for the log: a user id identifies a
// player, and the log travels with bug reports.
std::string MaskUserId(std::string_view id);

class PublisherLogin {
public:
    using Handler = std::function<void()>;

    virtual ~PublisherLogin() = default;

    // Replaces the handler of that slot; an empty one clears it.
    void SetHandler(LoginEvent event, Handler handler);
    bool HasHandler(LoginEvent event) const;

    // Logs a line when already signed in; otherwise starts the sign-in (Begin).
    void RequestLogin();
    int Requests() const { return _requests; }

    bool LoginState() const { return _loginState; }
    void SetLoginState(bool signedIn) { _loginState = signedIn; }
    const std::string& UserId() const { return _userId; }
    void SetUserId(std::string_view id) { _userId = id; }

    // ---- for the native bridge -----------------------------------------------------------------
    // A sign-in that ended elsewhere ends the stand-in's own one too.
    void DeliverLoginSuccess();
    void DeliverLoginFailure();
    void DeliverLogout();
    // The result code of a rewarded video, to the rewarded video's one result handler.
    static void DeliverVideoResult(std::string_view code);
    // How many results of each kind reached the game's handlers so far.
    int Successes() const { return _successes; }
    int Failures() const { return _failures; }
    int Logouts() const { return _logouts; }

    // A new start of the game, as after a quit: signed out, no user id, no handlers, nothing
    // open.
    virtual void NewStart();

    // The service in use; null where the platform has none (a request then does nothing).
    static PublisherLogin* Current() { return _current; }
    static void SetCurrent(PublisherLogin* login) { _current = login; }

protected:
    // Starts the SDK's sign-in; its result must come on a later frame.
    virtual void Begin() = 0;
    // A result came from the bridge while the sign-in may still be open.
    virtual void Abandon() {}
    // Runs a copy of the slot's handler, so a handler may replace itself while it runs.
    void Report(LoginEvent event) const;
    void ReportSuccess();
    void ReportFailure();

private:
    Handler _handlers[LoginEventCount];
    bool _loginState = false;
    std::string _userId;
    int _requests = 0;
    int _successes = 0;
    int _failures = 0;
    int _logouts = 0;
    static inline PublisherLogin* _current = nullptr;
};

}  // namespace engine
