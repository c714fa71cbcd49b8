// The clip maker's worker: clips made in the order asked, off the asking thread; clips already
// made are not queued; a maker that goes stops after the clip in hand and leaves the rest to
// whoever reads them.
#include "engine/audio/ClipMaker.h"

#include "tests/engine/audio/Waiting.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {
namespace {

// What the recipes did, in the order they did it.
struct Record {
    std::mutex mutex;
    std::vector<int> order;
    std::vector<std::thread::id> threads;
};

AudioClip Recorded(int number, std::shared_ptr<Record> record) {
    return AudioClip("Clip" + std::to_string(number), 1, 10, [number, record] {
        const std::lock_guard lock(record->mutex);
        record->order.push_back(number);
        record->threads.push_back(std::this_thread::get_id());
        return std::vector<std::int16_t>(10, 1);
    });
}

using test::Gate;

TEST(ClipMaker, MakesQueuedClipsInOrderOffTheAskingThread) {
    auto record = std::make_shared<Record>();
    std::vector<AudioClip> clips;
    for (int i = 0; i < 3; ++i) clips.push_back(Recorded(i, record));
    ClipMaker maker;
    for (const AudioClip& clip : clips) maker.Queue(clip);
    ASSERT_TRUE(test::WaitUntil([&] { return clips.back().IsMade(); }));
    const std::lock_guard lock(record->mutex);
    EXPECT_EQ(record->order, (std::vector<int>{0, 1, 2}));
    for (const std::thread::id id : record->threads) EXPECT_NE(id, std::this_thread::get_id());
}

TEST(ClipMaker, AClipThatNeedsNoMakingIsNotQueued) {
    const AudioClip ready("Ready", 1, std::vector<std::int16_t>(10, 1));
    ClipMaker maker;
    maker.Queue(ready);
    EXPECT_EQ(maker.Waiting(), 0u);
}

TEST(ClipMaker, GoingAwayFinishesTheClipInHandAndLeavesTheRest) {
    auto gate = std::make_shared<Gate>();
    auto started = std::make_shared<Gate>();
    const AudioClip first("First", 1, 10, [gate, started] {
        started->Open();
        gate->Pass();
        return std::vector<std::int16_t>(10, 1);
    });
    auto record = std::make_shared<Record>();
    const AudioClip second = Recorded(2, record);
    auto maker = std::make_unique<ClipMaker>();
    maker->Queue(first);
    maker->Queue(second);
    started->Pass();  // the worker is inside the first recipe
    // Held by the second clip, the queue and here; the queue lets go once the maker is closing.
    const std::shared_ptr<ClipSamples> pending = second.Unmade();
    ASSERT_EQ(pending.use_count(), 3);
    std::thread closing([&maker] { maker.reset(); });
    EXPECT_TRUE(test::WaitUntil([&] { return pending.use_count() == 2; }));
    gate->Open();
    closing.join();
    EXPECT_TRUE(first.IsMade());
    EXPECT_FALSE(second.IsMade()) << "left for whoever reads it";
    EXPECT_EQ(second.Samples().size(), 10u) << "and a reader still gets it";
}

TEST(ClipMaker, AClipGoneBeforeItsTurnIsStillSafelyMade) {
    auto gate = std::make_shared<Gate>();
    const AudioClip first("First", 1, 10, [gate] {
        gate->Pass();
        return std::vector<std::int16_t>(10, 1);
    });
    auto record = std::make_shared<Record>();
    ClipMaker maker;
    maker.Queue(first);
    {
        const AudioClip gone = Recorded(7, record);
        maker.Queue(gone);
    }
    gate->Open();
    ASSERT_TRUE(test::WaitUntil([&] {
        const std::lock_guard lock(record->mutex);
        return !record->order.empty();
    }));
    EXPECT_EQ(maker.Waiting(), 0u);
}

}  // namespace
}  // namespace engine
