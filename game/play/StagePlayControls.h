// Wiring the stage play's buttons, once the scene builder has laid them out.
#pragma once

namespace engine {
class Scene;
}

namespace game {

class GameManager;
class UIManager;

void BindStagePlayControls(engine::Scene& scene, UIManager& ui, GameManager& gm);

}  // namespace game
