// The Detour objects behind one walkable surface and the few calls the components need of them.
#include "engine/nav/detour/DetourSurface.h"

#include "engine/core/Log.h"
#include "engine/nav/detour/DetourTileBuilder.h"
#include "engine/nav/detour/DetourTileCacheParts.h"
#include "engine/time/Random.h"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace engine::detour {

// Turns a town's triangles into tiles, a navigation mesh and a crowd, then answers point, ray,
// obstacle and agent calls on them. Build runs the stages in order: compressed layers go into the
// tile cache, mesh tiles are built from that cache, and the crowd is set up last on the finished
// mesh. Obstacle calls only queue a change and mark the surface busy; UpdateTiles later applies it
// to the mesh a few tiles at a time. Agents are plain slot indices that are looked up again on
// each call, and they move when UpdateCrowd runs.
static_assert(std::is_same_v<dtPolyRef, std::uint32_t> &&
                  std::is_same_v<dtObstacleRef, std::uint32_t>,
              "the surface hands out 32-bit references");
// The point calls rely on this too: passing &point.x lets the library read y and z right behind
// it.
static_assert(sizeof(glm::vec3) == 3 * sizeof(float), "vertices go to Recast as packed floats");
// AgentCompanySpan reads neis[MaxCompany - 1], which is the last slot of the crowd's neighbour
// array only while the two counts agree.
static_assert(DetourSurface::MaxCompany == DT_CROWDAGENT_MAX_NEIGHBOURS,
              "an agent's company is as many as the crowd keeps near it");

namespace {

// Tiles hold one layer of flat ground, a few where a town has a bridge or a terrace.
constexpr int LayersPerTile = 4;
// Search nodes for the surface's own query; the crowd makes a separate query for its path finding.
constexpr int QueryNodes = 2048;

// The library draws in [0, 1); engine::Random gives [0, 1], so the top is nudged down.
float DrawUnit() {
    // The constant is the largest float below 1, so only a draw of exactly 1 is changed.
    return std::min(Random::Value(), 0.99999994f);
}

// Smallest power of two not below v: 36 gives 64, 64 stays 64, and anything up to 1 gives 1. v
// must not exceed 2^30, the largest power of two an int holds.
int NextPow2(int v) {
    int p = 1;
    while (p < v) p <<= 1;
    return p;
}

// Rounds down: 64 gives 6, 100 also gives 6, and anything below 2 gives 0. Fed from NextPow2 it is
// exact, so the pair yields the bits needed to number v things.
int Log2(int v) {
    int bits = 0;
    while ((1 << (bits + 1)) <= v) ++bits;
    return bits;
}

glm::vec3 ToVec(const float* v) {
    return {v[0], v[1], v[2]};
}

// Translates the whole setup each time, so adding an agent and changing one later follow the same
// rules.
dtCrowdAgentParams ToParams(const AgentSetup& setup) {
    dtCrowdAgentParams p{};
    p.radius = setup.radius;
    p.height = setup.height;
    p.maxAcceleration = setup.maxAcceleration;
    p.maxSpeed = setup.maxSpeed;
    // Others this near are steered round: two strollers meeting head-on close this gap in
    // under a second, time enough to swerve, and in a dense crowd the grid then hands back a
    // handful of candidates for the six nearest rather than dozens.
    const float widest = setup.radius * 5.0f;
    // A look range can only narrow the reach: with radius 0.35 the widest is 1.75, so 1.0 is kept,
    // 3.0 becomes 1.75, and 0 or less means 1.75.
    p.collisionQueryRange = setup.lookRange > 0.0f ? std::min(setup.lookRange, widest) : widest;
    p.pathOptimizationRange = setup.radius * 30.0f;
    p.separationWeight =
        0.0f;  // pushing apart from afar makes two neighbours meeting head-on stall
    // DT_CROWD_SEPARATION is left out, so the crowd does not apply the separation weight at all;
    // raising the weight has no effect without that flag.
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_TOPO;
    if (setup.avoids) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    if (setup.straightens) p.updateFlags |= DT_CROWD_OPTIMIZE_VIS;
    // Only slots 0 to 3 are filled by SetAvoidanceLevels, so a quality outside that range is
    // pulled to the nearest of them.
    p.obstacleAvoidanceType = static_cast<unsigned char>(std::clamp(setup.avoidanceQuality, 0, 3));
    // Picks the crowd's own filter 0, which is a different object from Impl::filter. A change to
    // the costs or flags of one must be made to the other, or queries and paths will disagree.
    p.queryFilterType = 0;
    p.userData = nullptr;
    return p;
}

// Four sampling patterns from coarse to fine; an agent picks one by its avoidance quality.
void SetAvoidanceLevels(dtCrowd& crowd) {
    struct Level {
        unsigned char divs, rings, depth;
    };
    constexpr Level levels[] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
    dtObstacleAvoidanceParams params;
    // Starts from the library's defaults so that the fields not set below keep working values. The
    // copy is taken before the loop overwrites slot 0.
    std::memcpy(&params, crowd.getObstacleAvoidanceParams(0), sizeof(params));
    for (int i = 0; i < 4; ++i) {
        params.velBias = 0.5f;
        params.adaptiveDivs = levels[i].divs;
        params.adaptiveRings = levels[i].rings;
        params.adaptiveDepth = levels[i].depth;
        crowd.setObstacleAvoidanceParams(i, &params);
    }
}

}  // namespace

