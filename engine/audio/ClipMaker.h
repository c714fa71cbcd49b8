// Makes clips' samples ahead on a worker thread of its own, so that synthesising the game's tunes
// never holds up the start or a frame. Clips are made one at a time in the order they were
// queued; one that is read before the worker reaches it is made by the reader instead (see
// ClipSamples), and the worker then finds it done. The worker starts with the first clip queued
// and is stopped and joined when the maker goes: a clip it is making is finished, the rest are
// left for whoever reads them.
#pragma once

#include "engine/audio/AudioClip.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace engine {

class ClipMaker {
public:
    ClipMaker() = default;
    ClipMaker(const ClipMaker&) = delete;
    ClipMaker& operator=(const ClipMaker&) = delete;
    ~ClipMaker();

    // Queues the clip's samples if they are still to be made; a clip already made is skipped.
    void Queue(const AudioClip& clip);
    // Clips queued and not yet taken up by the worker.
    std::size_t Waiting() const;

private:
    void Work();
    std::shared_ptr<ClipSamples> NextOrStop();

    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<std::shared_ptr<ClipSamples>> _queue;
    bool _stopping = false;
    std::thread _worker;  // started by the first Queue
};

}  // namespace engine
