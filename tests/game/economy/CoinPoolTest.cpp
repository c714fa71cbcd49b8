// The lobby's coin bursts on the real game scene: the pool grows once and is reused, coins leave
// one a frame, every coin lands on the gold counter and punches it to 1.1, a coin already on the
// counter lands at once, a reused coin launches upright, and calling every coin home in flight.
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/economy/Coin.h"
#include "game/economy/ObjectPoolManager.h"
#include "game/ui/UIManager.h"
#include "tests/game/support/GameFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace game {
namespace {

// A place in the coin container well below the gold counter (the middle of the screen).
constexpr glm::vec3 kBelowCounter{0.0f, -300.0f, 0.0f};

class CoinPool : public test::GameFixture {
protected:
    void SetUp() override {
        gm = &StartGame();
        driver.Frames(2);
        pool = ObjectPoolManager::Instance();
        ASSERT_NE(pool, nullptr);
    }
    std::size_t CoinsMade() const {
        return pool->_goldCoinPool.list.size() + pool->_goldCoinPool.usedList.size();
    }
    std::size_t InFlight() const { return pool->_goldCoinPool.usedList.size(); }
    void Burst(int count) { gm->StartRoutine(gm->CoinEffect(kBelowCounter, count, true)); }
    // Long enough for any burst to leave, leap and reach the counter.
    void UntilLanded() { driver.Advance(4.0); }

    GameManager* gm = nullptr;
    ObjectPoolManager* pool = nullptr;
};

TEST_F(CoinPool, AnEmptyPoolMakesOneCoinAndARepeatedBurstMakesNone) {
    EXPECT_EQ(CoinsMade(), 0u);
    Burst(1);
    EXPECT_EQ(CoinsMade(), 1u);
    UntilLanded();
    EXPECT_EQ(InFlight(), 0u);
    EXPECT_EQ(pool->_goldCoinPool.list.size(), 1u);

    Burst(20);
    UntilLanded();
    EXPECT_EQ(CoinsMade(), 20u) << "one coin was reused, nineteen made";
    Burst(20);
    UntilLanded();
    EXPECT_EQ(CoinsMade(), 20u) << "a second burst of the same size makes none";
    EXPECT_EQ(InFlight(), 0u);
    for (engine::GameObject* coin : pool->_goldCoinPool.list) EXPECT_FALSE(coin->ActiveSelf());
}

// 20 coins in 0.1 s is one every 0.005 s and 10 one every 0.01 s, both under a 60 Hz frame: the
// first leaves at once and one more each frame after.
TEST_F(CoinPool, ABurstReleasesOneCoinAFrame) {
    for (const int count : {20, 10}) {
        SCOPED_TRACE(count);
        Burst(count);
        EXPECT_EQ(InFlight(), 1u);
        driver.Frames(1);
        EXPECT_EQ(InFlight(), 2u);
        driver.Frames(4);
        EXPECT_EQ(InFlight(), 6u);
        UntilLanded();
        EXPECT_EQ(InFlight(), 0u);
    }
}

TEST_F(CoinPool, EveryLandingPunchesTheCounterToOnePointOne) {
    UIManager& ui = *UIManager::Instance();
    ASSERT_NE(ui.lobbyGoldIconTransform, nullptr);
    engine::Transform& icon = *ui.lobbyGoldIconTransform;
    Burst(10);
    float largest = 0.0f;
    for (int frame = 0; frame < 240; ++frame) {
        driver.Frames(1);
        largest = std::max(largest, icon.LocalScale().x);
    }
    EXPECT_EQ(InFlight(), 0u);
    EXPECT_NEAR(largest, 1.1f, 0.001f);
    EXPECT_FLOAT_EQ(icon.LocalScale().x, 1.0f) << "settled after the last landing";
}

TEST_F(CoinPool, NoCoinTurnsMoreThanItsCurveInAFrame) {
    Burst(20);
    driver.Advance(0.6);  // all left and leapt
    std::vector<std::pair<Coin*, float>> last;
    for (engine::GameObject* object : pool->_goldCoinPool.usedList)
        last.emplace_back(object->GetComponent<Coin>(), object->GetTransform().EulerAngles().z);
    ASSERT_FALSE(last.empty());
    for (int frame = 0; frame < 30; ++frame) {
        driver.Frames(1);
        for (auto& [coin, before] : last) {
            if (!coin->GetGameObject().ActiveSelf()) continue;
            const float now = coin->GetTransform().EulerAngles().z;
            const float turned = std::abs(std::remainder(now - before, 360.0f));
            EXPECT_LE(turned, coin->curve + 0.01f);
            before = now;
        }
    }
}

TEST_F(CoinPool, ACoinAlreadyOnTheCounterLandsAtOnce) {
    Burst(1);
    UntilLanded();
    const glm::vec2 target = pool->_goldCoinPool.list.front()->GetComponent<Coin>()->targetPosition;
    engine::GameObject* coin = pool->PopFromPoolGoldCoin({target.x, target.y, 0.0f}, true);
    ASSERT_NE(coin, nullptr);
    driver.Frames(1);
    EXPECT_FALSE(coin->ActiveSelf());
    EXPECT_EQ(InFlight(), 0u);
    const glm::vec3 at = coin->GetTransform().LocalPosition();
    EXPECT_FALSE(std::isnan(at.x) || std::isnan(at.y));
    EXPECT_FALSE(std::isnan(coin->GetTransform().EulerAngles().z));
}

// Straight below the counter the angle to it is 0, so an upright coin turns by its side offset
// alone, 25 to 40 degrees; a coin that kept its landing turn would start elsewhere.
TEST_F(CoinPool, AReusedCoinLaunchesUpright) {
    Burst(1);
    UntilLanded();
    Coin& coin = *pool->_goldCoinPool.list.front()->GetComponent<Coin>();
    const glm::vec2 target = coin.targetPosition;
    for (int launch = 0; launch < 8; ++launch) {
        coin.GetTransform().SetEulerAngles({0.0f, 0.0f, 123.0f});  // as if it landed turned
        pool->PopFromPoolGoldCoin({target.x, target.y - 800.0f, 0.0f}, true);
        const float z = std::abs(std::remainder(coin.GetTransform().EulerAngles().z, 360.0f));
        EXPECT_GE(z, 25.0f - 0.01f);
        EXPECT_LE(z, 40.0f + 0.01f);
        pool->PushToPoolGoldCoin(&coin.GetGameObject());
    }
}

TEST_F(CoinPool, PushingAllHomeInFlightEmptiesTheFlight) {
    Burst(20);
    driver.Frames(10);
    ASSERT_EQ(InFlight(), 11u);
    pool->PushAllGoldCoin();
    EXPECT_EQ(InFlight(), 0u);
    EXPECT_EQ(pool->_goldCoinPool.list.size(), 11u);
    driver.Frames(20);  // the rest of the burst still leaves, from the free list
    UntilLanded();
    EXPECT_EQ(CoinsMade(), 11u) << "the nine later coins reuse the eleven called home";
    EXPECT_EQ(InFlight(), 0u);
}

TEST_F(CoinPool, AForgottenCoinLeavesThePool) {
    engine::GameObject* coin = pool->PopFromPoolGoldCoin(kBelowCounter, true);
    pool->DestoryPoolGoldCoin(coin);
    EXPECT_EQ(InFlight(), 0u);
    EXPECT_TRUE(pool->_goldCoinPool.list.empty());
}

}  // namespace
}  // namespace game
