// The navigation backend of the browser build: the same DetourSurface, driven through the
// Recast/Detour module the page loads beside the game (engine/nav/web/recast-bridge.mjs). Each
// call hands its numbers over in a small buffer of this surface, and the crowd's members are
// read back all at once after each crowd update (and one by one after a change), so the
// per-frame calls allocate nothing here. Without the module the surface is not built (logged)
// and neighbours stand still, as before.
#include "engine/nav/detour/DetourSurface.h"

#include "engine/core/Log.h"
#include "engine/time/Random.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

// clang-format off
EM_JS(int, lookabout_nav_ready, (), {
    return globalThis.lookaboutNav ? 1 : 0;
});

// Settings: the NavBuildSettings numbers in their order, then the crowd's largest radius.
EM_JS(int, lookabout_nav_build, (const float* settings, const float* vertices, int floatCount,
                                 const int* indices, int indexCount), {
    const nav = globalThis.lookaboutNav;
    const f = HEAPF32.subarray(settings >> 2, (settings >> 2) + 11);
    const s = { cellSize: f[0], cellHeight: f[1], agentRadius: f[2], agentHeight: f[3],
        agentMaxClimb: f[4], agentMaxSlope: f[5], tileSize: Math.round(f[6]),
        maxObstacles: Math.round(f[7]), maxAgents: Math.round(f[8]), maxEdgeError: f[9],
        maxAgentRadius: f[10] };
    return nav.build(s, HEAPF32.subarray(vertices >> 2, (vertices >> 2) + floatCount),
                     HEAP32.subarray(indices >> 2, (indices >> 2) + indexCount));
});

// Why the last build or tile update failed, in memory the caller frees.
EM_JS(char*, lookabout_nav_last_error, (), {
    const text = globalThis.lookaboutNav ? globalThis.lookaboutNav.lastError : "no navigation module";
    const size = lengthBytesUTF8(text) + 1;
    const out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});

// Recast's notes from the last build, one a line, in memory the caller frees.
EM_JS(char*, lookabout_nav_build_notes, (), {
    const text = globalThis.lookaboutNav.warnings.join("\n");
    const size = lengthBytesUTF8(text) + 1;
    const out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});

// After this the handle must not be used again; Impl::Release zeroes its copy straight away.
EM_JS(void, lookabout_nav_release, (int handle), {
    globalThis.lookaboutNav.release(handle);
});

// io: point, half extents in; the point found out in io[0..2].
EM_JS(int, lookabout_nav_nearest, (int handle, float* io), {
    const nav = globalThis.lookaboutNav;
    const at = io >> 2;
    for (let k = 0; k < 3; ++k) { nav.p[k] = HEAPF32[at + k]; nav.half[k] = HEAPF32[at + 3 + k]; }
    if (!nav.nearest(handle, nav.p, nav.half, nav.out)) return 0;
    for (let k = 0; k < 3; ++k) HEAPF32[at + k] = nav.out[k];
    return 1;
});

EM_JS(int, lookabout_nav_random_point, (int handle, unsigned seed, float* io), {
    const nav = globalThis.lookaboutNav;
    if (!nav.randomPoint(handle, seed, nav.out)) return 0;
    for (let k = 0; k < 3; ++k) HEAPF32[(io >> 2) + k] = nav.out[k];
    return 1;
});

// io: from, to, half extents in; the start found and the fraction stopped at out in io[0..3].
EM_JS(int, lookabout_nav_raycast, (int handle, float* io), {
    const nav = globalThis.lookaboutNav;
    const at = io >> 2;
    for (let k = 0; k < 3; ++k) {
        // All nine inputs are copied out before the cast, because the four results are written
        // over the same io slots.
        nav.p[k] = HEAPF32[at + k]; nav.q[k] = HEAPF32[at + 3 + k]; nav.half[k] = HEAPF32[at + 6 + k];
    }
    const answer = nav.raycast(handle, nav.p, nav.q, nav.half, nav.out);
    for (let k = 0; k < 4; ++k) HEAPF32[at + k] = nav.out[k];
    return answer;
});

