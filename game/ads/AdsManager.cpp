// The ads manager's start, its age notice and its banner poll.
#include "game/ads/AdsManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/routine/Yielders.h"
#include "game/ads/AdCalls.h"

namespace game {

AdsManager::AdsManager() : delayTime(engine::Yielders::WaitForSeconds(1.0f)) {}

void AdsManager::Awake() {
    engine::Scene& scene = GetGameObject().GetScene();
    if (instance == nullptr) {
        instance = this;
        scene.DontDestroyOnLoad(GetGameObject());
    } else if (instance != this) {
        engine::Log::Info("a second ads manager came with scene {}; the first one stays",
                          scene.ActiveSceneIndex());
        scene.Destroy(GetGameObject());
    }
}

void AdsManager::Start() {
    // A duplicate is destroyed before its first frame; should it be started anyway, it must
    // not show a second banner or hide the survivor's notice.
    if (instance != this) return;
    ShowDownBanner();
    if (ageTip) StartRoutine("HideAgeTip", HideAgeTip());
}

void AdsManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void AdsManager::ShowDownBanner() {
    AdCalls::ShowDownBanner();
}

void AdsManager::HideBannerAndShowInter() {
    AdCalls::HideBanner();
    AdCalls::ShowInterstitial();
}

void AdsManager::StartPoll() {
    canShow = true;
    StopRoutine("BannerPoll");  // one poll at a time
    StartRoutine("BannerPoll", BannerPoll());
}

void AdsManager::StopPoll() {
    canShow = false;
    AdCalls::HideBanner();
    waitTime = 0;
}

std::function<void()> AdsManager::Bound(void (AdsManager::*operation)()) {
    return [operation] {
        if (instance) (instance->*operation)();
    };
}

engine::Routine AdsManager::HideAgeTip() {
    co_await *engine::Yielders::WaitForSeconds(AgeTipSeconds);
    if (ageTip) ageTip->SetActive(false);
}

engine::Routine AdsManager::BannerPoll() {
    ShowDownBanner();
    while (canShow) {
        co_await delayTime;
        if (!canShow) break;
        if (++waitTime >= BannerRepeatSteps) {
            ShowDownBanner();
            waitTime = 0;
        }
    }
}

}  // namespace game
