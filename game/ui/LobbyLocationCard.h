// The lobby's card for the selected location: its title, level with a gauge, the neighbours in
// town and the price of the next level. The location display writes into it.
#pragma once

namespace engine {
class Scene;
class Transform;
}  // namespace engine

namespace game {

class UIManager;

void BuildLobbyLocationCard(engine::Scene& scene, engine::Transform& canvas, UIManager& ui);

}  // namespace game
