// Builds the game scene: the managers, the camera, the six towns with their props, the eighty
// neighbours, the clouds and sky, and the interface. Registered as scene 1; the first scene
// (publisher start-up and login) is scene 0.
#pragma once

namespace engine {
class Scene;
}

namespace game {

inline constexpr int kGameSceneIndex = 1;

void BuildGameScene(engine::Scene& scene);

}  // namespace game
