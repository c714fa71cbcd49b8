// Runs the navigation of the game once a frame, after the tweens: keeps carves in step with the
// props, places agents on the surface now shown, moves the crowd and writes where each
// neighbour stands and faces back to its transform. One per run, made current like the other
// services; the navigation components register with the current one when they are enabled.
#pragma once

#include "engine/platform/FrameLoop.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace engine {

class NavigationSurface;
class NavMeshAgent;
class NavMeshObstacle;

class NavigationService : public IFrameService {
public:
    // Tiles rebuilt per frame at most after props appear; the rest follow in later frames.
    int maxTileRebuildsPerFrame = 8;
    // A walking agent looks down its path for corners to cut once in this many frames, each on
    // its own frame, so the crowd's costly look-ahead is spread out.
    int straightenEveryFrames = 4;
    // A walking agent with others near steers round them once in this many frames.
    int avoidEveryFrames = 2;

    NavigationService();
    NavigationService(const NavigationService&) = delete;
    NavigationService& operator=(const NavigationService&) = delete;
    ~NavigationService() override;

    // The service set with SetCurrent, or a process-wide one that no frame loop steps (it
    // answers queries, but its agents stand still; logged when first used).
    static NavigationService& Current();
    static void SetCurrent(NavigationService* service);

    void Step(float deltaTime) override;

    // The built surface whose object is active, enabled last; null when there is none.
    NavigationSurface* ActiveSurface() const;
    // Agents enabled now, and how many of them walk on the active surface.
    std::size_t AgentCount() const { return _agents.size(); }
    std::size_t AgentsOnSurface() const;

private:
    friend class NavigationSurface;
    friend class NavMeshAgent;
    friend class NavMeshObstacle;

    struct PendingRemoval {
        NavigationSurface* surface;
        std::uint32_t ref;
    };

    // ---- surfaces --------------------------------------------------------------------------
    void SurfaceEnabled(NavigationSurface& surface);
    void SurfaceDisabled(NavigationSurface& surface);
    // Everything on the surface lets go of it: before a rebuild and when it is destroyed.
    void ReleaseSurface(NavigationSurface& surface);
    void ForgetSurface(NavigationSurface& surface);
    bool IsUpToDate(const NavigationSurface& surface) const;

    // ---- agents ----------------------------------------------------------------------------
    void AgentEnabled(NavMeshAgent& agent);
    void AgentDisabled(NavMeshAgent& agent);
    // Puts the agent on the active surface at the nearest point within reach of `near`.
    bool PlaceAgent(NavMeshAgent& agent, const glm::vec3& near);
    // On the active surface, placed there now from where it stands if need be.
    bool EnsurePlaced(NavMeshAgent& agent);
    void Detach(NavMeshAgent& agent);
    void PrepareAgent(NavMeshAgent& agent);
    bool OnItsTurn(const NavMeshAgent& agent, int every) const;
    void FinishAgent(NavMeshAgent& agent, float deltaTime);

    // ---- obstacles -------------------------------------------------------------------------
    void ObstacleEnabled(NavMeshObstacle& obstacle);
    void ObstacleDisabled(NavMeshObstacle& obstacle);
    void SyncObstacle(NavMeshObstacle& obstacle);
    void Uncarve(NavMeshObstacle& obstacle);
    void RetryRemovals();

    std::vector<NavigationSurface*> _surfaces;  // every surface not yet destroyed
    std::vector<NavMeshAgent*> _agents;         // enabled agents
    std::vector<NavMeshObstacle*> _obstacles;   // enabled obstacles
    std::vector<PendingRemoval> _removals;      // carves to take back once the cache has room
    NavigationSurface* _lastActive = nullptr;
    std::uint64_t _enableCounter = 0;
    std::uint64_t _frame = 0;
};

}  // namespace engine
