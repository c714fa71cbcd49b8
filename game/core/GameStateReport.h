// The game's answer to the `state` query of scripted play: the fields of the managers in the
// loaded scene, under the names the code gives them.
#pragma once

#include "engine/platform/script/Json.h"

namespace game {

// Adds the fields of GameManager, SoundManager, AppInfomation and ADMobRewardAD to `out` (with
// the publisher SDK's video under "rewardedVideo" beside the last); a manager that is not in
// the scene adds nothing. The publisher SDK's sign-in shows under "login", in every scene. Scene
// references read as their object's name, or null. One field is the report's own: peopleOnScreen,
// the neighbours a tap would reach now, nearest the middle of the screen first. Fits
// ScriptHooks::state.
void ReportGameState(engine::JsonValue& out);

}  // namespace game