// Owns the library objects together with the helpers they point to. The tile cache keeps pointers
// to scratch, compressor and meshProcess, so these must outlive it; they do, because the
// destructor body calls Release before any member is destroyed.
struct DetourSurface::Impl {
    NavBuildSettings settings;
    ScratchAllocator scratch;
    CopyCompressor compressor;
    WalkableMeshProcess meshProcess;
    dtQueryFilter filter;
    dtNavMesh* navMesh = nullptr;
    dtTileCache* tileCache = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtCrowd* crowd = nullptr;
    // Release leaves this and the settings alone, so both keep their last values after a failed
    // build.
    float maxAgentRadius = 0.0f;
    bool busy = false;  // obstacle requests or tile rebuilds not yet done
    // Not cleared by Release, so the warning appears once in the life of this object, however
    // often it is rebuilt.
    bool updateFailureLogged = false;

    ~Impl() { Release(); }

    // Frees the users before what they use: the crowd and the query both hold the mesh. The free
    // calls accept null, and the pointers are cleared afterwards, so this works on a half-built
    // surface and can be repeated.
    void Release() {
        dtFreeCrowd(crowd);
        dtFreeNavMeshQuery(query);
        dtFreeTileCache(tileCache);
        dtFreeNavMesh(navMesh);
        crowd = nullptr;
        query = nullptr;
        tileCache = nullptr;
        navMesh = nullptr;
        busy = false;
    }

    // Gives null for no crowd, an index out of range or an empty slot, which lets callers pass -1
    // or a removed index. A slot that has been reused answers for its new agent, so an index must
    // be forgotten once it is removed.
    const dtCrowdAgent* Agent(int index) const {
        if (!crowd || index < 0 || index >= crowd->getAgentCount()) return nullptr;
        const dtCrowdAgent* agent = crowd->getAgent(index);
        return agent && agent->active ? agent : nullptr;
    }

    // Success means queued rather than carved, so busy is raised here to make UpdateTiles do the
    // work. A full request queue is the one failure worth retrying.
    ObstacleRequest Classify(dtStatus status) {
        if (dtStatusSucceed(status)) {
            busy = true;
            return ObstacleRequest::Done;
        }
        return dtStatusDetail(status, DT_BUFFER_TOO_SMALL) ? ObstacleRequest::Busy
                                                           : ObstacleRequest::Refused;
    }

