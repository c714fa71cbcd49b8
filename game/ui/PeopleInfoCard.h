// The card that tells who a tapped neighbour is, at the bottom of the lobby.
#pragma once

namespace engine {
class Scene;
class Transform;
}  // namespace engine

namespace game {

class UIManager;

void BuildPeopleInfoCard(engine::Scene& scene, engine::Transform& canvas, UIManager& ui);

}  // namespace game
