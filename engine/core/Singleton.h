// Base of every scene-wide manager. The one object of type T is found in the loaded scene on first
// use, so any object may reach a manager during its own creation step, before the manager has run
// its own. The lookup never creates an object, and searches again once the cached one is gone.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Scene.h"

namespace engine {

template <class T>
class Singleton : public Component {
public:
    static T* Instance() {
        if (_instance == nullptr || _instance->IsDestroyed()) {
            const Scene* scene = Scene::Current();
            _instance = scene ? scene->FindObjectOfType<T>() : nullptr;
        }
        return _instance;
    }

protected:
    Singleton() = default;
    Singleton(const Singleton& other) : Component(other) {}
    ~Singleton() override {
        if (_instance == static_cast<Singleton*>(this)) _instance = nullptr;
    }

private:
    static inline T* _instance = nullptr;
};

}  // namespace engine
