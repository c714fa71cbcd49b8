// A pressable interface object: click handlers the game adds (and clears when a screen is
// rebuilt), and press/release handlers for press effects such as shrinking while held. Presses
// come from the UiEventSystem; Click() runs the click handlers from code.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/UiHandlers.h"

#include <glm/glm.hpp>

namespace engine {

class Graphic;

class Button : public Cloneable<Button> {
public:
    using Handler = HandlerList<void()>::Handler;

    bool interactable = true;
    HandlerList<void()> onClick;
    HandlerList<void()> onPointerDown;
    HandlerList<void()> onPointerUp;

    // Optional colour transition: the tint of targetGraphic follows the button's state.
    Graphic* targetGraphic = nullptr;
    bool colorTransition = false;
    glm::vec4 normalColor{1.0f};
    glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    void AddListener(Handler handler) { onClick.Add(std::move(handler)); }
    // Clears the click handlers only; press effects stay.
    void RemoveAllListeners() { onClick.Clear(); }
    // Runs the click handlers when the button is interactable; returns whether it did.
    bool Click();

    // Interactable, active and enabled, and every canvas group above lets it interact.
    bool IsInteractable() const;
    bool IsPressed() const { return _pressed; }

    // The event system's side: the pointer went down on the button / let go of it (or was
    // taken by a drag). Release without a press does nothing.
    void Press();
    void Release();

    // A clone starts released, with no handlers of its own yet.
    Component* CloneInto(GameObject& target) const override;
    void RemapReferences(const CloneMap& map) override;

protected:
    void Update() override;
    void OnDisable() override;

private:
    bool _pressed = false;
};

}  // namespace engine