    bool BuildTiles(std::span<const glm::vec3> vertices, std::span<const int> indices,
                    std::string_view owner);

    // Needs a mesh, so Build asks only after BuildTiles has succeeded. Unused tile slots have no
    // header and are skipped.
    bool HasPolygons() const {
        const dtNavMesh& mesh = *navMesh;
        for (int i = 0; i < mesh.getMaxTiles(); ++i) {
            const dtMeshTile* tile = mesh.getTile(i);
            if (tile && tile->header && tile->header->polyCount > 0) return true;
        }
        return false;
    }
};

DetourSurface::DetourSurface() : _impl(std::make_unique<Impl>()) {}

// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
DetourSurface::~DetourSurface() = default;

// The crowd is the last object created and a failed build releases everything, so a crowd implies
// the mesh, cache and query as well.
bool DetourSurface::IsBuilt() const {
    return _impl->crowd != nullptr;
}

const NavBuildSettings& DetourSurface::Settings() const {
    return _impl->settings;
}

// On any failure the surface is left unbuilt, with the earlier one already gone. Agent indices and
// obstacle references from before the call mean nothing afterwards.
bool DetourSurface::Build(std::span<const glm::vec3> vertices, std::span<const int> indices,
                          const NavBuildSettings& settings, std::string_view owner) {
    Impl& s = *_impl;
    s.Release();
    // Stored before the tiles are built because BuildTiles reads its sizes from here, not from a
    // parameter.
    s.settings = settings;
    if (vertices.empty() || indices.size() < 3) return false;
    // Tiles can build without error and still hold nothing to walk on, for example when all the
    // ground is too steep; that counts as a failure too.
    if (!s.BuildTiles(vertices, indices, owner) || !s.HasPolygons()) {
        s.Release();
        return false;
    }
    s.crowd = dtAllocCrowd();
    // The crowd sizes its neighbour grid and its placement search from this. An agent radius of
    // 0.4 gives 0.6, while 0.2 would give 0.3 and is raised to 0.5.
    s.maxAgentRadius = std::max(settings.agentRadius * 1.5f, 0.5f);
    if (!s.crowd || !s.crowd->init(settings.maxAgents, s.maxAgentRadius, s.navMesh)) {
        Log::Error("navigation surface '{}': the crowd of {} agents could not be set up", owner,
                   settings.maxAgents);
        s.Release();
        return false;
    }
    // Must follow init, which creates the default avoidance settings that this copies.
    SetAvoidanceLevels(*s.crowd);
    return true;
}

