// A burst of gold coins from where coins were collected: a display only, the gold itself was
// added by the collect. However many coins, the burst lasts about a tenth of a second; when that
// asks for more than one coin a frame, one coin still leaves per frame.
#include "engine/routine/Yielders.h"
#include "game/core/GameManager.h"
#include "game/economy/ObjectPoolManager.h"

namespace game {

engine::Routine GameManager::CoinEffect(glm::vec3 pos, int count, bool local) {
    const glm::vec3 start(pos.x, pos.y, local ? 0.0f : pos.z);
    for (int i = 0; i < count; ++i) {
        if (ObjectPoolManager* pool = ObjectPoolManager::Instance())
            pool->PopFromPoolGoldCoin(start, local);
        co_await engine::Yielders::WaitForSeconds(0.1f / static_cast<float>(count));
    }
}

}  // namespace game