// kind 0: a box (centre, half extents, yaw); 1: a cylinder (bottom, radius, height).
EM_JS(int, lookabout_nav_add_obstacle, (int handle, int kind, const float* io, unsigned* ref), {
    const nav = globalThis.lookaboutNav;
    const at = io >> 2;
    for (let k = 0; k < 3; ++k) { nav.p[k] = HEAPF32[at + k]; nav.half[k] = HEAPF32[at + 3 + k]; }
    const answer = kind === 0 ? nav.addBox(handle, nav.p, nav.half, HEAPF32[at + 6], nav.ref)
                              : nav.addCylinder(handle, nav.p, HEAPF32[at + 3], HEAPF32[at + 4], nav.ref);
    if (answer === 0) HEAPU32[ref >> 2] = nav.ref[0];
    return answer;
});

// WebAssembly hands an unsigned value to JavaScript as a signed one, and the shift restores it:
// 0x80000001 arrives as -2147483647 and becomes 2147483649 again.
EM_JS(int, lookabout_nav_remove_obstacle, (int handle, unsigned ref), {
    return globalThis.lookaboutNav.removeObstacle(handle, ref >>> 0);
});

// UpdateTiles reads the answer: negative for a failure, 0 for work still left, anything else for
// finished.
EM_JS(int, lookabout_nav_update_tiles, (int handle, int maxTiles), {
    return globalThis.lookaboutNav.updateTiles(handle, maxTiles);
});

EM_JS(int, lookabout_nav_capacity, (int handle), {
    return globalThis.lookaboutNav.capacity(handle);
});

// io: position, then the agent's setup (SetupFloats numbers, as PutSetup writes them).
EM_JS(int, lookabout_nav_add_agent, (int handle, const float* io), {
    const nav = globalThis.lookaboutNav;
    const at = io >> 2;
    for (let k = 0; k < 3; ++k) nav.p[k] = HEAPF32[at + k];
    for (let k = 0; k < nav.setup.length; ++k) nav.setup[k] = HEAPF32[at + 3 + k];
    return nav.addAgent(handle, nav.p, nav.setup);
});

// Reads the setup from the fourth float on, as adding an agent does, so PutSetup serves both
// calls. The three position slots are ignored here.
EM_JS(void, lookabout_nav_set_agent_setup, (int handle, int index, const float* io), {
    const nav = globalThis.lookaboutNav;
    for (let k = 0; k < nav.setup.length; ++k) nav.setup[k] = HEAPF32[(io >> 2) + 3 + k];
    nav.setAgentSetup(handle, index, nav.setup);
});

// io: target, half extents.
EM_JS(int, lookabout_nav_request_move, (int handle, int index, const float* io), {
    const nav = globalThis.lookaboutNav;
    const at = io >> 2;
    for (let k = 0; k < 3; ++k) { nav.p[k] = HEAPF32[at + k]; nav.half[k] = HEAPF32[at + 3 + k]; }
    return nav.requestMove(handle, index, nav.p, nav.half) ? 1 : 0;
});

// what: 0 remove, 1 reset the move, 2 halt.
EM_JS(void, lookabout_nav_agent_command, (int handle, int index, int what), {
    const nav = globalThis.lookaboutNav;
    if (what === 0) nav.removeAgent(handle, index);
    else if (what === 1) nav.resetMove(handle, index);
    else nav.halt(handle, index);
});

// HEAPF32 is passed anew on each call because Emscripten replaces that array when the heap grows,
// and a view kept from before would no longer reach the memory.
EM_JS(void, lookabout_nav_read_agent, (int handle, int index, float* out, int floatCount), {
    const nav = globalThis.lookaboutNav;
    nav.readAgentInto(handle, index, nav.view(HEAPF32, out, floatCount));
});

EM_JS(void, lookabout_nav_update_crowd, (int handle, float deltaTime, float* out, int floatCount), {
    const nav = globalThis.lookaboutNav;
    nav.updateCrowd(handle, deltaTime, nav.view(HEAPF32, out, floatCount));
});
// clang-format on

