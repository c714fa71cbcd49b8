// The client ad events' placeholders.
#include "game/ads/ADManager.h"

#include "engine/core/GameObject.h"

#include <array>

namespace game {
namespace {

// Subscribes to five client ad events and answers each by switching one placeholder object on or
// off. Start and OnDestroy walk this same list, so every registration is undone; a type added here
// also needs its own case in OnClientEvent, or it is received and ignored.
constexpr std::array<int, 5> kEventTypes{
    engine::AdEvent::ShowBanner, engine::AdEvent::HideBanner, engine::AdEvent::ShowInterstitial,
    engine::AdEvent::ShowVideo, engine::AdEvent::ShowBigNative};

// A placeholder left null is skipped, so a scene need not supply all four.
void Show(engine::GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

}  // namespace

void ADManager::Start() {
    _registeredWith = engine::PublisherAds::Current();
    // Without an SDK the pointer stays null, which makes OnDestroy return early too.
    if (!_registeredWith) return;
    for (const int type : kEventTypes) _registeredWith->RegisterClientEventListener(type, this);
}

void ADManager::OnDestroy() {
    if (!_registeredWith) return;
    for (const int type : kEventTypes) _registeredWith->UnregisterClientEventListener(type, this);
    _registeredWith = nullptr;
}

void ADManager::OnClientEvent(int type, engine::PublisherAds::EventArgs) {
    switch (type) {
        case engine::AdEvent::ShowBanner:
            Show(banner, true);
            break;
        case engine::AdEvent::HideBanner:
            Show(banner, false);
            break;
        case engine::AdEvent::ShowInterstitial:
            Show(inter, true);
            break;
        case engine::AdEvent::ShowVideo:
            Show(video, true);
            break;
        case engine::AdEvent::ShowBigNative:
            Show(bigNative, true);
            break;
        default:
            break;
    }
}

}  // namespace game
