// A piece of behaviour or data attached to a GameObject, with the life cycle every scene object
// follows: construction with code defaults, scene references set by the builder, Awake, OnEnable,
// Start before the first Update, Update each frame, OnDisable, OnDestroy.
#pragma once

#include "engine/routine/RoutineHandle.h"

#include <cstddef>
#include <string_view>

namespace engine {

class GameObject;
class Transform;
class Scene;
class Routine;

// A place in one of the scene's lists that a component or object does not hold.
inline constexpr std::size_t NoSlot = static_cast<std::size_t>(-1);

class Component {
public:
    Component() = default;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    GameObject& GetGameObject() const { return *_gameObject; }
    Transform& GetTransform() const;

    // A disabled component gets no Update, but its object's routines keep running.
    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Enabled, and its object is active in the hierarchy.
    bool IsActiveAndEnabled() const;
    bool IsDestroyed() const;

    // Routines belong to the component that started them. They stop when it is destroyed or its
    // object is deactivated. A named routine can be stopped by name: every routine of that name on
    // this component stops. Starting on an inactive object is refused (logged).
    RoutineHandle StartRoutine(std::string_view name, Routine routine);
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(std::string_view name);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    bool IsRoutineRunning(std::string_view name) const;

    // Adds a copy of this component to target (cloning an object tree). The default refuses:
    // it returns null and the clone goes without it (logged). Derive from Cloneable<T> to allow it.
    virtual Component* CloneInto(GameObject& target) const;
    // After a tree is cloned, each copied component maps the references it holds to objects of
    // the original tree onto their copies.
    virtual void RemapReferences(const class CloneMap& map) { (void)map; }

protected:
    // Called once the component is on its object, before any life-cycle step.
    virtual void OnAttach() {}

    // Copies only what a component is told by the scene (its enabled switch), never its place.
    Component(const Component& other) : _enabled(other._enabled) {}

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // A component that does not override these leaves the scene's per-frame lists the first
    // time either is called, so a frame visits only components with work of their own.
    virtual void Update();
    virtual void LateUpdate();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // The application went to the background (false) or came back (true): a phone's app sent
    // away, a desktop window that lost focus or was minimised. Active, enabled components only.
    virtual void OnApplicationFocus(bool hasFocus) { (void)hasFocus; }
    // The application is about to end; the last chance to save or schedule anything.
    virtual void OnApplicationQuit() {}

private:
    friend class GameObject;
    friend class Scene;

    GameObject* _gameObject = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _enableNotified = false;  // OnEnable ran and OnDisable has not yet
    // Where the scene keeps it in its update order and in its waiting-for-Start list, so that
    // taking it out costs the same however many components the scene holds.
    std::size_t _updateSlot = NoSlot;
    std::size_t _startSlot = NoSlot;
    std::size_t _updaterSlot = NoSlot;      // among those that may have an Update
    std::size_t _lateUpdaterSlot = NoSlot;  // among those that may have a LateUpdate
};

// A component whose copy constructor copies its state; cloning an object tree copies it and then
// lets it point its references at the copies of the objects it referred to inside the tree.
template <class T>
class Cloneable : public Component {
public:
    Component* CloneInto(GameObject& target) const override;
};

}  // namespace engine
