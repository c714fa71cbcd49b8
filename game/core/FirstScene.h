// Builds the first scene, the one the app opens on: a calm splash (the game's sky, its title and
// a small "signing in" line) with `FirstIn`, which starts the publisher SDK and signs the player
// in, and the native SDK's callback receiver. Registered as scene 0.
#pragma once

namespace engine {
class Scene;
}

namespace game {

inline constexpr int kFirstSceneIndex = 0;

void BuildFirstScene(engine::Scene& scene);

// Registers the first scene and the game scene, the two scenes of the app.
void RegisterScenes(engine::Scene& scene);

}  // namespace game
