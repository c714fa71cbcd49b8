// The lobby's gold counter: the amount it shows, and the punch it gives as each coin lands.
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/ui/UIManager.h"

namespace game {
namespace {

// The icon swells to 1.1 and settles back. A punch tween of ten swings in 0.1 s peaks between
// two frames and shows barely a twitch on a phone, so the swell is two plain scale steps whose
// top every landing really shows.
constexpr float kPunchScale = 1.1f;
constexpr float kSwellSeconds = 0.05f;
constexpr float kSettleSeconds = 0.1f;

}  // namespace

void UIManager::GoldChange() {
    const GameManager* gm = GameManager::Instance();
    if (!gm || !lobbyGoldText) return;
    lobbyGoldText->SetTextFormat("{}", gm->Gold());
}

void UIManager::PunchGoldCounter() {
    if (!lobbyGoldIconTransform) return;
    engine::Transform& icon = *lobbyGoldIconTransform;
    // Every landing restarts the punch from rest, so a stream of coins never lets it drift.
    engine::Tweens::Kill(&icon);
    icon.SetLocalScale(glm::vec3(1.0f));
    engine::Tweens::Scale(icon, kPunchScale, kSwellSeconds).OnComplete([&icon] {
        engine::Tweens::Scale(icon, 1.0f, kSettleSeconds);
    });
}

}  // namespace game
