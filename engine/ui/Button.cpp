// Button state: press and release, clicks from code, and the optional colour transition.
#include "engine/ui/Button.h"

#include "engine/core/CloneMap.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

bool Button::IsInteractable() const {
    return interactable && IsActiveAndEnabled() && CanvasGroup::IsInteractable(GetGameObject());
}

bool Button::Click() {
    if (!IsInteractable()) return false;
    onClick.Invoke();
    return true;
}

void Button::Press() {
    if (_pressed) return;
    _pressed = true;
    onPointerDown.Invoke();
}

void Button::Release() {
    if (!_pressed) return;
    _pressed = false;
    onPointerUp.Invoke();
}

void Button::Update() {
    if (!colorTransition || !targetGraphic) return;
    targetGraphic->tint = !IsInteractable() ? disabledColor : _pressed ? pressedColor : normalColor;
}

void Button::OnDisable() {
    // A press effect must not stay stuck on a button hidden while held.
    Release();
}

Component* Button::CloneInto(GameObject& target) const {
    Button& copy = target.AddComponent<Button>(*this);
    copy._pressed = false;
    return &copy;
}

void Button::RemapReferences(const CloneMap& map) {
    targetGraphic = map.Remap(targetGraphic);
}

}  // namespace engine
