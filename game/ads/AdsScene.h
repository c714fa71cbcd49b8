// The game scene's ad objects: the ads manager with its age notice, the client-event
// placeholders, and which interface objects carry which ad placement.
#pragma once

namespace engine {
class Scene;
}

namespace game {

class UIManager;

// The ads manager (with the "12+" age notice on its own canvas, which goes where the manager
// goes) and the client-event listener with its placeholders. Made before the interface, so the
// manager is the live one when the lobby first shows.
void BuildAds(engine::Scene& scene);

// The placements, once the interface exists:
//   the lobby screen     ShowBannerWhileShown: the banner is up while the lobby is, and goes
//                        with it, so stage plays and the screen-shot screen (and the pictures
//                        it takes) have none;
//   the clear popup      ShowBigNativeAds: the native over it; on collecting, an interstitial,
//                        then the banner.
void PlaceAds(UIManager& ui);

}  // namespace game
