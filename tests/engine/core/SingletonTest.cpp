// Managers find each other on demand: before their own creation step, and again after a loss.
#include "engine/core/GlobalObject.h"
#include "engine/core/Singleton.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Checks two ways to reach a shared object: a scene component looked up on demand, and a global
// object made on first use. The component lookups happen before the desk's own Awake, while its
// object is inactive, and after the cached desk is destroyed. The order of calls on the scene
// decides what each lookup may return, so the tests interleave lookups with creation, activation
// and destruction.
class SoundDesk : public Singleton<SoundDesk> {
public:
    bool awoken = false;

protected:
    void Awake() override { awoken = true; }
};

// Reaches the sound desk during its own creation step.
class EarlyCaller : public Component {
public:
    SoundDesk* found = nullptr;
    // Starts true, so the later check for false can pass only if Awake ran and overwrote it.
    bool foundWasAwake = true;

protected:
    void Awake() override {
        found = SoundDesk::Instance();
        foundWasAwake = found && found->awoken;
    }
};

using SingletonLookup = test::SceneFixture;

TEST_F(SingletonLookup, FoundDuringAnotherCreationStepBeforeItsOwn) {
    auto& caller = scene.CreateObject("caller").AddComponent<EarlyCaller>();
    auto& desk = scene.CreateObject("desk").AddComponent<SoundDesk>();
    scene.Awaken();
    EXPECT_EQ(caller.found, &desk);
    EXPECT_FALSE(caller.foundWasAwake) << "the desk comes later in scene order";
}

TEST_F(SingletonLookup, NoneUntilOneExistsThenFound) {
    EXPECT_EQ(SoundDesk::Instance(), nullptr);
    GameObject& object = scene.CreateObject("desk");
    object.SetActive(false);
    auto& desk = object.AddComponent<SoundDesk>();
    EXPECT_EQ(SoundDesk::Instance(), nullptr) << "an inactive object is not found";
    object.SetActive(true);
    // The empty results above must not be remembered: the same call finds the desk once its object
    // is active.
    EXPECT_EQ(SoundDesk::Instance(), &desk);
}

TEST_F(SingletonLookup, SearchesAgainOnceTheCachedOneIsDestroyed) {
    GameObject& first = scene.CreateObject("first");
    first.AddComponent<SoundDesk>();
    auto& second = scene.CreateObject("second").AddComponent<SoundDesk>();
    scene.Awaken();
    // This lookup caches the first desk, so destroying it below exercises the loss of a cached
    // one.
    ASSERT_EQ(SoundDesk::Instance(), first.GetComponent<SoundDesk>());

    scene.Destroy(first);
    EXPECT_EQ(SoundDesk::Instance(), &second) << "marked destroyed is already gone for lookups";
    scene.EndFrame();
    EXPECT_EQ(SoundDesk::Instance(), &second);
    scene.DestroyImmediate(second.GetGameObject());
    EXPECT_EQ(SoundDesk::Instance(), nullptr);
}

class Relay : public GlobalObject<Relay> {
public:
    int initCalls = 0;
    void Init() override { ++initCalls; }
};

TEST(GlobalObject, CreatedOnceInitialisedOnceAndRetained) {
    // Compared as a difference, since other global objects may already be counted in this process.
    const std::size_t before = GlobalObjectManager::Count();
    Relay* first = Relay::Instance();
    Relay* second = Relay::Instance();
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->initCalls, 1);
    EXPECT_EQ(GlobalObjectManager::Count(), before + 1);
}

}  // namespace
}  // namespace engine