// Expects at least one vertex and settings already stored. A false return can leave some objects
// allocated; Build releases them.
bool DetourSurface::Impl::BuildTiles(std::span<const glm::vec3> vertices,
                                     std::span<const int> indices, std::string_view owner) {
    glm::vec3 bmin;
    glm::vec3 bmax;
    rcCalcBounds(&vertices.front().x, static_cast<int>(vertices.size()), &bmin.x, &bmax.x);
    // Room above the highest ground for a neighbour to stand, and a cell below the lowest.
    bmin.y -= settings.cellHeight;
    bmax.y += settings.agentHeight;
    int gridW = 0;
    int gridH = 0;
    rcCalcGridSize(&bmin.x, &bmax.x, settings.cellSize, &gridW, &gridH);
    const int tileSize = settings.tileSize;
    // Rounds up so a partly filled last tile is kept: 100 cells in tiles of 48 give (100 + 47) /
    // 48 = 3. The floor of 1 covers ground with no extent along an axis.
    const int tilesW = std::max(1, (gridW + tileSize - 1) / tileSize);
    const int tilesH = std::max(1, (gridH + tileSize - 1) / tileSize);

    dtTileCacheParams cacheParams{};
    // The mesh below gets the same origin and tile size, so that tile (tx, ty) means the same
    // square in both.
    std::memcpy(cacheParams.orig, &bmin.x, sizeof(cacheParams.orig));
    cacheParams.cs = settings.cellSize;
    cacheParams.ch = settings.cellHeight;
    cacheParams.width = tileSize;
    cacheParams.height = tileSize;
    cacheParams.walkableHeight = settings.agentHeight;
    cacheParams.walkableRadius = settings.agentRadius;
    cacheParams.walkableClimb = settings.agentMaxClimb;
    cacheParams.maxSimplificationError = settings.maxEdgeError;
    cacheParams.maxTiles = tilesW * tilesH * LayersPerTile;
    cacheParams.maxObstacles = settings.maxObstacles;
    tileCache = dtAllocTileCache();
    if (!tileCache ||
        dtStatusFailed(tileCache->init(&cacheParams, &scratch, &compressor, &meshProcess))) {
        Log::Error("navigation surface '{}': the tile cache could not be set up", owner);
        return false;
    }

    // A 32-bit reference is shared between salt, tile and polygon; 22 bits go to the last two,
    // leaving the 10 salt bits Detour requires. With 3 x 3 tiles, 36 layers round up to 64, so 6
    // bits for tiles and 16 for 65536 polygons each. At the cap of 14 bits, 16384 tiles remain
    // with 256 polygons each.
    const int tileBits = std::min(Log2(NextPow2(tilesW * tilesH * LayersPerTile)), 14);
    dtNavMeshParams meshParams{};
    std::memcpy(meshParams.orig, &bmin.x, sizeof(meshParams.orig));
    meshParams.tileWidth = static_cast<float>(tileSize) * settings.cellSize;
    meshParams.tileHeight = static_cast<float>(tileSize) * settings.cellSize;
    meshParams.maxTiles = 1 << tileBits;
    meshParams.maxPolys = 1 << (22 - tileBits);
    navMesh = dtAllocNavMesh();
    query = dtAllocNavMeshQuery();
    // The checks run left to right, so the query is initialised only on a mesh that is itself
    // ready.
    if (!navMesh || dtStatusFailed(navMesh->init(&meshParams)) || !query ||
        dtStatusFailed(query->init(navMesh, QueryNodes))) {
        Log::Error("navigation surface '{}': the mesh of {}x{} tiles could not be set up", owner,
                   tilesW, tilesH);
        return false;
    }

    RecastLog log(owner);
    TileLayerBuilder builder(vertices, indices, settings, bmin, bmax);
    // First pass: only fills the cache with layers. These stay there, so a later carve can rebuild
    // a tile without the original triangles.
    for (int ty = 0; ty < tilesH; ++ty) {
        for (int tx = 0; tx < tilesW; ++tx) {
            if (!builder.AddTile(tx, ty, *tileCache, compressor, log)) {
                Log::Error("navigation surface '{}': tile ({}, {}) could not be rasterised", owner,
                           tx, ty);
                return false;
            }
        }
    }
    // Second pass: makes mesh tiles from the cached layers. A square with no layers adds nothing
    // and still succeeds.
    for (int ty = 0; ty < tilesH; ++ty)
        for (int tx = 0; tx < tilesW; ++tx)
            if (dtStatusFailed(tileCache->buildNavMeshTilesAt(tx, ty, navMesh))) {
                Log::Error("navigation surface '{}': tile ({}, {}) could not be built", owner, tx,
                           ty);
                return false;
            }
    return true;
}

// ---- queries ---------------------------------------------------------------------------------

bool DetourSurface::Nearest(const glm::vec3& point, const glm::vec3& halfExtents,
                            glm::vec3& out) const {
    const Impl& s = *_impl;
    if (!s.query) return false;
    dtPolyRef ref = 0;
    float nearest[3];
    const dtStatus status =
        s.query->findNearestPoly(&point.x, &halfExtents.x, &s.filter, &ref, nearest);
    // Finding nothing is still a success, with a null polygon.
    if (dtStatusFailed(status) || ref == 0) return false;
    // Written only on success; a caller's value survives a false return.
    out = ToVec(nearest);
    return true;
}

