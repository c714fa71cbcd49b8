// A lazily created process-wide object that is never released, for plain (non-scene) services.
#pragma once

#include <memory>
#include <vector>

namespace engine {

// What the manager keeps alive.
class IGlobalObject {
public:
    virtual ~IGlobalObject() = default;
};

// Holds every global object created so far and never lets one go.
class GlobalObjectManager {
public:
    static void Retain(IGlobalObject* object);
    static std::size_t Count();

private:
    static std::vector<std::unique_ptr<IGlobalObject>>* _objects;  // created on first Retain
};

template <class T>
class GlobalObject : public IGlobalObject {
public:
    // Creates the object on first use, runs its Init, then hands it to the manager to keep.
    static T* Instance() {
        if (_instance == nullptr) {
            _instance = new T();
            _instance->Init();
            GlobalObjectManager::Retain(_instance);
        }
        return _instance;
    }

    virtual void Init() {}

private:
    static inline T* _instance = nullptr;
};

}  // namespace engine
