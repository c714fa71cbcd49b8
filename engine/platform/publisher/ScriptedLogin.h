// The sign-in of tests and scripted play: the desktop's screen (so captures show it and a
// script's `press` reaches its buttons) without the moment's wait. Its answer is set in advance
// (`--login ok|fail|manual` or the script's `login`, ok by default): an ok or fail attempt is
// decided in the request's frame and answers on the next one; a manual one waits for the guest
// button; after a failure the retry button succeeds.
#pragma once

#include "engine/platform/publisher/DesktopLogin.h"

namespace engine {

class ScriptedLogin : public DesktopLogin {
public:
    ScriptedLogin() : DesktopLogin(0.0f) {}
};

}  // namespace engine
