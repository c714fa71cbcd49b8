// The frame step of navigation and the bookkeeping of which surface, agent and obstacle is where.
#include "engine/nav/NavigationService.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavigationSurface.h"
#include "engine/nav/detour/DetourSurface.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Keeps the lists of surfaces, agents and obstacles and moves them through one frame step. The
// surface enabled last, if built and active, is the one in use; agents join its crowd and carving
// obstacles are cut into its tiles. Components hold pointers back to the service and to their
// surface, and every path that removes a surface or the service has to clear them. Step must bring
// the cuts and tiles up to date before it prepares agents, and reads positions back only after the
// crowd has moved.
NavigationService* gCurrent = nullptr;

// Two strollers meeting head-on close this much in about four frames.
constexpr float ThrongLookMargin = 0.15f;

// Below this speed a neighbour keeps facing the way it faced.
constexpr float TurnSpeedThreshold = 0.05f;

// Built on first use, so components enabled with no current service still have one to register
// with.
NavigationService& Fallback() {
    static NavigationService fallback;
    return fallback;
}

void WarnIfFallback(const NavigationService& service, std::string_view what,
                    std::string_view name) {
    // One flag serves surfaces, agents and obstacles alike, so a scene set up without a service
    // logs a single line.
    static bool warned = false;
    if (warned || &service != &Fallback()) return;
    warned = true;
    Log::Warning(
        "{} '{}' was enabled with no navigation service current; it joins one that no "
        "frame loop steps, so nothing on it will move",
        what, name);
}

void FaceVelocity(Transform& transform, const glm::vec3& velocity, float angularSpeed,
                  float deltaTime) {
    if (std::hypot(velocity.x, velocity.z) < TurnSpeedThreshold) return;
    // With x before z, a yaw of 0 looks along +z and 90 along +x.
    const float target = glm::degrees(std::atan2(velocity.x, velocity.z));
    const float current = transform.Yaw();
    // Brings the difference into -180 to 180 so the body turns the short way: from 350 to 10 it is
    // 20, not -340.
    const float turn = std::remainder(target - current, 360.0f);
    const float step = std::max(angularSpeed, 0.0f) * deltaTime;
    // The last step lands on the target instead of swinging past it. At 360 degrees per second and
    // a frame of 0.05 s a step is 18 degrees, so 350 goes to 368 and then to the target.
    const float yaw = std::abs(turn) <= step ? target : current + std::copysign(step, turn);
    transform.SetRotation(glm::angleAxis(glm::radians(yaw), glm::vec3(0.0f, 1.0f, 0.0f)));
}

// In a throng an agent steers round only its nearest few, however many more are in reach: it
// looks no farther than the farthest of them was, plus what a stroll closes in a few frames, so
// the crowd's look for company costs the same however dense the town gets; and it samples its
// way with the next coarser pattern, its choice of way being hemmed in by them anyway.
void FitToThrong(detour::AgentSetup& setup, float companySpan) {
    // A negative span leaves the setup as it was.
    if (companySpan < 0.0f) return;
    // Rounded up to a tenth so that small shifts in the throng give an equal setup, which
    // PrepareAgent need not send: spans of 1.02 and 1.04 both give 1.2.
    const float reach = std::ceil((companySpan + ThrongLookMargin) * 10.0f) / 10.0f;
    // Never less than three radii, which is 1.05 for a radius of 0.35.
    setup.lookRange = std::max(reach, setup.radius * 3.0f);
    setup.avoidanceQuality = std::max(setup.avoidanceQuality - 1, 0);
}

}  // namespace

NavigationService::NavigationService() {
    // Room to start with, not limits; the lists grow past it.
    _surfaces.reserve(8);
    _agents.reserve(128);
    _obstacles.reserve(64);
    _removals.reserve(64);
}

NavigationService::~NavigationService() {
    // Components can outlive the service, and their destructors call it through this pointer
    // unless it is cleared here.
    for (NavMeshAgent* agent : _agents) {
        Detach(*agent);
        agent->_service = nullptr;
    }
    for (NavMeshObstacle* obstacle : _obstacles) {
        obstacle->_service = nullptr;
        obstacle->_surface = nullptr;
        obstacle->_ref = 0;
    }
    for (NavigationSurface* surface : _surfaces) surface->_service = nullptr;
    if (gCurrent == this) gCurrent = nullptr;
}

