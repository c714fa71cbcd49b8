// The navigation backend of the browser build, for as long as Recast/Detour cannot be compiled
// for it here: no surface is ever built (each attempt says so in the log), so every query finds
// nothing and no agent joins a crowd. The town still draws and plays; neighbours stand still.
#include "engine/nav/detour/DetourSurface.h"

#include "engine/core/Log.h"

namespace engine::detour {

struct DetourSurface::Impl {
    NavBuildSettings settings;
};

DetourSurface::DetourSurface() : _impl(std::make_unique<Impl>()) {}
DetourSurface::~DetourSurface() = default;

bool DetourSurface::Build(std::span<const glm::vec3>, std::span<const int>,
                          const NavBuildSettings& settings, std::string_view owner) {
    _impl->settings = settings;
    Log::Warning(
        "the walkable surface of '{}' is not built: this browser build has no "
        "Recast/Detour",
        owner);
    return false;
}

bool DetourSurface::IsBuilt() const {
    return false;
}
const NavBuildSettings& DetourSurface::Settings() const {
    return _impl->settings;
}
bool DetourSurface::Nearest(const glm::vec3&, const glm::vec3&, glm::vec3&) const {
    return false;
}
bool DetourSurface::RandomPoint(glm::vec3&) const {
    return false;
}
bool DetourSurface::RandomPointInCircle(const glm::vec3&, float, glm::vec3&) const {
    return false;
}
bool DetourSurface::Raycast(const glm::vec3&, const glm::vec3&, NavHit&) const {
    return false;
}
ObstacleRequest DetourSurface::AddBoxObstacle(const glm::vec3&, const glm::vec3&, float,
                                              std::uint32_t&) {
    return ObstacleRequest::Refused;
}
ObstacleRequest DetourSurface::AddCylinderObstacle(const glm::vec3&, float, float, std::uint32_t&) {
    return ObstacleRequest::Refused;
}
ObstacleRequest DetourSurface::RemoveObstacle(std::uint32_t) {
    return ObstacleRequest::Refused;
}
bool DetourSurface::UpdateTiles(int) {
    return true;
}
bool DetourSurface::TilesUpToDate() const {
    return true;
}
int DetourSurface::AddAgent(const glm::vec3&, const AgentSetup&) {
    return -1;
}
void DetourSurface::RemoveAgent(int) {}
void DetourSurface::SetAgentSetup(int, const AgentSetup&) {}
bool DetourSurface::RequestMove(int, const glm::vec3&) {
    return false;
}
void DetourSurface::ResetMove(int) {}
void DetourSurface::Halt(int) {}
bool DetourSurface::AgentOnSurface(int) const {
    return false;
}
glm::vec3 DetourSurface::AgentPosition(int) const {
    return glm::vec3(0.0f);
}
glm::vec3 DetourSurface::AgentVelocity(int) const {
    return glm::vec3(0.0f);
}
MoveState DetourSurface::AgentMoveState(int) const {
    return MoveState::None;
}
float DetourSurface::AgentRemainingDistance(int) const {
    return 0.0f;
}
int DetourSurface::CrowdCapacity() const {
    return 0;
}
float DetourSurface::MaxAgentRadius() const {
    return 0.0f;
}
void DetourSurface::UpdateCrowd(float) {}

}  // namespace engine::detour
