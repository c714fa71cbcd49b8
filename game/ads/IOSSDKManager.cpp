// Making and keeping the SDK glue's holder object.
#include "game/ads/IOSSDKManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

#include <string>

namespace game {

// Keeps one holder behind a static pointer, which creation fills and the destructor clears, so a
// destroyed holder is replaced on the next call.
IOSSDKManager* IOSSDKManager::Instance() {
    if (_instance && !_instance->IsDestroyed()) return _instance;
    engine::Scene* scene = engine::Scene::Current();
    if (!scene) return nullptr;
    engine::GameObject& holder = scene->CreateObject(std::string(ObjectName));
    _instance = &holder.AddComponent<IOSSDKManager>();
    scene->DontDestroyOnLoad(holder);
    return _instance;
}

IOSSDKManager::~IOSSDKManager() {
    // A replacement may already be stored when an older holder is finally freed; the test keeps
    // that pointer intact.
    if (_instance == this) _instance = nullptr;
}

}  // namespace game
