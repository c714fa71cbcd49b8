// Popups open by growing their panel from nothing and close by shrinking it away, in 0.3 s.
// A press while the panel is still moving is ignored, so a double tap cannot tangle the two.
#pragma once

namespace engine {

class GameObject;
class Transform;

inline constexpr float PopupSeconds = 0.3f;

// Opens a hidden popup or closes a shown one; false when ignored (the panel is mid-tween).
bool TogglePopup(GameObject& popup, Transform& panel);
// Shows the popup and grows the panel from scale 0 to 1; false if it is shown or mid-tween.
bool OpenPopup(GameObject& popup, Transform& panel);
// Shrinks the panel to 0, then hides the popup; false if it is hidden or mid-tween.
bool ClosePopup(GameObject& popup, Transform& panel);

}  // namespace engine