namespace engine::detour {

namespace {

// Must match AgentFloats of recast-bridge.mjs: active, walking, move state, position (3),
// velocity (3), remaining distance, company (others near enough to steer round), and how far
// the farthest of a full company stands (-1 when it is not full).
constexpr int AgentFloats = 12;

// Copies the text and then frees the buffer that the JavaScript side allocated with _malloc, so
// each returned pointer must pass through here just once. A null pointer gives an empty string.
std::string TakeText(char* text) {
    std::string message = text ? text : "";
    std::free(text);
    return message;
}

std::string TakeLastError() {
    return TakeText(lookabout_nav_last_error());
}

void LogBuildNotes(std::string_view owner) {
    const std::string notes = TakeText(lookabout_nav_build_notes());
    std::string_view rest = notes;
    while (!rest.empty()) {
        // Without a further newline find returns npos, and both min calls clamp to the end. For
        // "a\nb" the first pass logs "a" and removes two characters; the second logs "b" and
        // removes the one that is left. Empty notes log nothing.
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        Log::Warning("navigation surface '{}': {}", owner, rest.substr(0, end));
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
}

}  // namespace

// A handle of 0 means that no surface is built, and the methods that call the module for a surface
// check it first. While one is built, agents holds capacity times AgentFloats numbers, a mirror
// that the getters read instead of calling the module.
struct DetourSurface::Impl {
    NavBuildSettings settings;
    int handle = 0;
    int capacity = 0;
    float maxAgentRadius = 0.0f;
    bool busy = false;  // obstacle requests or tile rebuilds not yet done
    // Limits the rebuild warning to one per surface object; Release leaves it set.
    bool updateFailureLogged = false;
    // Shared by the calls that pass numbers through it, for input and for results, so its content
    // holds only until the next one. The fullest use is adding an agent, which fills slots 0 to
    // 10.
    std::array<float, 12> io{};
    std::vector<float> agents;  // AgentFloats per crowd member, as of the last read

    ~Impl() { Release(); }

    // May be called repeatedly: a second call finds the handle at 0 and leaves the module alone.
    // The settings and the largest radius stay as they were.
    void Release() {
        if (handle != 0) lookabout_nav_release(handle);
        handle = 0;
        capacity = 0;
        busy = false;
        agents.clear();
    }

    void Put(int at, const glm::vec3& v) {
        io[static_cast<std::size_t>(at)] = v.x;
        io[static_cast<std::size_t>(at) + 1] = v.y;
        io[static_cast<std::size_t>(at) + 2] = v.z;
    }

    glm::vec3 Got(int at = 0) const {
        const auto i = static_cast<std::size_t>(at);
        return {io[i], io[i + 1], io[i + 2]};
    }

    // Starts at slot 3 so that a position put at 0 survives. The order is part of the agreement
    // with the bridge, and the integer and the two booleans travel as floats.
    void PutSetup(const AgentSetup& setup) {
        io[3] = setup.radius;
        io[4] = setup.height;
        io[5] = setup.maxSpeed;
        io[6] = setup.maxAcceleration;
        io[7] = static_cast<float>(setup.avoidanceQuality);
        io[8] = setup.avoids ? 1.0f : 0.0f;
        io[9] = setup.straightens ? 1.0f : 0.0f;
        io[10] = setup.lookRange;
    }

    // How far a point may lie from the surface and still be matched to it: two cells to each side
    // and one agent height up or down. Cells of 0.3 and a height of 1.8 give 0.6, 1.8, 0.6.
    glm::vec3 SnapHalf() const {
        return {settings.cellSize * 2.0f, settings.agentHeight, settings.cellSize * 2.0f};
    }

    // The common gate for agent calls: null when nothing is built, when the index is out of range,
    // or when the mirror shows the slot as inactive. The pointer leads into agents, so it must not
    // be kept across a Release or Build.
    const float* Agent(int index) const {
        if (handle == 0 || index < 0 || index >= capacity) return nullptr;
        const float* at = agents.data() + static_cast<std::size_t>(index) * AgentFloats;
        return at[0] != 0.0f ? at : nullptr;
    }

