// The inline callable behind tween steps: stores, copies, moves and destroys what it captures,
// and never touches the heap doing so.
#include "engine/tween/InlineFunction.h"

#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace {

using engine::InlineFunction;
using engine::test::AllocationCounter;

using Callback = InlineFunction<int(int), 48>;

// A plain function, to test storing a function pointer beside the lambdas.
int Twice(int x) {
    return 2 * x;
}

TEST(InlineFunction, EmptyUntilGivenACallable) {
    const Callback empty;
    EXPECT_FALSE(empty);
    EXPECT_EQ(empty(5), 0);  // an empty call does nothing and gives the default value

    const Callback fromNull = nullptr;
    EXPECT_FALSE(fromNull);
    // A null function pointer has a callable type, so construction must look at its value. Stored
    // blindly, it would report itself as filled and crash when called.
    int (*noFunction)(int) = nullptr;
    const Callback fromNullPointer = noFunction;
    EXPECT_FALSE(fromNullPointer);

    const Callback fromFunction = &Twice;
    ASSERT_TRUE(fromFunction);
    EXPECT_EQ(fromFunction(21), 42);
}

TEST(InlineFunction, CallsTheStoredLambdaWithItsCaptures) {
    int offset = 7;
    // With the int this makes 36 bytes, inside the 48 that Callback holds. The call below gives 2
    // × 8 + 7 = 23.
    std::array<int, 8> weights{1, 2, 3, 4, 5, 6, 7, 8};  // 32 bytes of captured state
    const Callback f = [offset, weights](int x) { return x * weights[7] + offset; };
    EXPECT_EQ(f(2), 23);

    InlineFunction<void(), 16> noArguments;
    int calls = 0;
    // Assigning to an empty object fills it. The capture is a reference, so both calls reach the
    // same local counter.
    noArguments = [&calls] { ++calls; };
    noArguments();
    noArguments();
    EXPECT_EQ(calls, 2);
}

TEST(InlineFunction, CopiesHaveTheirOwnStateAndMovesLeaveTheSourceEmpty) {
    // The count lives inside the stored lambda, so it shows which object owns which state. The
    // original reaches 1, the copy goes from there to 11 alone, and the original goes on to 2 and
    // carries that into the move. The last assignment replaces the copy's 11 with 3, so both then
    // give 4.
    Callback counter = [count = 0](int step) mutable { return count += step; };
    EXPECT_EQ(counter(1), 1);

    Callback copy = counter;
    EXPECT_EQ(copy(10), 11);
    EXPECT_EQ(counter(1), 2);  // the original did not see the copy's call

    Callback moved = std::move(counter);
    EXPECT_FALSE(counter);  // NOLINT(bugprone-use-after-move): moved-from is defined as empty
    EXPECT_EQ(moved(1), 3);

    copy = moved;
    EXPECT_EQ(copy(1), 4);
    EXPECT_EQ(moved(1), 4);
}

TEST(InlineFunction, DestroysCapturedStateExactlyOnce) {
    // The use count serves as a count of living captures: one for this local plus one for each
    // stored lambda.
    const auto shared = std::make_shared<int>(5);
    {
        Callback a = [shared](int x) { return *shared + x; };
        EXPECT_EQ(shared.use_count(), 2);
        Callback b = a;
        EXPECT_EQ(shared.use_count(), 3);
        // The count stays at 3 because the move also ends the capture in its source. A capture
        // left behind there would make it 4.
        Callback c = std::move(b);
        EXPECT_EQ(shared.use_count(), 3);
        EXPECT_EQ(c(1), 6);
        a = nullptr;
        EXPECT_EQ(shared.use_count(), 2);
        c = &Twice;  // replacing releases the old captures
        EXPECT_EQ(shared.use_count(), 1);
        // Captures again, so the end of the block has something to destroy. If the destructor
        // missed it, the count after the block would be 2.
        a = [shared](int x) { return *shared * x; };
        c.Reset();
        EXPECT_FALSE(c);
    }
    EXPECT_EQ(shared.use_count(), 1);
}

TEST(InlineFunction, NeverAllocates) {
    // Made before counting starts, because make_shared itself allocates.
    const auto shared = std::make_shared<int>(3);
    std::array<long long, 4> big{1, 2, 3, 4};
    int total = 0;
    int fromB = 0;
    AllocationCounter::Start();
    {
        // On a usual 64-bit platform the shared pointer takes 16 bytes and the array 32, which
        // fills the 48 bytes exactly.
        Callback a = [shared, big](int x) { return *shared * x + static_cast<int>(big[3]); };
        Callback b = a;
        Callback c = std::move(a);
        b = c;
        c = [&total](int x) { return total += x; };
        // Runs the first lambda after it was moved to c and copied back to b: 3 × 2 + 4 = 10.
        fromB = b(2);
        c(5);
    }
    // Stopped after the block closes, so the destructors are counted too, and before the checks,
    // which may allocate for themselves.
    AllocationCounter::Stop();
    EXPECT_EQ(AllocationCounter::Count(), 0);
    EXPECT_EQ(fromB, 10);
    EXPECT_EQ(total, 5);
}

}  // namespace
