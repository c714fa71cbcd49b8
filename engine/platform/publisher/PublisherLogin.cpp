// The login seam's handler slots, login state and the bridge's deliveries.
#include "engine/platform/publisher/PublisherLogin.h"

#include "engine/core/Log.h"
#include "engine/platform/publisher/RewardedVideo.h"

namespace engine {

namespace {

// At most this many characters of a user id show, and never more than a third of it.
constexpr std::size_t ShownUserIdCharacters = 4;

bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

std::string MaskUserId(std::string_view id) {
    // Counted in characters, not bytes, so the part kept is never a broken character.
    std::size_t characters = 0;
    for (const char c : id)
        if (!IsContinuationByte(c)) ++characters;
    const std::size_t shown = std::min(ShownUserIdCharacters, characters / 3);
    std::size_t tail = id.size();
    for (std::size_t kept = 0; kept < shown;) {
        --tail;
        if (!IsContinuationByte(id[tail])) ++kept;
    }
    std::string masked(characters - shown, '*');
    masked.append(id.substr(tail));
    return masked;
}

void PublisherLogin::SetHandler(LoginEvent event, Handler handler) {
    _handlers[static_cast<int>(event)] = std::move(handler);
}

bool PublisherLogin::HasHandler(LoginEvent event) const {
    return static_cast<bool>(_handlers[static_cast<int>(event)]);
}

void PublisherLogin::RequestLogin() {
    ++_requests;
    if (_loginState) {
        Log::Info("login asked for while already signed in; nothing to do");
        return;
    }
    Begin();
}

void PublisherLogin::Report(LoginEvent event) const {
    if (Handler handler = _handlers[static_cast<int>(event)]) handler();
}

void PublisherLogin::ReportSuccess() {
    ++_successes;
    Report(LoginEvent::LoginSuccess);
}

void PublisherLogin::ReportFailure() {
    ++_failures;
    Report(LoginEvent::LoginFailure);
}

void PublisherLogin::DeliverLoginSuccess() {
    Abandon();
    ReportSuccess();
}

void PublisherLogin::DeliverLoginFailure() {
    Abandon();
    ReportFailure();
}

void PublisherLogin::DeliverLogout() {
    ++_logouts;
    Report(LoginEvent::Logout);
}

void PublisherLogin::DeliverVideoResult(std::string_view code) {
    if (const RewardedVideo* video = RewardedVideo::Current())
        video->DeliverResult(code);
    else
        Log::Warning("a video result '{}' came with no rewarded video in use; dropped", code);
}

void PublisherLogin::NewStart() {
    Abandon();
    for (Handler& handler : _handlers) handler = nullptr;
    _loginState = false;
    _userId.clear();
}

}  // namespace engine
