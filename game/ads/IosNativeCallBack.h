// Where a phone's native publisher SDK reports back, addressed by method name with one text
// argument: a login ("200" alone is a success), a logout, a rewarded video's result code and the
// player's user id. Each is forwarded to the SDK's handlers in the game. The saved "Logo" keeps
// 100 after a login reported here and 0 after a logout; nothing reads it. The object survives
// scene loads, so the native side can always reach it.
#pragma once

#include "engine/core/Component.h"

#include <string>
#include <string_view>

namespace game {

class IosNativeCallBack : public engine::Component {
public:
    static constexpr std::string_view LogoKey = "Logo";
    static constexpr int LogoSignedIn = 100;
    static constexpr int LogoSignedOut = 0;
    // The one login result code that means success.
    static constexpr std::string_view LoginOk = "200";

    void LogoInCallBack(std::string_view msg);
    void LogoOutCallBack(std::string_view msg);
    void ShowVideoCallBack(std::string_view msg);
    void GetUID(std::string_view msg);

    // Calls the method of that name; false when there is none.
    bool Call(std::string_view method, std::string_view msg);

protected:
    void Awake() override;
};

// Calls a method of the scene's callback receiver by name, as the native side does (making the
// receiver if the run skipped the first scene); false with the reason when there is no such
// method. Fits ScriptHooks::native.
bool CallNativeBridge(std::string_view method, std::string_view msg, std::string& whyNot);

}  // namespace game
