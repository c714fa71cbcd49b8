// Handing out and taking back the gold coins of the lobby's coin bursts.
#include "game/economy/ObjectPoolManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/core/GameManager.h"

#include <algorithm>

namespace game {
namespace {

// Takes out the first match and keeps the order of the rest; an item that isn't listed changes
// nothing. The object itself is untouched, as the list holds plain pointers.
void RemoveFrom(std::vector<engine::GameObject*>& list, engine::GameObject* item) {
    const auto found = std::find(list.begin(), list.end(), item);
    if (found != list.end()) list.erase(found);
}

}  // namespace

void ObjectPoolManager::Awake() {
    Initialize();
}

void ObjectPoolManager::Initialize() {
    // Clearing forgets the coins without destroying them, so coins already made would stay under
    // the container, unknown to the pool.
    _goldCoinPool.list.clear();
    _goldCoinPool.usedList.clear();
    _goldCoinPool.list.reserve(ReservedCoins);
    _goldCoinPool.usedList.reserve(ReservedCoins);
    _pushAllCopy.reserve(ReservedCoins);
}

engine::GameObject* ObjectPoolManager::CreateItemGoldCoin() {
    if (!_goldCoinPool.prefab) {
        engine::Log::Warning("the gold coin pool has no coin template; no coin flies");
        return nullptr;
    }
    engine::GameObject& coin =
        GetGameObject().GetScene().Instantiate(*_goldCoinPool.prefab, _goldCoinParent);
    coin.GetTransform().SetLocalScale(glm::vec3(1.0f));
    // Made inactive because activation is what launches a coin; PopFromPoolGoldCoin does that once
    // the start position is set.
    coin.SetActive(false);
    return &coin;
}

// Returns null when no coin is free and there is no template to make one from. The position must
// be set before SetActive(true), since the launch starts from where the coin stands.
engine::GameObject* ObjectPoolManager::PopFromPoolGoldCoin(glm::vec3 startPosition, bool local) {
    if (_goldCoinPool.list.empty()) {
        engine::GameObject* made = CreateItemGoldCoin();
        if (!made) return nullptr;
        _goldCoinPool.list.push_back(made);
    }
    // Taken from the back, so the coin freed last flies first and no other entry shifts.
    engine::GameObject* coin = _goldCoinPool.list.back();
    _goldCoinPool.list.pop_back();
    if (local)
        coin->GetTransform().SetLocalPosition(startPosition);
    else
        coin->GetTransform().SetPosition(startPosition);
    _goldCoinPool.usedList.push_back(coin);
    // Undoes the "Hide" layer that ReturnToFreeList gave the coin.
    GameManager::ChangeLayers(coin, "Default");
    coin->SetActive(true);  // launches it
    return coin;
}

void ObjectPoolManager::ReturnToFreeList(engine::GameObject& item) {
    item.GetTransform().SetParent(_goldCoinParent, true);
    item.SetActive(false);
    GameManager::ChangeLayers(&item, "Hide");
    _goldCoinPool.list.push_back(&item);
}

void ObjectPoolManager::PushToPoolGoldCoin(engine::GameObject* item) {
    if (!item) return;
    // A coin that is already free (pushed twice) stays listed once.
    if (std::find(_goldCoinPool.list.begin(), _goldCoinPool.list.end(), item) !=
        _goldCoinPool.list.end())
        return;
    RemoveFrom(_goldCoinPool.usedList, item);
    ReturnToFreeList(*item);
}

void ObjectPoolManager::PushAllGoldCoin() {
    // Hiding a coin may land it and push it again from its own step; walk a copy.
    _pushAllCopy.assign(_goldCoinPool.usedList.begin(), _goldCoinPool.usedList.end());
    // Emptied before the loop because ReturnToFreeList adds to the free list without touching this
    // one; a coin must not stand in both.
    _goldCoinPool.usedList.clear();
    for (engine::GameObject* coin : _pushAllCopy) ReturnToFreeList(*coin);
    _pushAllCopy.clear();
}

void ObjectPoolManager::PushAll(bool supply) {
    (void)supply;  // every caller wants the same: all coins home
    PushAllGoldCoin();
}

// The coin goes to neither list and isn't destroyed here; one that is already free stays in the
// free list.
void ObjectPoolManager::DestoryPoolGoldCoin(engine::GameObject* item) {
    RemoveFrom(_goldCoinPool.usedList, item);
}

}  // namespace game