NavigationService& NavigationService::Current() {
    return gCurrent != nullptr ? *gCurrent : Fallback();
}

void NavigationService::SetCurrent(NavigationService* service) {
    // Components already registered stay with the service they joined; null brings back the
    // fallback.
    gCurrent = service;
}

NavigationSurface* NavigationService::ActiveSurface() const {
    NavigationSurface* best = nullptr;
    for (NavigationSurface* surface : _surfaces) {
        // Order 0 marks a disabled surface. A disabled one stays in the list, so it has to be
        // passed over here.
        if (surface->_enabledOrder == 0 || !surface->IsBuilt() || !surface->IsActiveAndEnabled())
            continue;
        // Of two usable surfaces with orders 3 and 5, the one with 5 wins; when it is disabled,
        // the other takes over again.
        if (!best || surface->_enabledOrder > best->_enabledOrder) best = surface;
    }
    return best;
}

std::size_t NavigationService::AgentsOnSurface() const {
    const NavigationSurface* active = ActiveSurface();
    return static_cast<std::size_t>(std::count_if(_agents.begin(), _agents.end(), [&](auto* a) {
        return a->InCrowd() && a->_surface == active;
    }));
}

// ---- the frame -------------------------------------------------------------------------------

void NavigationService::Step(float deltaTime) {
    // Looked up once and compared with the last frame's, as a surface may change through enabling,
    // building or its object's activity.
    NavigationSurface* active = ActiveSurface();
    if (active != _lastActive) {
        // Another town is shown: whoever walked on the old one is placed on the new one below.
        for (NavMeshAgent* agent : _agents)
            if (agent->_surface != active) Detach(*agent);
        _lastActive = active;
    }
    // Old cuts are taken out before new ones are asked for, so that their room can be used again.
    RetryRemovals();
    // Runs even without an active surface, so cuts left on a surface no longer shown are taken
    // back.
    for (NavMeshObstacle* obstacle : _obstacles) SyncObstacle(*obstacle);
    if (!active) return;
    detour::DetourSurface& backend = active->Backend();
    // Done before the agents are prepared, so their check for ground underfoot sees the tiles
    // rebuilt this frame.
    backend.UpdateTiles(maxTileRebuildsPerFrame);
    // Drives the turns in OnItsTurn; it stands still while no surface is active.
    ++_frame;
    for (NavMeshAgent* agent : _agents) PrepareAgent(*agent);
    backend.UpdateCrowd(deltaTime);
    for (NavMeshAgent* agent : _agents) FinishAgent(*agent, deltaTime);
}

// ---- surfaces --------------------------------------------------------------------------------

void NavigationService::SurfaceEnabled(NavigationSurface& surface) {
    WarnIfFallback(*this, "navigation surface", surface.GetGameObject().Name());
    // A surface stays listed while disabled, so enabling it again must not add it twice.
    if (std::find(_surfaces.begin(), _surfaces.end(), &surface) == _surfaces.end())
        _surfaces.push_back(&surface);
    // A new number at each enabling makes a surface shown again the newest.
    surface._enabledOrder = ++_enableCounter;
}

void NavigationService::SurfaceDisabled(NavigationSurface& surface) {
    // Its agents leave at once, while its cuts stay until the next SyncObstacle finds another
    // target.
    surface._enabledOrder = 0;
    for (NavMeshAgent* agent : _agents)
        if (agent->_surface == &surface) Detach(*agent);
}

void NavigationService::ReleaseSurface(NavigationSurface& surface) {
    // For a surface whose crowd and tiles are going away while it stays registered. Agents are
    // detached while the backend can still be asked to remove them.
    for (NavMeshAgent* agent : _agents)
        if (agent->_surface == &surface) Detach(*agent);
    for (NavMeshObstacle* obstacle : _obstacles) {
        if (obstacle->_surface != &surface) continue;
        // Only the reference is dropped, with no removal asked for. With _ref at 0, SyncObstacle
        // cuts the obstacle again when it next runs.
        obstacle->_surface = nullptr;
        obstacle->_ref = 0;
    }
    // A removal left here would make RetryRemovals use a surface that no longer has that cut.
    std::erase_if(_removals, [&](const PendingRemoval& r) { return r.surface == &surface; });
}

