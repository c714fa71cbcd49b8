// Animation switches: named booleans, unknown names read false, bounded storage.
#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

// Four calls to SetBool name three flags, since the second "isWalking" overwrites the first.
// "isWaving" is only set to false, yet it counts: an entry is made by setting a name, whatever its
// value.
TEST(Animator, FlagsAreKeptByName) {
    Scene scene;
    Animator& animator = scene.CreateObject("neighbour").AddComponent<Animator>();
    EXPECT_FALSE(animator.GetBool("isWalking"));
    animator.SetBool("isWalking", true);
    animator.SetBool("isWaving", false);
    animator.SetBool("isWalking", false);
    animator.SetBool("isTexting", true);
    EXPECT_FALSE(animator.GetBool("isWalking"));
    EXPECT_TRUE(animator.GetBool("isTexting"));
    EXPECT_EQ(animator.ParameterCount(), 3u);
}

TEST(Animator, FullStorageRefusesNewNamesButKeepsOldOnes) {
    Scene scene;
    Animator& animator = scene.CreateObject("neighbour").AddComponent<Animator>();
    // Two more names are offered than fit. The later check on flag9 relies on MaxParameters being
    // at most 9; with 10, flag9 would be stored and read true.
    for (std::size_t i = 0; i < Animator::MaxParameters + 2; ++i)
        animator.SetBool("flag" + std::to_string(i), true);
    EXPECT_EQ(animator.ParameterCount(), Animator::MaxParameters);
    EXPECT_TRUE(animator.GetBool("flag0"));
    EXPECT_FALSE(animator.GetBool("flag9"));
    animator.SetBool(std::string(40, 'x'), true);  // too long a name
    EXPECT_FALSE(animator.GetBool(std::string(40, 'x')));
}

}  // namespace
}  // namespace engine
