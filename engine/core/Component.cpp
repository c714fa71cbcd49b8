// The parts of a component that reach its object, its scene and the scene's routines.
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

// Passes a component's requests on to the object that holds it and to that object's scene.
// Enabling goes to the scene's life cycle, and routines go to the scene's routine store under this
// component as owner. Apart from the two state queries, which accept a component without an
// object, these functions follow the object pointer unchecked, so the component must be attached
// first.
Transform& Component::GetTransform() const {
    return _gameObject->GetTransform();
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    // The switch is already stored here because the scene reads Enabled() to choose between waking
    // and disabling.
    _gameObject->GetScene().OnComponentEnabledChanged(*this);
}

bool Component::IsActiveAndEnabled() const {
    return _enabled && _gameObject && _gameObject->ActiveInHierarchy() &&
           !_gameObject->IsDestroyed();
}

bool Component::IsDestroyed() const {
    // A component that was never attached counts as destroyed too.
    return !_gameObject || _gameObject->IsDestroyed();
}

RoutineHandle Component::StartRoutine(std::string_view name, Routine routine) {
    if (!_gameObject->ActiveInHierarchy() || _gameObject->IsDestroyed()) {
        Log::Warning("routine '{}' not started: object '{}' is inactive", name,
                     _gameObject->Name());
        return {};
    }
    return _gameObject->GetScene().Routines().Start(this, name, std::move(routine));
}

RoutineHandle Component::StartRoutine(Routine routine) {
    return StartRoutine({}, std::move(routine));
}

void Component::StopRoutine(std::string_view name) {
    _gameObject->GetScene().Routines().Stop(this, name);
}

void Component::StopRoutine(RoutineHandle handle) {
    _gameObject->GetScene().Routines().Stop(handle);
}

void Component::StopAllRoutines() {
    _gameObject->GetScene().Routines().StopAll(this);
}

bool Component::IsRoutineRunning(std::string_view name) const {
    return _gameObject->GetScene().Routines().IsRunning(this, name);
}

// Reached only when nothing overrides it. An override that calls this base version takes itself
// off the update list.
void Component::Update() {
    _gameObject->GetScene().StopUpdating(*this);
}

void Component::LateUpdate() {
    _gameObject->GetScene().StopLateUpdating(*this);
}

Component* Component::CloneInto(GameObject& target) const {
    Log::Warning("a component of '{}' cannot be cloned; the copy '{}' goes without it",
                 _gameObject->Name(), target.Name());
    return nullptr;
}

}  // namespace engine
