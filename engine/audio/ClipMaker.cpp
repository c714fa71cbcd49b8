// The clip maker's worker: take the next clip, make it outside the lock, until told to stop.
#include "engine/audio/ClipMaker.h"

namespace engine {

// Passes unmade samples from callers to one worker through a queue guarded by _mutex. Work calls
// Get with the lock released, so queuing does not wait for synthesis. The destructor sets
// _stopping and wakes the worker before joining, since a worker asleep on _wake would otherwise
// block the join.
ClipMaker::~ClipMaker() {
    {
        const std::lock_guard lock(_mutex);
        _stopping = true;
        _queue.clear();
    }
    _wake.notify_all();
    if (_worker.joinable()) _worker.join();
}

void ClipMaker::Queue(const AudioClip& clip) {
    std::shared_ptr<ClipSamples> unmade = clip.Unmade();
    if (!unmade) return;
    {
        const std::lock_guard lock(_mutex);
        _queue.push_back(std::move(unmade));
        // Started under the lock, so two threads queuing at once cannot both create the worker.
        if (!_worker.joinable()) _worker = std::thread([this] { Work(); });
    }
    _wake.notify_one();
}

std::size_t ClipMaker::Waiting() const {
    const std::lock_guard lock(_mutex);
    return _queue.size();
}

std::shared_ptr<ClipSamples> ClipMaker::NextOrStop() {
    std::unique_lock lock(_mutex);
    _wake.wait(lock, [this] { return _stopping || !_queue.empty(); });
    if (_stopping) return nullptr;
    std::shared_ptr<ClipSamples> next = std::move(_queue.front());
    _queue.pop_front();
    return next;
}

void ClipMaker::Work() {
    while (const std::shared_ptr<ClipSamples> samples = NextOrStop()) samples->Get();
}

}  // namespace engine
