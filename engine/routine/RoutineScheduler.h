// Runs the routines of one scene: resumes each when its wait is over, in the order they started.
// The frame loop calls RunFrame after the per-frame behaviours and RunEndOfFrame after drawing.
#pragma once

#include "engine/routine/Routine.h"
#include "engine/routine/RoutineHandle.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;

class RoutineScheduler {
public:
    RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler();

    // Takes the routine, runs it up to its first wait and keeps it if it has not finished.
    // The returned handle stays valid (and simply stops matching) after the routine ends.
    RoutineHandle Start(Component* owner, std::string_view name, Routine routine);

    void Stop(Component* owner, std::string_view name);
    void Stop(RoutineHandle handle);
    void StopAll(const Component* owner);
    void StopAllRoutines();

    bool IsRunning(const Component* owner, std::string_view name) const;
    bool IsRunning(RoutineHandle handle) const;
    std::size_t RunningCount() const;

    void RunFrame();
    void RunEndOfFrame();

private:
    struct Entry {
        Routine::Handle handle;
        Component* owner = nullptr;
        std::string name;  // empty for a routine started as an object
        std::uint64_t id = 0;
        WaitState wait;
        bool running = false;  // being resumed right now
        bool dead = false;     // finished or stopped; removed at the end of the pass
    };

    bool IsWaitOver(const Entry& entry) const;
    // Resumes entry i; afterwards re-reads it, since the routine may have started others.
    void Resume(std::size_t index);
    void Kill(Entry& entry);
    void Compact();

    std::vector<Entry> _entries;
    std::uint64_t _nextId = 1;
    int _passDepth = 0;
    bool _hasDead = false;
};

}  // namespace engine
