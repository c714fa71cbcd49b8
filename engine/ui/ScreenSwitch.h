// Switching between full screens of the interface: the leaving one stops taking presses at
// once and fades out quickly; the coming one fades in and takes presses only once fully shown,
// so a tap during the change lands on neither.
#pragma once

namespace engine {

class CanvasGroup;

inline constexpr float ScreenLeaveSeconds = 0.1f;
inline constexpr float ScreenComeSeconds = 0.3f;

// Fades that were running on either screen are stopped first. A coming screen that was hidden
// starts from alpha 0; one still visible fades on from where it is.
void SwitchScreen(CanvasGroup& leaving, CanvasGroup& coming);

}  // namespace engine