void NavigationService::ForgetSurface(NavigationSurface& surface) {
    ReleaseSurface(surface);
    std::erase(_surfaces, &surface);
    // Otherwise a new surface at the same address would pass for the old one and Step would miss
    // the change.
    if (_lastActive == &surface) _lastActive = nullptr;
}

bool NavigationService::IsUpToDate(const NavigationSurface& surface) const {
    // Covers requests to the backend only; a cut already accepted may still be waiting for its
    // tiles.
    for (const PendingRemoval& removal : _removals)
        if (removal.surface == &surface) return false;
    // New cuts go only to the active surface, so another one is owed nothing more.
    if (ActiveSurface() != &surface) return true;
    // Refused obstacles are left out, or a full surface would never count as up to date.
    for (const NavMeshObstacle* obstacle : _obstacles)
        if (obstacle->Carving() && !obstacle->IsCarved() && !obstacle->_refused) return false;
    return true;
}

// ---- agents ----------------------------------------------------------------------------------

void NavigationService::AgentEnabled(NavMeshAgent& agent) {
    WarnIfFallback(*this, "navigation agent", agent.GetGameObject().Name());
    if (std::find(_agents.begin(), _agents.end(), &agent) == _agents.end())
        _agents.push_back(&agent);
    // Each enabling may log a failed placing once more.
    agent._placeWarned = false;
}

void NavigationService::AgentDisabled(NavMeshAgent& agent) {
    Detach(agent);
    std::erase(_agents, &agent);
}

void NavigationService::Detach(NavMeshAgent& agent) {
    // The path flag and destination are left alone, so PlaceAgent can resume the walk on the next
    // surface.
    if (agent.InCrowd()) agent._surface->Backend().RemoveAgent(agent._crowdIndex);
    agent._surface = nullptr;
    agent._crowdIndex = -1;
}

bool NavigationService::PlaceAgent(NavMeshAgent& agent, const glm::vec3& near) {
    NavigationSurface* surface = ActiveSurface();
    glm::vec3 point;
    // Searched before anything is changed: with no ground in reach the agent keeps its present
    // place.
    if (!surface || !surface->NearestWithin(near, NavMeshAgent::PlaceReachAcross,
                                            NavMeshAgent::PlaceReachUpDown, point))
        return false;
    detour::DetourSurface& backend = surface->Backend();
    // Leaving first frees its own slot, so an agent of a full crowd can be moved within it. From
    // here on a failure leaves it in no crowd.
    Detach(agent);
    const detour::AgentSetup setup = agent.Setup(backend.MaxAgentRadius());
    const int index = backend.AddAgent(point, setup);
    if (index < 0) {
        if (!agent._placeWarned)
            Log::Warning("navigation surface '{}' has room for {} agents; '{}' stays off it",
                         surface->GetGameObject().Name(), backend.CrowdCapacity(),
                         agent.GetGameObject().Name());
        agent._placeWarned = true;
        return false;
    }
    agent._surface = surface;
    agent._crowdIndex = index;
    // Remembered so that PrepareAgent sends only what differs later.
    agent._applied = setup;
    agent.GetTransform().SetPosition(point);
    agent._written = point;
    // A path kept through a change of surface is asked for again from the new place, and dropped
    // if the backend declines.
    if (agent._hasPath && !backend.RequestMove(index, agent._destination)) agent._hasPath = false;
    return true;
}

bool NavigationService::EnsurePlaced(NavMeshAgent& agent) {
    const NavigationSurface* active = ActiveSurface();
    if (!active) return false;
    // Being in a crowd is not enough, since it may be that of the surface shown before.
    if (agent.InCrowd() && agent._surface == active) return true;
    return PlaceAgent(agent, agent.GetTransform().Position());
}

// Agents take turns at costly looks, each on its own frame of every `every`.
bool NavigationService::OnItsTurn(const NavMeshAgent& agent, int every) const {
    // At least 1, so a setting of 0 means every frame and never divides by zero.
    const auto period = static_cast<std::uint64_t>(std::max(every, 1));
    // The index spreads the work: with every at 2, frame 10 serves indices 0, 2 and 4, and frame
    // 11 serves 1 and 3.
    return (_frame + static_cast<std::uint64_t>(agent._crowdIndex)) % period == 0;
}

