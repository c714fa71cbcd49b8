// The holder the phone's SDK glue hangs on: made on first use as its own object named
// "IOSSDKManager", kept across scene loads, and the same one on every later use. When the
// object goes (the app's scene ends for good) the next use makes a new one.
#pragma once

#include "engine/core/Component.h"

#include <string_view>

namespace game {

class IOSSDKManager : public engine::Component {
public:
    static constexpr std::string_view ObjectName = "IOSSDKManager";

    // Null only when no scene is loaded.
    static IOSSDKManager* Instance();

    ~IOSSDKManager() override;

private:
    static inline IOSSDKManager* _instance = nullptr;
};

}  // namespace game
