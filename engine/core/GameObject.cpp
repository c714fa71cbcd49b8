// Scene objects: activation through the hierarchy and attaching components.
#include "engine/core/GameObject.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

// Carries the active switch down the object tree and brings new components into the scene. An
// object is active in the hierarchy when its own switch and its parent's state are both on. Each
// change is stored, reported to the scene and then handed to the children.
GameObject::GameObject(Scene& scene, std::string name)
    : _scene(&scene), _name(std::move(name)), _transform(*this) {}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    const Transform* parent = _transform.Parent();
    RefreshActiveInHierarchy(parent ? parent->GetGameObject().ActiveInHierarchy() : true);
}

void GameObject::RefreshActiveInHierarchy(bool parentActive) {
    const bool nowActive = parentActive && _activeSelf;
    if (nowActive != _activeInHierarchy) {
        // Stored before the scene is told, since its callbacks read ActiveInHierarchy.
        _activeInHierarchy = nowActive;
        if (nowActive)
            _scene->OnObjectActivated(*this);
        else
            _scene->OnObjectDeactivated(*this);
    }
    // Children follow; index loop because a callback may re-parent.
    for (std::size_t i = 0; i < _transform.ChildCount(); ++i)
        _transform.GetChild(i).GetGameObject().RefreshActiveInHierarchy(_activeInHierarchy);
}

void GameObject::SetLayer(int layer) {
    // Numbers 0 to 31 pass, named or not; 32 is refused and the old layer stays.
    if (layer < 0 || layer >= Layers::Count) {
        Log::Warning("object '{}' asked for layer {}, which does not exist; kept layer {}", _name,
                     layer, _layer);
        return;
    }
    _layer = layer;
}

void GameObject::SetLayer(std::string_view layerName) {
    const int layer = Layers::NameToLayer(layerName);
    if (layer < 0) {
        Log::Warning("object '{}' asked for layer '{}', which has no number; kept layer {}", _name,
                     layerName, _layer);
        return;
    }
    _layer = layer;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    // The order matters: OnAttach may already use the object, and OnComponentAdded may run Awake
    // and OnEnable at once in a live scene.
    component->_gameObject = this;
    Component& attached = *component;
    _components.push_back(std::move(component));
    attached.OnAttach();
    _scene->OnComponentAdded(attached);
}

}  // namespace engine
