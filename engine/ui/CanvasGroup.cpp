// Combining the canvas groups along an object's ancestry.
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Calls visit(group) for each group with a say over object, nearest first.
template <class Visit>
void ForEachGroup(const GameObject& object, Visit&& visit) {
    // A disabled group is skipped before its ignoreParentGroups is read, so it cannot cut off the
    // groups above. An enabled one is visited first and still counts itself.
    for (const Transform* t = &object.GetTransform(); t; t = t->Parent()) {
        const CanvasGroup* group = t->GetGameObject().GetComponent<CanvasGroup>();
        if (!group || !group->Enabled()) continue;
        if (!visit(*group)) return;
        if (group->ignoreParentGroups) return;
    }
}

}  // namespace

void CanvasGroup::SetAlpha(float value) {
    // NaN would pass through std::clamp unchanged.
    if (std::isnan(value)) {
        Log::Warning("canvas group '{}' was given alpha NaN; kept {}", GetGameObject().Name(),
                     alpha);
        return;
    }
    alpha = std::clamp(value, 0.0f, 1.0f);
}

float CanvasGroup::EffectiveAlpha(const GameObject& object) {
    float product = 1.0f;
    ForEachGroup(object, [&product](const CanvasGroup& group) {
        // Clamped again because alpha is public and can be written without SetAlpha. Two nested
        // groups at 0.5 give 0.25; no group gives 1.
        product *= std::clamp(group.alpha, 0.0f, 1.0f);
        return true;
    });
    return product;
}

bool CanvasGroup::IsInteractable(const GameObject& object) {
    bool all = true;
    ForEachGroup(object, [&all](const CanvasGroup& group) {
        // Plain assignment is enough: the walk stops at the first false, so a later group cannot
        // overwrite it. Without groups the result is true.
        all = group.interactable;
        return all;
    });
    return all;
}

bool CanvasGroup::BlocksRaycasts(const GameObject& object) {
    bool all = true;
    ForEachGroup(object, [&all](const CanvasGroup& group) {
        all = group.blocksRaycasts;
        return all;
    });
    return all;
}

}  // namespace engine