void NavigationService::PrepareAgent(NavMeshAgent& agent) {
    // Tried every frame until it works. PlaceAgent sets the same flag when the crowd is full, so
    // that case does not log this second message.
    if (!agent.InCrowd() && !PlaceAgent(agent, agent.GetTransform().Position())) {
        if (!agent._placeWarned) {
            const glm::vec3 at = agent.GetTransform().Position();
            Log::Warning(
                "agent '{}' at ({:.2f}, {:.2f}, {:.2f}) is not near the walkable surface; "
                "it waits for a warp",
                agent.GetGameObject().Name(), at.x, at.y, at.z);
            agent._placeWarned = true;
        }
        return;
    }
    detour::DetourSurface& backend = agent._surface->Backend();
    if (!backend.AgentOnSurface(agent._crowdIndex)) {
        // A carve took the ground from under it: onto the nearest ground left, if any is near.
        if (!PlaceAgent(agent, backend.AgentPosition(agent._crowdIndex))) {
            // Out of the crowd, it is tried again next frame from its transform's position.
            Detach(agent);
            return;
        }
    }
    // Built anew each frame, so changes to the public fields take hold at the next step without a
    // setter.
    detour::AgentSetup setup = agent.Setup(backend.MaxAgentRadius());
    // Standing still, an agent has no way to steer: the others walk round it, and the crowd
    // still pushes apart anyone who comes too close. Walking alone it has nobody to steer round;
    // in company it steers on every other frame and heads straight on between, when the speed
    // it may gain in one frame leaves the last frame's swerve mostly in place.
    const bool walking = agent._hasPath && setup.maxSpeed > 0.0f;
    setup.avoids =
        walking && backend.AgentHasCompany(agent._crowdIndex) && OnItsTurn(agent, avoidEveryFrames);
    setup.straightens = walking && OnItsTurn(agent, straightenEveryFrames);
    // Has to come before the comparison, as it changes the look range and quality.
    FitToThrong(setup, backend.AgentCompanySpan(agent._crowdIndex));
    if (setup == agent._applied) return;
    backend.SetAgentSetup(agent._crowdIndex, setup);
    // Asked for only when the top speed falls to 0, not on each frame the agent stays stopped.
    if (setup.maxSpeed == 0.0f && agent._applied.maxSpeed > 0.0f) backend.Halt(agent._crowdIndex);
    agent._applied = setup;
}

void NavigationService::FinishAgent(NavMeshAgent& agent, float deltaTime) {
    // PrepareAgent may have failed to place it this frame.
    if (!agent.InCrowd()) return;
    detour::DetourSurface& backend = agent._surface->Backend();
    const int index = agent._crowdIndex;
    const glm::vec3 position = backend.AgentPosition(index);
    // Written only when it changed, so a neighbour standing still can be posed by others.
    if (position != agent._written) {
        agent.GetTransform().SetPosition(position);
        agent._written = position;
    }
    FaceVelocity(agent.GetTransform(), backend.AgentVelocity(index), agent.angularSpeed, deltaTime);
    if (!agent._hasPath) return;
    switch (backend.AgentMoveState(index)) {
        case detour::MoveState::Following:
            // The slack keeps a stoppingDistance of 0 reachable: it counts as 0.05, while 0.1
            // stays 0.1.
            if (backend.AgentRemainingDistance(index) <=
                std::max(agent.stoppingDistance, NavMeshAgent::ArrivalSlack)) {
                backend.ResetMove(index);
                backend.Halt(index);
                agent._hasPath = false;
                agent._arrived = true;
            }
            break;
        case detour::MoveState::Pending:
            break;
        case detour::MoveState::Failed:
        case detour::MoveState::None:
            // The path ends without _arrived, which lets callers tell giving up from getting
            // there.
            agent._hasPath = false;
            break;
    }
}

// ---- obstacles -------------------------------------------------------------------------------

