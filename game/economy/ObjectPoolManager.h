// The pool of gold coins that fly from a collect to the lobby's gold counter. Coins are made once,
// hidden when they land and handed out again, so a burst makes no objects once the pool has grown
// to the most coins ever in flight at once. Every coin is either free (`list`, inactive) or in
// flight (`usedList`, active), never both.
#pragma once

#include "engine/core/Singleton.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

struct ObjectPool {
    engine::GameObject* prefab = nullptr;       // the coin template: an image with a Coin
    std::vector<engine::GameObject*> list;      // free coins, inactive
    std::vector<engine::GameObject*> usedList;  // coins in flight, active
};

class ObjectPoolManager : public engine::Singleton<ObjectPoolManager> {
public:
    // Room kept in both lists from the start, so a burst of coins never grows them.
    static constexpr std::size_t ReservedCoins = 64;

    engine::Transform* _goldCoinParent = nullptr;  // holds every coin, free or in flight
    ObjectPool _goldCoinPool;

    // Takes a coin (making one when none is free) and launches it from startPosition: a world
    // position, or a position in the coin container when local is true.
    engine::GameObject* PopFromPoolGoldCoin(glm::vec3 startPosition, bool local);
    // Returns a coin to the free list, hidden.
    void PushToPoolGoldCoin(engine::GameObject* item);
    // One new, inactive coin under the container.
    engine::GameObject* CreateItemGoldCoin();
    // Every coin in flight back to the free list.
    void PushAllGoldCoin();
    void PushAll(bool supply);
    // Forgets a coin in flight; the pool no longer manages it.
    void DestoryPoolGoldCoin(engine::GameObject* item);
    // Both lists empty.
    void Initialize();

protected:
    void Awake() override;

private:
    void ReturnToFreeList(engine::GameObject& item);
    std::vector<engine::GameObject*> _pushAllCopy;  // what PushAllGoldCoin walks over
};

}  // namespace game
