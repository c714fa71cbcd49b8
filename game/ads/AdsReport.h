// The ads part of the game's state report (`state.ads`): what the SDK was asked and what it
// showed, and what shows now.
#pragma once

#include "engine/platform/script/Json.h"

namespace game {

// `ads.fill`; `ads.showing` (`banner`, `bigNative`, `interstitial`); `ads.requests` (how many
// calls); `ads.log` (each call: `request` — banner, hideBanner, interstitial, bigNative,
// hideBigNative — `shown`, and `at`, real seconds since the run started); `ads.ageTip` (whether
// the age notice shows); the manager's `canShow` and `waitTime`; `ads.placeholders` (which of the
// client-event placeholders show). Nothing without house ads and an ads manager.
void ReportAds(engine::JsonValue& out);

}  // namespace game
