// The routine pass: a flat list of suspended coroutines, checked in start order each frame.
#include "engine/routine/RoutineScheduler.h"

#include "engine/time/Time.h"

#include <algorithm>

namespace engine {

// Owns the handles of started coroutines and resumes each one when its wait ends. Start runs a
// routine at once; RunFrame and RunEndOfFrame later walk the same list, and after each resume the
// promise's new wait is copied into the entry. Routines may start or stop others while they run,
// so a killed entry stays in its place until _passDepth is back to 0. That keeps indexes steady
// during a pass, but growth of the vector can still invalidate references into it.
RoutineScheduler::RoutineScheduler() {
    _entries.reserve(64);
}

RoutineScheduler::~RoutineScheduler() {
    // Kill nulls each handle it destroys, so the check here prevents a second destroy.
    for (Entry& entry : _entries)
        if (entry.handle) entry.handle.destroy();
}

RoutineHandle RoutineScheduler::Start(Component* owner, std::string_view name, Routine routine) {
    Routine::Handle handle = routine.Release();
    if (!handle) return {};
    Entry entry;
    entry.handle = handle;
    entry.owner = owner;
    entry.name.assign(name);
    entry.id = _nextId++;
    // Taken before the entry is moved away, and returned even if the routine finishes during its
    // first steps.
    const RoutineHandle started{entry.id};
    _entries.push_back(std::move(entry));
    ++_passDepth;  // keeps the list in place while the new routine runs its first steps
    Resume(_entries.size() - 1);
    --_passDepth;
    if (_passDepth == 0 && _hasDead) Compact();
    return started;
}

void RoutineScheduler::Resume(std::size_t index) {
    Entry* entry = &_entries[index];
    // A wait's predicate can stop its own routine while IsWaitOver evaluates it, so the entry may
    // have died since the caller's check.
    if (entry->dead) return;
    entry->running = true;
    Routine::Handle handle =
        entry->handle;  // the coroutine TS resumes only through a mutable handle
    handle.resume();
    entry = &_entries[index];  // the list may have grown while the routine ran
    entry->running = false;
    // A stop during the run only marked the entry. With running now false, this Kill destroys the
    // suspended coroutine.
    if (entry->dead || handle.done()) {
        Kill(*entry);
        return;
    }
    entry->wait = handle.promise().wait;
}

void RoutineScheduler::Kill(Entry& entry) {
    entry.dead = true;
    _hasDead = true;
    if (entry.running) return;  // destroyed once it reaches its wait
    if (entry.handle) entry.handle.destroy();
    entry.handle = nullptr;
}

bool RoutineScheduler::IsWaitOver(const Entry& entry) const {
    const WaitState& wait = entry.wait;
    // A wait begun in frame 7 is first tested in frame 8, even if its duration is 0.
    if (Time::FrameCount() <= wait.frame) return false;
    switch (wait.kind) {
        case WaitKind::NextFrame:
            return true;
        case WaitKind::Seconds:
            return Time::TimeSinceStart() >= wait.resumeAt;
        case WaitKind::UnscaledSeconds:
            return Time::UnscaledTime() >= wait.resumeAt;
        case WaitKind::EndOfFrame:
            return false;
        case WaitKind::Until:
            return wait.predicate();
        case WaitKind::While:
            return !wait.predicate();
    }
    return false;
}

void RoutineScheduler::RunFrame() {
    ++_passDepth;
    // Routines started during this pass wait for the next one.
    const std::size_t count = _entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Entry& entry = _entries[i];
        if (!entry.dead && IsWaitOver(entry)) Resume(i);
    }
    if (--_passDepth == 0 && _hasDead) Compact();
}

// There is no frame check here, so a wait begun in this frame's routine pass ends in the same
// frame. A routine that awaits the end of frame again is not resumed twice, because the loop has
// already passed its index.
void RoutineScheduler::RunEndOfFrame() {
    ++_passDepth;
    const std::size_t count = _entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Entry& entry = _entries[i];
        if (!entry.dead && entry.wait.kind == WaitKind::EndOfFrame) Resume(i);
    }
    if (--_passDepth == 0 && _hasDead) Compact();
}

// Called only at depth 0, when no routine is in the middle of a resume and no loop holds an index.
void RoutineScheduler::Compact() {
    std::erase_if(_entries, [](const Entry& entry) { return entry.dead && !entry.running; });
    _hasDead = false;
}

void RoutineScheduler::Stop(Component* owner, std::string_view name) {
    for (Entry& entry : _entries)
        if (!entry.dead && entry.owner == owner && !entry.name.empty() && entry.name == name)
            Kill(entry);
    if (_passDepth == 0 && _hasDead) Compact();
}

// Ids start at 1 and are not reused, so an empty handle or one of an ended routine matches
// nothing.
void RoutineScheduler::Stop(RoutineHandle handle) {
    for (Entry& entry : _entries)
        if (!entry.dead && entry.id == handle.id) Kill(entry);
    if (_passDepth == 0 && _hasDead) Compact();
}

void RoutineScheduler::StopAll(const Component* owner) {
    for (Entry& entry : _entries)
        if (!entry.dead && entry.owner == owner) Kill(entry);
    if (_passDepth == 0 && _hasDead) Compact();
}

void RoutineScheduler::StopAllRoutines() {
    for (Entry& entry : _entries)
        if (!entry.dead) Kill(entry);
    if (_passDepth == 0 && _hasDead) Compact();
}

// A routine stopped while it is executing already counts as not running, although its coroutine
// still exists.
bool RoutineScheduler::IsRunning(const Component* owner, std::string_view name) const {
    return std::any_of(_entries.begin(), _entries.end(), [&](const Entry& entry) {
        return !entry.dead && entry.owner == owner && entry.name == name;
    });
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    return std::any_of(_entries.begin(), _entries.end(),
                       [&](const Entry& entry) { return !entry.dead && entry.id == handle.id; });
}

std::size_t RoutineScheduler::RunningCount() const {
    return static_cast<std::size_t>(std::count_if(_entries.begin(), _entries.end(),
                                                  [](const Entry& entry) { return !entry.dead; }));
}

}  // namespace engine