// Detour picks a tile first, then a polygon in it by area, so a nearly empty tile is drawn as
// often as a full one and points are not spread evenly over the ground.
bool DetourSurface::RandomPoint(glm::vec3& out) const {
    const Impl& s = *_impl;
    if (!s.query) return false;
    dtPolyRef ref = 0;
    float point[3];
    if (dtStatusFailed(s.query->findRandomPoint(&s.filter, DrawUnit, &ref, point)) || ref == 0)
        return false;
    out = ToVec(point);
    return true;
}

bool DetourSurface::Raycast(const glm::vec3& from, const glm::vec3& to, NavHit& hit) const {
    const Impl& s = *_impl;
    // The answer for the early exits: blocked at the start, having travelled nothing.
    hit = NavHit{from, 0.0f, true};
    if (!s.query) return true;
    const float half[3] = {s.settings.cellSize * 2.0f, s.settings.agentHeight,
                           s.settings.cellSize * 2.0f};
    dtPolyRef startRef = 0;
    float start[3];
    if (dtStatusFailed(s.query->findNearestPoly(&from.x, half, &s.filter, &startRef, start)) ||
        startRef == 0)
        return true;  // a ray that starts off the surface is stopped where it starts
    // Starts with t at 0, so a failed cast reads as blocked at once. No polygon list is wanted,
    // hence the null path and zero size.
    dtRaycastHit ray{};
    s.query->raycast(startRef, start, &to.x, &s.filter, 0, &ray, 0);
    // FLT_MAX is Detour's sign that the ray reached its end without meeting an edge. The end is
    // returned as given, without being dropped onto the surface.
    if (ray.t == FLT_MAX) {
        hit = NavHit{to, glm::distance(from, to), false};
        return false;
    }
    // t is a fraction of the way from the snapped start, not from the caller's point: start x 0,
    // target x 10 and t 0.4 stop at x 4. Height is interpolated on the straight line, so it may
    // differ from the ground there.
    const glm::vec3 stop = ToVec(start) + (to - ToVec(start)) * ray.t;
    hit = NavHit{stop, glm::distance(from, stop), true};
    return true;
}

// ---- carving ---------------------------------------------------------------------------------

ObstacleRequest DetourSurface::AddBoxObstacle(const glm::vec3& center, const glm::vec3& halfExtents,
                                              float yawRadians, std::uint32_t& ref) {
    Impl& s = *_impl;
    if (!s.tileCache) return ObstacleRequest::Refused;
    dtObstacleRef added = 0;
    const ObstacleRequest result =
        s.Classify(s.tileCache->addBoxObstacle(&center.x, &halfExtents.x, yawRadians, &added));
    // The reference is handed out only for a queued request, so after Busy the caller's value is
    // unchanged and the call can be repeated.
    if (result == ObstacleRequest::Done) ref = added;
    return result;
}

ObstacleRequest DetourSurface::AddCylinderObstacle(const glm::vec3& bottom, float radius,
                                                   float height, std::uint32_t& ref) {
    Impl& s = *_impl;
    if (!s.tileCache) return ObstacleRequest::Refused;
    dtObstacleRef added = 0;
    const ObstacleRequest result =
        s.Classify(s.tileCache->addObstacle(&bottom.x, radius, height, &added));
    if (result == ObstacleRequest::Done) ref = added;
    return result;
}

ObstacleRequest DetourSurface::RemoveObstacle(std::uint32_t ref) {
    Impl& s = *_impl;
    // Without a cache the obstacles went with it, and 0 stands for no obstacle, so both count as
    // already removed.
    if (!s.tileCache || ref == 0) return ObstacleRequest::Done;
    const ObstacleRequest result = s.Classify(s.tileCache->removeObstacle(ref));
    // A reference the cache no longer knows has nothing left to take away.
    return result == ObstacleRequest::Refused ? ObstacleRequest::Done : result;
}

