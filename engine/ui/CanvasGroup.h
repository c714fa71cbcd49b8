// A switch board for a whole interface subtree: its alpha, whether it reacts to presses, and
// whether it catches them at all. Groups multiply down the hierarchy unless one ignores its
// parents.
#pragma once

#include "engine/core/Component.h"

namespace engine {

class GameObject;

class CanvasGroup final : public Cloneable<CanvasGroup> {
public:
    float alpha = 1.0f;
    // Buttons below take no presses when false (they still catch them: nothing behind reacts).
    bool interactable = true;
    // Presses pass through everything below when false, even at full alpha. Alpha 0 alone does
    // not let presses through: a screen fading out keeps catching them until told otherwise.
    bool blocksRaycasts = true;
    // Groups above this one have no say over this subtree.
    bool ignoreParentGroups = false;

    // Clamped to 0..1; NaN is refused (logged) and the alpha kept.
    void SetAlpha(float value);

    // Along the object and its ancestors, through enabled groups up to one that ignores its
    // parents: the product of alphas, and whether all are interactable / all block raycasts.
    static float EffectiveAlpha(const GameObject& object);
    static bool IsInteractable(const GameObject& object);
    static bool BlocksRaycasts(const GameObject& object);
};

}  // namespace engine
