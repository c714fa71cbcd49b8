// The sharing part of the game's state report: the waiting capture and, on the scripted share
// sheet, the shares made so far.
#pragma once

#include "engine/platform/script/Json.h"

namespace game {

class GameManager;

// `screenShotWaiting`, `screenShotPicture` ([width, height] or null) and `shareSheet`
// (`shares`, `failedWrites`, `last`: the last share's kind, texts, picture size and file).
void ReportSharing(const GameManager& gm, engine::JsonValue& out);

}  // namespace game
