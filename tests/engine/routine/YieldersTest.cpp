// The shared wait cache: one object per distinct wait, keyed exactly.
#include "engine/routine/Yielders.h"

#include <gtest/gtest.h>

#include <limits>

namespace engine {
namespace {

// Target for bound predicates. Two methods with opposite answers on one field let a test change
// the object and the function separately and see which of them makes a new cache entry.
struct Holder {
    bool ready = false;
    bool Ready() const { return ready; }
    bool NotReady() const { return !ready; }
};

bool AlwaysTrue() {
    return true;
}

TEST(Yielders, SecondsAreKeyedByValue) {
    // These compare pointers, so equality means the very same object. The integer 1 converts to
    // 1.0f before the lookup.
    EXPECT_EQ(Yielders::WaitForSeconds(1), Yielders::WaitForSeconds(1.0f));
    EXPECT_NE(Yielders::WaitForSeconds(1), Yielders::WaitForSeconds(0.5f));
    EXPECT_EQ(Yielders::WaitForSeconds(0.5f)->seconds, 0.5f);
    // Negative zero has other bits than zero but compares equal to it, so both must find one
    // entry.
    EXPECT_EQ(Yielders::WaitForSeconds(0.0f), Yielders::WaitForSeconds(-0.0f));
    const float perCoin = 0.1f / 20;
    EXPECT_EQ(Yielders::WaitForSeconds(perCoin), Yielders::WaitForSeconds(0.1f / 20));
}

// NaN is not equal to itself: a lookup by plain equality would miss on each call and add another
// entry.
TEST(Yielders, NaNSecondsDoNotGrowTheCache) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const auto* first = Yielders::WaitForSeconds(nan);
    // Taken after the first call, so it does not matter whether an entry was there before.
    const std::size_t size = Yielders::SecondsCacheSize();
    EXPECT_EQ(Yielders::WaitForSeconds(nan), first);
    EXPECT_EQ(Yielders::SecondsCacheSize(), size);
}

TEST(Yielders, PredicatesAreKeyedByFunctionAndBoundObject) {
    Holder a;
    Holder b;
    const auto* aReady = Yielders::WaitUntil(Predicate::Bind<&Holder::Ready>(&a));
    EXPECT_EQ(aReady, Yielders::WaitUntil(Predicate::Bind<&Holder::Ready>(&a)));
    EXPECT_NE(aReady, Yielders::WaitUntil(Predicate::Bind<&Holder::Ready>(&b)));
    EXPECT_NE(aReady, Yielders::WaitUntil(Predicate::Bind<&Holder::NotReady>(&a)));
    EXPECT_EQ(Yielders::WaitWhile(Predicate::Of(&AlwaysTrue)),
              Yielders::WaitWhile(Predicate::Of(&AlwaysTrue)));
    // The until and while caches are separate.
    EXPECT_NE(static_cast<const void*>(Yielders::WaitUntil(Predicate::Of(&AlwaysTrue))),
              static_cast<const void*>(Yielders::WaitWhile(Predicate::Of(&AlwaysTrue))));

    a.ready = true;
    EXPECT_TRUE(aReady->predicate()) << "the cached wait reads the live object";
}

}  // namespace
}  // namespace engine
