// A scene object: a name, an active switch, a render layer, a transform and its components.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/core/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Holds a scene object's state, owns its components and finds them by type. AddComponent builds a
// component and gives it to Attach, which puts it on the object and reports it to the scene.
// Lookups go through dynamic_cast, so asking for a base class or interface also finds components
// derived from it. The scene is a friend because it writes the layer of a copy, the destroyed and
// survival flags and the slots directly.
class Scene;

class GameObject {
public:
    GameObject(Scene& scene, std::string name);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    Transform& GetTransform() { return _transform; }
    const Transform& GetTransform() const { return _transform; }
    Scene& GetScene() const { return *_scene; }

    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);

    int Layer() const { return _layer; }
    void SetLayer(int layer);
    void SetLayer(std::string_view layerName);

    bool IsDestroyed() const { return _destroyed; }
    // Kept across scene loads (for the services that outlive the first scene).
    bool SurvivesSceneLoad() const { return _survivesLoad; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        // Taken before the move leaves the pointer empty; the component itself stays where it is
        // on the heap.
        T& ref = *component;
        // On an active object in a live scene Awake may run inside this call, so anything the
        // caller sets on the returned component comes after it.
        Attach(std::move(component));
        return ref;
    }

    template <class T>
    T* GetComponent() const {
        // Components are searched in the order they were added, so the earliest match wins.
        for (const auto& component : _components)
            if (auto* typed = dynamic_cast<T*>(component.get())) return typed;
        return nullptr;
    }

    // First component of type T on this object or below it, depth first in sibling order.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;

    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

private:
    friend class Scene;
    friend class Transform;

    void Attach(std::unique_ptr<Component> component);
    void RefreshActiveInHierarchy(bool parentActive);

    Scene* _scene;
    std::string _name;
    Transform _transform;
    std::vector<std::unique_ptr<Component>> _components;
    int _layer = Layers::Default;
    bool _activeSelf = true;
    // Cached result of the own switch and the parent's state, so asking never walks up the tree.
    bool _activeInHierarchy = true;
    // Set as soon as destruction is asked for; the object stays in memory until the scene removes
    // it.
    bool _destroyed = false;
    bool _survivesLoad = false;
    // Where the scene owns it, and where it waits in the frame's destroy queue (if it does).
    std::size_t _objectSlot = NoSlot;
    std::size_t _queueSlot = NoSlot;
};

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    // An inactive object has no active descendants, so the whole branch can be skipped.
    if (!includeInactive && !_activeInHierarchy) return nullptr;
    if (T* own = GetComponent<T>()) return own;
    for (std::size_t i = 0; i < _transform.ChildCount(); ++i)
        if (T* found =
                _transform.GetChild(i).GetGameObject().GetComponentInChildren<T>(includeInactive))
            return found;
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    // Matches are appended; whatever the caller already had in the list stays.
    if (!includeInactive && !_activeInHierarchy) return;
    for (const auto& component : _components)
        if (auto* typed = dynamic_cast<T*>(component.get())) out.push_back(typed);
    for (std::size_t i = 0; i < _transform.ChildCount(); ++i)
        _transform.GetChild(i).GetGameObject().GetComponentsInChildren<T>(out, includeInactive);
}

template <class T>
Component* Cloneable<T>::CloneInto(GameObject& target) const {
    // Component's copy constructor takes over only the enabled switch, so the copy starts with no
    // object and no slots until AddComponent attaches it.
    return &target.AddComponent<T>(static_cast<const T&>(*this));
}

}  // namespace engine
