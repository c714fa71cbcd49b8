// Listens to the publisher SDK's client ad events and shows a placeholder object for each:
// show-banner (1) shows `banner`, hide-banner (2) hides it, show-interstitial (3) shows `inter`,
// show-video (4) `video`, show-big-native (5) `bigNative`; other types do nothing. Nothing hides
// `inter`, `video` or `bigNative` again. Registered for the five types from its first frame
// until it is destroyed.
#pragma once

#include "engine/core/Component.h"
#include "engine/platform/publisher/PublisherAds.h"

namespace engine {
class GameObject;
}

namespace game {

class ADManager : public engine::Component, public engine::PublisherAds::ClientEventListener {
public:
    engine::GameObject* banner = nullptr;
    engine::GameObject* inter = nullptr;
    engine::GameObject* video = nullptr;
    engine::GameObject* bigNative = nullptr;

    void OnClientEvent(int type, engine::PublisherAds::EventArgs args) override;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    // The SDK it registered with, so it unregisters from the same one.
    engine::PublisherAds* _registeredWith = nullptr;
};

}  // namespace game
