// Replaces the global operator new and delete of the test program so AllocationCounter can count
// heap allocations. Memory comes from malloc; aligned forms use aligned_alloc, freed with free.
#include "tests/support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace engine::test {
namespace {

// Atomic because operator new can run on any thread. The three have constant initial values, so
// they are ready even for allocations made while other globals are still being constructed.
std::atomic<bool> gCounting{false};
std::atomic<std::int64_t> gCount{0};
std::atomic<std::int64_t> gBytes{0};

}  // namespace

// Clears the totals before it opens the gate, so no allocation counted in the new run is wiped.
// Calling it again drops the earlier totals.
void AllocationCounter::Start() {
    gCount.store(0, std::memory_order_relaxed);
    gBytes.store(0, std::memory_order_relaxed);
    gCounting.store(true, std::memory_order_seq_cst);
}

// Closes the gate and leaves the totals for Count and Bytes to read. An allocation on another
// thread that has already passed the gate can still be added afterwards.
void AllocationCounter::Stop() {
    gCounting.store(false, std::memory_order_seq_cst);
}

std::int64_t AllocationCounter::Count() {
    return gCount.load(std::memory_order_relaxed);
}

std::int64_t AllocationCounter::Bytes() {
    return gBytes.load(std::memory_order_relaxed);
}

// Runs inside every replaced operator new, so it must not allocate: that would call operator new
// again. Bytes are those the caller asked for, before any rounding, and the request counts even if
// it then fails.
void AllocationCounter::Record(std::size_t bytes) {
    if (!gCounting.load(std::memory_order_relaxed)) return;
    gCount.fetch_add(1, std::memory_order_relaxed);
    gBytes.fetch_add(static_cast<std::int64_t>(bytes), std::memory_order_relaxed);
}

}  // namespace engine::test

namespace {

// A request for 0 bytes becomes 1, because malloc(0) may return null and OrThrow would take that
// for running out of memory. It is still recorded as 0 bytes.
void* Allocate(std::size_t size) noexcept {
    engine::test::AllocationCounter::Record(size);
    return std::malloc(size == 0 ? 1 : size);
}

// Rounds the size up to the next multiple: 20 bytes at alignment 16 give (20 + 15) / 16 × 16 = 32,
// and 0 bytes give 16.
void* AllocateAligned(std::size_t size, std::align_val_t alignment) noexcept {
    engine::test::AllocationCounter::Record(size);
    const auto align = static_cast<std::size_t>(alignment);
    // aligned_alloc wants a size that is a whole number of alignments.
    const std::size_t rounded = ((size == 0 ? 1 : size) + align - 1) / align * align;
    return std::aligned_alloc(align, rounded);
}

// Keeps the failure rule in one place: the ordinary forms of new must throw and never return null,
// while the nothrow forms skip this and hand the null on.
void* OrThrow(void* memory) {
    if (memory == nullptr) throw std::bad_alloc();
    return memory;
}

}  // namespace

void* operator new(std::size_t size) {
    return OrThrow(Allocate(size));
}
void* operator new[](std::size_t size) {
    return OrThrow(Allocate(size));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
// The compiler picks the aligned forms for types that need more than the default alignment.
// Without these, such allocations would go uncounted.
void* operator new(std::size_t size, std::align_val_t alignment) {
    return OrThrow(AllocateAligned(size, alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return OrThrow(AllocateAligned(size, alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AllocateAligned(size, alignment);
}

// Every form of delete ends in free, since malloc and aligned_alloc memory are both released that
// way. Null is allowed and does nothing. Releases are not counted.
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete[](void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
// The size and alignment passed to the other forms are ignored, because free needs only the
// pointer.
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::align_val_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::align_val_t) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(memory);
}
