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
// The same scene with a crowd of `neighbours` in the town (no fewer than the roster's eighty):
// the roster as usual plus passers-by who only wander, to see how the game bears a crowd.
void BuildCrowdedGameScene(engine::Scene& scene, int neighbours);

}  // namespace game