    void ReadAgent(int index) {
        // Checks the range itself rather than through Agent, since a newly added member is still
        // inactive in the mirror until this read. A negative index from a failed add is ignored.
        if (handle == 0 || index < 0 || index >= capacity) return;
        lookabout_nav_read_agent(handle, index,
                                 agents.data() + static_cast<std::size_t>(index) * AgentFloats,
                                 AgentFloats);
    }
};

DetourSurface::DetourSurface() : _impl(std::make_unique<Impl>()) {}
DetourSurface::~DetourSurface() = default;

bool DetourSurface::Build(std::span<const glm::vec3> vertices, std::span<const int> indices,
                          const NavBuildSettings& settings, std::string_view owner) {
    Impl& s = *_impl;
    // The old surface goes first, so a build that fails leaves none at all rather than the
    // previous one. Crowd indices and obstacle refs from before are void after this.
    s.Release();
    s.settings = settings;
    if (vertices.empty() || indices.size() < 3) return false;
    if (!lookabout_nav_ready()) {
        Log::Warning(
            "the walkable surface of '{}' is not built: the page has no navigation module "
            "loaded; neighbours stand still",
            owner);
        return false;
    }
    // Half again the built radius, but at least 0.5: a radius of 0.4 gives 0.6, while 0.3 would
    // give 0.45 and is raised to 0.5.
    s.maxAgentRadius = std::max(settings.agentRadius * 1.5f, 0.5f);
    // The order must match f[0] to f[10] in lookabout_nav_build. The integer settings are sent as
    // floats and rounded back there.
    const std::array<float, 11> numbers = {settings.cellSize,
                                           settings.cellHeight,
                                           settings.agentRadius,
                                           settings.agentHeight,
                                           settings.agentMaxClimb,
                                           settings.agentMaxSlope,
                                           static_cast<float>(settings.tileSize),
                                           static_cast<float>(settings.maxObstacles),
                                           static_cast<float>(settings.maxAgents),
                                           settings.maxEdgeError,
                                           s.maxAgentRadius};
    // The vertices are read as one flat run of floats, which relies on glm::vec3 being three
    // packed floats. Two counts differ in kind: floats for the vertices, three to each, but plain
    // indices for the other array.
    s.handle = lookabout_nav_build(numbers.data(), &vertices.front().x,
                                   static_cast<int>(vertices.size() * 3), indices.data(),
                                   static_cast<int>(indices.size()));
    // Logged before the handle is checked, so a failed build reports its notes as well as its
    // error.
    LogBuildNotes(owner);
    if (s.handle == 0) {
        Log::Error("navigation surface '{}': {}", owner, TakeLastError());
        return false;
    }
    s.capacity = lookabout_nav_capacity(s.handle);
    // Zeroes make each slot inactive, so Agent returns null until a member has been added and
    // read.
    s.agents.assign(static_cast<std::size_t>(s.capacity) * AgentFloats, 0.0f);
    return true;
}

bool DetourSurface::IsBuilt() const {
    return _impl->handle != 0;
}

const NavBuildSettings& DetourSurface::Settings() const {
    return _impl->settings;
}

// ---- queries ---------------------------------------------------------------------------------

bool DetourSurface::Nearest(const glm::vec3& point, const glm::vec3& halfExtents,
                            glm::vec3& out) const {
    Impl& s = *_impl;
    // The surface is const, but io lies behind the _impl pointer and is still written here, so
    // even the const queries must not run at the same time on one surface.
    if (s.handle == 0) return false;
    s.Put(0, point);
    s.Put(3, halfExtents);
    if (!lookabout_nav_nearest(s.handle, s.io.data())) return false;
    out = s.Got();
    return true;
}

bool DetourSurface::RandomPoint(glm::vec3& out) const {
    Impl& s = *_impl;
    if (s.handle == 0) return false;
    // The library draws from its own generator; seeding it from Random for each draw keeps a
    // seeded run's points the same from run to run.
    if (!lookabout_nav_random_point(s.handle, Random::Current().NextUInt32(), s.io.data()))
        return false;
    out = s.Got();
    return true;
}

bool DetourSurface::Raycast(const glm::vec3& from, const glm::vec3& to, NavHit& hit) const {
    Impl& s = *_impl;
    // Preset to blocked at the start with distance 0, which is the answer for an unbuilt surface
    // and for a start off the surface. Returning true means that the ray was stopped.
    hit = NavHit{from, 0.0f, true};
    if (s.handle == 0) return true;
    s.Put(0, from);
    s.Put(3, to);
    s.Put(6, s.SnapHalf());
    const int answer = lookabout_nav_raycast(s.handle, s.io.data());
    if (answer < 0) return true;  // a ray that starts off the surface is stopped where it starts
    if (answer == 0) {
        hit = NavHit{to, glm::distance(from, to), false};
        return false;
    }
    const glm::vec3 start = s.Got();
    // The fraction runs from the snapped start, while the distance is measured from the caller's
    // own point. From (0, 1, 0), snapped to (0, 0, 0), towards (10, 0, 0) with a fraction of 0.4,
    // the stop is (4, 0, 0) and the distance about 4.12.
    const glm::vec3 stop = start + (to - start) * s.io[3];
    hit = NavHit{stop, glm::distance(from, stop), true};
    return true;
}

// ---- carving ---------------------------------------------------------------------------------

namespace {

// Any answer other than 0 or 1, negative ones included, counts as refused.
ObstacleRequest RequestOf(int answer) {
    switch (answer) {
        case 0:
            return ObstacleRequest::Done;
        case 1:
            return ObstacleRequest::Busy;
        default:
            return ObstacleRequest::Refused;
    }
}

}  // namespace

ObstacleRequest DetourSurface::AddBoxObstacle(const glm::vec3& center, const glm::vec3& halfExtents,
                                              float yawRadians, std::uint32_t& ref) {
    Impl& s = *_impl;
    if (s.handle == 0) return ObstacleRequest::Refused;
    s.Put(0, center);
    s.Put(3, halfExtents);
    s.io[6] = yawRadians;
    // A local receives the reference, so the caller's ref changes only when the obstacle was
    // accepted.
    unsigned added = 0;
    const ObstacleRequest result =
        RequestOf(lookabout_nav_add_obstacle(s.handle, 0, s.io.data(), &added));
    if (result == ObstacleRequest::Done) {
        ref = added;
        // Done means that the request was taken, not that the surface has changed: the carve shows
        // once UpdateTiles has worked through it.
        s.busy = true;
    }
    return result;
}

ObstacleRequest DetourSurface::AddCylinderObstacle(const glm::vec3& bottom, float radius,
                                                   float height, std::uint32_t& ref) {
    Impl& s = *_impl;
    if (s.handle == 0) return ObstacleRequest::Refused;
    s.Put(0, bottom);
    s.io[3] = radius;
    s.io[4] = height;
    unsigned added = 0;
    const ObstacleRequest result =
        RequestOf(lookabout_nav_add_obstacle(s.handle, 1, s.io.data(), &added));
    if (result == ObstacleRequest::Done) {
        ref = added;
        s.busy = true;
    }
    return result;
}

ObstacleRequest DetourSurface::RemoveObstacle(std::uint32_t ref) {
    Impl& s = *_impl;
    // With no surface, or a ref of 0, there is nothing to remove. That counts as done, and busy is
    // left alone because no tile has to change.
    if (s.handle == 0 || ref == 0) return ObstacleRequest::Done;
    const ObstacleRequest result = RequestOf(lookabout_nav_remove_obstacle(s.handle, ref));
    if (result == ObstacleRequest::Done) s.busy = true;
    return result;
}

bool DetourSurface::UpdateTiles(int maxTiles) {
    Impl& s = *_impl;
    if (s.handle == 0 || !s.busy) return true;
    // At least one tile is asked for, so a budget of zero or less still makes progress and a
    // caller looping until true is not held up by it.
    const int answer = lookabout_nav_update_tiles(s.handle, std::max(1, maxTiles));
    if (answer < 0 && !s.updateFailureLogged) {
        s.updateFailureLogged = true;
        Log::Warning(
            "a navigation tile could not be rebuilt after a carve ({}); it keeps its previous "
            "shape",
            TakeLastError());
    }
    // Only 0 keeps the surface busy. A failure also clears it, so this returns true and the module
    // is not asked again until another obstacle request is accepted.
    s.busy = answer == 0;
    return !s.busy;
}

bool DetourSurface::TilesUpToDate() const {
    return !_impl->busy;
}

// ---- crowd -----------------------------------------------------------------------------------

int DetourSurface::AddAgent(const glm::vec3& position, const AgentSetup& setup) {
    Impl& s = *_impl;
    if (s.handle == 0) return -1;
    s.Put(0, position);
    s.PutSetup(setup);
    const int index = lookabout_nav_add_agent(s.handle, s.io.data());
    // Fills the mirror at once, so the getters and commands accept the new index before the next
    // UpdateCrowd.
    s.ReadAgent(index);
    return index;
}

void DetourSurface::RemoveAgent(int index) {
    Impl& s = *_impl;
    if (!s.Agent(index)) return;
    lookabout_nav_agent_command(s.handle, index, 0);
    // Refreshes the slot so the getters need not wait for a crowd update to see the removal.
    s.ReadAgent(index);
}

void DetourSurface::SetAgentSetup(int index, const AgentSetup& setup) {
    Impl& s = *_impl;
    if (!s.Agent(index)) return;
    s.PutSetup(setup);
    // Nothing is read back, because the mirror holds no setup values.
    lookabout_nav_set_agent_setup(s.handle, index, s.io.data());
}

bool DetourSurface::RequestMove(int index, const glm::vec3& target) {
    Impl& s = *_impl;
    if (!s.Agent(index)) return false;
    s.Put(0, target);
    // The target need not lie exactly on the surface; these extents bound the search for a point
    // near it.
    s.Put(3, s.SnapHalf());
    const bool asked = lookabout_nav_request_move(s.handle, index, s.io.data()) != 0;
    // Read whether or not the request was accepted, so AgentMoveState reflects the outcome in the
    // same frame.
    s.ReadAgent(index);
    return asked;
}

void DetourSurface::ResetMove(int index) {
    Impl& s = *_impl;
    if (!s.Agent(index)) return;
    lookabout_nav_agent_command(s.handle, index, 1);
    s.ReadAgent(index);
}

void DetourSurface::Halt(int index) {
    Impl& s = *_impl;
    if (!s.Agent(index)) return;
    lookabout_nav_agent_command(s.handle, index, 2);
    // Brings velocity and move state up to date now; without it the getters would report the
    // values from before the halt until the next crowd update.
    s.ReadAgent(index);
}

bool DetourSurface::AgentOnSurface(int index) const {
    const float* agent = _impl->Agent(index);
    return agent && agent[1] != 0.0f;
}

glm::vec3 DetourSurface::AgentPosition(int index) const {
    const float* agent = _impl->Agent(index);
    // An unknown or inactive agent yields the origin, which is also a valid position, so callers
    // must know that the index is live.
    return agent ? glm::vec3(agent[3], agent[4], agent[5]) : glm::vec3(0.0f);
}

glm::vec3 DetourSurface::AgentVelocity(int index) const {
    const float* agent = _impl->Agent(index);
    return agent ? glm::vec3(agent[6], agent[7], agent[8]) : glm::vec3(0.0f);
}

MoveState DetourSurface::AgentMoveState(int index) const {
    const float* agent = _impl->Agent(index);
    if (!agent) return MoveState::None;
    // The state is stored as a float, which holds such small integers exactly, so the cast loses
    // nothing. Unlisted numbers read as None.
    switch (static_cast<int>(agent[2])) {
        case 1:
            return MoveState::Pending;
        case 2:
            return MoveState::Following;
        case 3:
            return MoveState::Failed;
        default:
            return MoveState::None;
    }
}

float DetourSurface::AgentRemainingDistance(int index) const {
    const float* agent = _impl->Agent(index);
    return agent ? agent[9] : 0.0f;
}

bool DetourSurface::AgentHasCompany(int index) const {
    const float* agent = _impl->Agent(index);
    return agent && agent[10] != 0.0f;
}

float DetourSurface::AgentCompanySpan(int index) const {
    const float* agent = _impl->Agent(index);
    // The result is -1 both for an agent that is not there and for one whose company is not full,
    // so test for a negative value before using it as a distance.
    return agent ? agent[11] : -1.0f;
}

int DetourSurface::CrowdCapacity() const {
    return _impl->capacity;
}

float DetourSurface::MaxAgentRadius() const {
    return _impl->maxAgentRadius;
}

void DetourSurface::UpdateCrowd(float deltaTime) {
    Impl& s = *_impl;
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // steps.
    if (s.handle == 0 || !(deltaTime > 0.0f)) return;
    // One call steps the crowd and refreshes the whole mirror, removed and unused slots included,
    // so earlier getter results are out of date after it.
    lookabout_nav_update_crowd(s.handle, deltaTime, s.agents.data(),
                               static_cast<int>(s.agents.size()));
}

}  // namespace engine::detour