// Spreads carving over several calls. Until it returns true, queries and agents may still see the
// old shape in places.
bool DetourSurface::UpdateTiles(int maxTiles) {
    Impl& s = *_impl;
    if (!s.tileCache || !s.busy) return true;
    // Each call takes in the queued requests when no rebuild is pending, then rebuilds one tile.
    bool upToDate = false;
    // Runs at least once even for a maxTiles of 0 or less, so pending work always advances, and
    // stops early when nothing is left.
    for (int i = 0; i < std::max(1, maxTiles) && !upToDate; ++i) {
        const dtStatus status = s.tileCache->update(0.0f, s.navMesh, &upToDate);
        if (dtStatusFailed(status) && !s.updateFailureLogged) {
            s.updateFailureLogged = true;
            Log::Warning(
                "a navigation tile could not be rebuilt after a carve (status {:#x}); "
                "it keeps its previous shape",
                status);
        }
    }
    s.busy = !upToDate;
    return upToDate;
}

bool DetourSurface::TilesUpToDate() const {
    return !_impl->busy;
}

// ---- crowd -----------------------------------------------------------------------------------

int DetourSurface::AddAgent(const glm::vec3& position, const AgentSetup& setup) {
    Impl& s = *_impl;
    if (!s.crowd) return -1;
    const dtCrowdAgentParams params = ToParams(setup);
    const int index = s.crowd->addAgent(&position.x, &params);
    // The crowd accepts a point with no polygon near it and marks the agent invalid instead of
    // refusing. Such an agent would hold a slot without ever walking, so it is given back.
    if (index >= 0 && !AgentOnSurface(index)) {
        s.crowd->removeAgent(index);
        return -1;
    }
    return index;
}

void DetourSurface::RemoveAgent(int index) {
    if (_impl->Agent(index)) _impl->crowd->removeAgent(index);
}

void DetourSurface::SetAgentSetup(int index, const AgentSetup& setup) {
    if (!_impl->Agent(index)) return;
    const dtCrowdAgentParams params = ToParams(setup);
    // Replaces the parameters only; the agent keeps its position and path.
    _impl->crowd->updateAgentParameters(index, &params);
}

bool DetourSurface::RequestMove(int index, const glm::vec3& target) {
    Impl& s = *_impl;
    // An active agent implies a built surface, so the query needs no check of its own.
    if (!s.Agent(index)) return false;
    const float half[3] = {s.settings.cellSize * 2.0f, s.settings.agentHeight,
                           s.settings.cellSize * 2.0f};
    dtPolyRef ref = 0;
    float point[3];
    // The crowd needs a polygon as well as a point. When none is found the request ends here and
    // the agent's earlier destination stays in force.
    if (dtStatusFailed(s.query->findNearestPoly(&target.x, half, &s.filter, &ref, point)) ||
        ref == 0)
        return false;
    return s.crowd->requestMoveTarget(index, ref, point);
}

void DetourSurface::ResetMove(int index) {
    if (_impl->Agent(index)) _impl->crowd->resetMoveTarget(index);
}

// Leaves the destination alone, so an agent that still has one speeds up again at the next crowd
// step; ResetMove is what drops it.
void DetourSurface::Halt(int index) {
    if (!_impl->Agent(index)) return;
    dtCrowdAgent* agent = _impl->crowd->getEditableAgent(index);
    // Clears the current velocity, the one chosen by avoidance and the desired one, so that no
    // leftover carries into the next step.
    for (int k = 0; k < 3; ++k) agent->vel[k] = agent->nvel[k] = agent->dvel[k] = 0.0f;
    agent->desiredSpeed = 0.0f;
}

bool DetourSurface::AgentOnSurface(int index) const {
    const dtCrowdAgent* agent = _impl->Agent(index);
    // WALKING is the crowd's state for being on the mesh, so an agent standing still counts as
    // well.
    return agent && agent->state == DT_CROWDAGENT_STATE_WALKING;
}