void NavigationService::ObstacleEnabled(NavMeshObstacle& obstacle) {
    WarnIfFallback(*this, "navigation obstacle", obstacle.GetGameObject().Name());
    if (std::find(_obstacles.begin(), _obstacles.end(), &obstacle) == _obstacles.end())
        _obstacles.push_back(&obstacle);
    // Cuts at once if it can; Step calls the same method each frame, so a surface shown later is
    // served too.
    SyncObstacle(obstacle);
}

void NavigationService::ObstacleDisabled(NavMeshObstacle& obstacle) {
    // Comes before the obstacle is forgotten, while its reference is still known.
    Uncarve(obstacle);
    std::erase(_obstacles, &obstacle);
}

void NavigationService::Uncarve(NavMeshObstacle& obstacle) {
    if (obstacle._ref != 0 && obstacle._surface) {
        const detour::ObstacleRequest result =
            obstacle._surface->Backend().RemoveObstacle(obstacle._ref);
        if (result == detour::ObstacleRequest::Busy)
            _removals.push_back({obstacle._surface, obstacle._ref});
    }
    obstacle._ref = 0;
    obstacle._surface = nullptr;
}

void NavigationService::SyncObstacle(NavMeshObstacle& obstacle) {
    // Not carving and no active surface both give null, so one path below takes the cut back.
    NavigationSurface* target = obstacle.Carving() ? ActiveSurface() : nullptr;
    NavMeshObstacle::Footprint footprint;
    const bool usable = target && obstacle.WorldFootprint(footprint);
    // Compared with the footprint of the last cut, not the last frame, so slow drift adds up until
    // it passes the tolerance.
    if (obstacle._ref != 0 &&
        (obstacle._surface != target || !usable || !footprint.SameAs(obstacle._carved)))
        Uncarve(obstacle);
    // An obstacle that moved has just lost its reference and goes on to be cut at its new place in
    // the same call.
    if (obstacle._ref != 0 || !usable) return;

    // Widened by the agents' radius, as the ground's own edges are; reaching a step below the
    // prop's base so that it cuts the ground it stands on.
    const NavBuildSettings& s = target->Backend().Settings();
    // A prop centred at height 1 with half height 1 and a climb of 0.4 is cut from -0.4 to 2.
    const float bottom = footprint.center.y - footprint.halfExtents.y - s.agentMaxClimb;
    const float top = footprint.center.y + footprint.halfExtents.y;
    std::uint32_t ref = 0;
    detour::ObstacleRequest result;
    if (footprint.shape == NavObstacleShape::Box) {
        // The centre is taken anew because only the bottom was lowered: from -0.4 to 2 it is 0.8,
        // with a half height of 1.2.
        const glm::vec3 center(footprint.center.x, (bottom + top) * 0.5f, footprint.center.z);
        const glm::vec3 half(footprint.halfExtents.x + s.agentRadius, (top - bottom) * 0.5f,
                             footprint.halfExtents.z + s.agentRadius);
        result = target->Backend().AddBoxObstacle(center, half, footprint.yawRadians, ref);
    } else {
        const glm::vec3 base(footprint.center.x, bottom, footprint.center.z);
        result = target->Backend().AddCylinderObstacle(
            base, footprint.halfExtents.x + s.agentRadius, top - bottom, ref);
    }
    // Any other answer leaves _ref at 0, so the next step asks again; for a refused obstacle only
    // the log line is held back.
    if (result == detour::ObstacleRequest::Done) {
        obstacle._ref = ref;
        obstacle._surface = target;
        obstacle._carved = footprint;
        // Cleared on success, so a later refusal is logged again.
        obstacle._refused = false;
    } else if (result == detour::ObstacleRequest::Refused && !obstacle._refused) {
        obstacle._refused = true;
        Log::Warning(
            "navigation surface '{}' holds no more than {} carving obstacles; '{}' does "
            "not carve",
            target->GetGameObject().Name(), s.maxObstacles, obstacle.GetGameObject().Name());
    }
}

void NavigationService::RetryRemovals() {
    // Packs the entries still busy to the front, in order: of A busy, B done and C busy, A and C
    // remain. The write index never passes the one being read.
    std::size_t kept = 0;
    for (const PendingRemoval& removal : _removals)
        if (removal.surface->Backend().RemoveObstacle(removal.ref) == detour::ObstacleRequest::Busy)
            _removals[kept++] = removal;
    _removals.resize(kept);
}

}  // namespace engine
