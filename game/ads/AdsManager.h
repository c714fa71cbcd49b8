// The one ads manager of the run: it shows the banner when the game starts, hides the age
// notice three seconds later, and offers the banner, interstitial and banner-poll operations to
// the buttons bound to it. It is kept across scene loads; a later scene's own manager destroys
// itself before its first frame, so buttons bind through `instance` (Bound) and always reach
// the one that lives.
//
// The banner poll shows the banner, then steps once a second while `canShow` holds; every
// eighth step it shows the banner again (a phone's SDK may have dropped it), so a poll keeps the
// banner up until StopPoll takes it away.
#pragma once

#include "engine/core/Component.h"
#include "engine/routine/Routine.h"
#include "engine/routine/Waits.h"

#include <cstdint>
#include <functional>

namespace engine {
class GameObject;
}

namespace game {

class AdsManager : public engine::Component {
public:
    static constexpr float AgeTipSeconds = 3.0f;
    // Poll steps between two shows of the banner.
    static constexpr std::int32_t BannerRepeatSteps = 8;

    // The one live manager, or null.
    static inline AdsManager* instance = nullptr;

    engine::GameObject* ageTip = nullptr;     // the age notice shown at start (scene)
    bool canShow = false;                     // the banner poll is running
    const engine::WaitForSeconds* delayTime;  // the poll's step
    std::int32_t waitTime = 0;                // the poll's step counter

    AdsManager();

    void ShowDownBanner();
    void HideBannerAndShowInter();
    void StartPoll();
    void StopPoll();

    // A button handler that calls the operation on whichever manager lives when pressed.
    static std::function<void()> Bound(void (AdsManager::*operation)());

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine HideAgeTip();
    engine::Routine BannerPoll();
};

}  // namespace game