glm::vec3 DetourSurface::AgentPosition(int index) const {
    const dtCrowdAgent* agent = _impl->Agent(index);
    // A missing agent reads as the world origin, which is also a real place; check the index first
    // where that matters.
    return agent ? ToVec(agent->npos) : glm::vec3(0.0f);
}

glm::vec3 DetourSurface::AgentVelocity(int index) const {
    const dtCrowdAgent* agent = _impl->Agent(index);
    return agent ? ToVec(agent->vel) : glm::vec3(0.0f);
}

bool DetourSurface::AgentHasCompany(int index) const {
    const dtCrowdAgent* agent = _impl->Agent(index);
    return agent && agent->nneis > 0;
}

float DetourSurface::AgentCompanySpan(int index) const {
    const dtCrowdAgent* agent = _impl->Agent(index);
    // Neighbours are sorted nearest first, so the last slot is the farthest, and it is filled only
    // when the company is full.
    if (!agent || agent->nneis < MaxCompany) return -1.0f;
    return std::sqrt(agent->neis[MaxCompany - 1].dist);  // kept as squared distances
}

// Folds the crowd's request stages into Pending. The default branch covers having no target and
// being steered by a velocity.
MoveState DetourSurface::AgentMoveState(int index) const {
    const dtCrowdAgent* agent = _impl->Agent(index);
    if (!agent) return MoveState::None;
    switch (agent->targetState) {
        case DT_CROWDAGENT_TARGET_VALID:
            return MoveState::Following;
        case DT_CROWDAGENT_TARGET_REQUESTING:
        case DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE:
        case DT_CROWDAGENT_TARGET_WAITING_FOR_PATH:
            return MoveState::Pending;
        case DT_CROWDAGENT_TARGET_FAILED:
            return MoveState::Failed;
        default:
            return MoveState::None;
    }
}

float DetourSurface::AgentRemainingDistance(int index) const {
    const dtCrowdAgent* agent = _impl->Agent(index);
    if (!agent || agent->targetState == DT_CROWDAGENT_TARGET_NONE ||
        agent->targetState == DT_CROWDAGENT_TARGET_VELOCITY)
        return 0.0f;
    glm::vec3 at = ToVec(agent->npos);
    // With no finished path, including after a failed request, the straight line to the target is
    // used, which can be shorter than the real walk.
    if (agent->targetState != DT_CROWDAGENT_TARGET_VALID)
        return glm::distance(at, ToVec(agent->targetPos));
    float total = 0.0f;
    for (int i = 0; i < agent->ncorners; ++i) {
        const glm::vec3 corner = ToVec(&agent->cornerVerts[i * 3]);
        total += glm::distance(at, corner);
        at = corner;
    }
    // The crowd keeps only the next few corners, so the list may stop short of the end. Corners 3
    // and then 4 units on give 7 if the last is flagged as the end; otherwise the straight stretch
    // to the corridor's target is added, so 5 more make 12.
    const bool reachesEnd =
        agent->ncorners > 0 && (agent->cornerFlags[agent->ncorners - 1] & DT_STRAIGHTPATH_END);
    if (!reachesEnd) total += glm::distance(at, ToVec(agent->corridor.getTarget()));
    return total;
}

int DetourSurface::CrowdCapacity() const {
    // getAgentCount is the number of slots, not of agents in use, so this stays the same as agents
    // come and go.
    return _impl->crowd ? _impl->crowd->getAgentCount() : 0;
}

float DetourSurface::MaxAgentRadius() const {
    return _impl->maxAgentRadius;
}

void DetourSurface::UpdateCrowd(float deltaTime) {
    // A paused or negative step is skipped, leaving positions and neighbour lists as the last real
    // step left them.
    if (_impl->crowd && deltaTime > 0.0f) _impl->crowd->update(deltaTime, nullptr);
}

}  // namespace engine::detour
