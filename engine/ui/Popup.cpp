// Opening and closing popups with a scale tween on their panel.
#include "engine/ui/Popup.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"

namespace engine {

// Opens and closes a popup by tweening its panel's scale, with the running tween itself as the
// lock. The popup stays active until the closing tween completes, so a toggle during closing goes
// to ClosePopup and is refused there.
bool OpenPopup(GameObject& popup, Transform& panel) {
    if (Tweens::IsTweening(&panel) || popup.ActiveSelf()) return false;
    popup.SetActive(true);
    // Zeroed before the tween starts, so the panel grows from nothing whatever scale it was left
    // at.
    panel.SetLocalScale(glm::vec3(0.0f));
    Tweens::Scale(panel, 1.0f, PopupSeconds);
    return true;
}

bool ClosePopup(GameObject& popup, Transform& panel) {
    if (Tweens::IsTweening(&panel) || !popup.ActiveSelf()) return false;
    GameObject* hidden = &popup;
    Tweens::Scale(panel, 0.0f, PopupSeconds).OnComplete([hidden] { hidden->SetActive(false); });
    return true;
}

bool TogglePopup(GameObject& popup, Transform& panel) {
    return popup.ActiveSelf() ? ClosePopup(popup, panel) : OpenPopup(popup, panel);
}

}  // namespace engine
