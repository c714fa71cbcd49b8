// Walkable triangles in, a carvable surface out; the queries check every answer the library
// gives against the distance that was asked for.
#include "engine/nav/NavigationSurface.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/nav/NavigationService.h"
#include "engine/nav/detour/DetourSurface.h"
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace engine {
namespace {

// Enough slack for the rounding of the library's float maths at the edge of a query.
constexpr float DistanceSlack = 1e-4f;

bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The comparison is also false for NaN, so a NaN setting falls back as well. An outlying value is
// swapped for the default rather than pulled to the nearest limit: a cell size of 3 in the range
// 0.02 to 2 becomes the default, not 2.
float Within(float value, float fallback, float lo, float hi, std::string_view what,
             std::string_view owner) {
    if (value >= lo && value <= hi) return value;
    Log::Warning("navigation surface '{}': {} {} is outside [{}, {}]; {} used", owner, what, value,
                 lo, hi, fallback);
    return fallback;
}

int Within(int value, int fallback, int lo, int hi, std::string_view what, std::string_view owner) {
    if (value >= lo && value <= hi) return value;
    Log::Warning("navigation surface '{}': {} {} is outside [{}, {}]; {} used", owner, what, value,
                 lo, hi, fallback);
    return fallback;
}

// Returns a checked copy, so the settings the caller wrote stay as they are and are checked again
// at each build.
NavBuildSettings Sanitized(const NavBuildSettings& s, std::string_view owner) {
    const NavBuildSettings d;
    NavBuildSettings out;
    out.cellSize = Within(s.cellSize, d.cellSize, 0.02f, 2.0f, "cell size", owner);
    out.cellHeight = Within(s.cellHeight, d.cellHeight, 0.01f, 1.0f, "cell height", owner);
    out.agentRadius = Within(s.agentRadius, d.agentRadius, 0.0f, 5.0f, "agent radius", owner);
    // The lower limit is three cell heights, taken from the checked value, so the cell height has
    // to be settled before this line.
    out.agentHeight =
        Within(s.agentHeight, d.agentHeight, out.cellHeight * 3.0f, 10.0f, "agent height", owner);
    out.agentMaxClimb = Within(s.agentMaxClimb, d.agentMaxClimb, 0.0f, 5.0f, "climb", owner);
    out.agentMaxSlope = Within(s.agentMaxSlope, d.agentMaxSlope, 0.0f, 89.0f, "slope", owner);
    out.tileSize = Within(s.tileSize, d.tileSize, 8, 128, "tile size", owner);
    out.maxObstacles = Within(s.maxObstacles, d.maxObstacles, 1, 4096, "obstacle count", owner);
    out.maxAgents = Within(s.maxAgents, d.maxAgents, 1, 1024, "agent count", owner);
    out.maxEdgeError = Within(s.maxEdgeError, d.maxEdgeError, 0.0f, 5.0f, "edge error", owner);
    // A tile and its border are stored with byte-sized sides.
    const int border = static_cast<int>(std::ceil(out.agentRadius / out.cellSize)) + 3;
    // The border lies on both sides of the tile. With radius 5 and cell size 0.0625 it is 80 + 3 =
    // 83 cells, so a tile of 128 would need 294; it shrinks to 255 - 166 = 89. With cell size
    // 0.03125 the border is 163 cells, nothing is left for the tile, and the other branch is
    // taken.
    if (out.tileSize + border * 2 > 255) {
        const int fitted = 255 - border * 2;
        if (fitted >= 8) {
            Log::Warning(
                "navigation surface '{}': tile size {} is too large for the agent "
                "radius in cells; {} used",
                owner, out.tileSize, fitted);
            out.tileSize = fitted;
        } else {
            Log::Warning(
                "navigation surface '{}': agent radius {} is too large for cell size {}; "
                "the default cell size and radius used",
                owner, out.agentRadius, out.cellSize);
            // Radius and cell size go back together, because it is their ratio that sets the
            // border.
            out.cellSize = d.cellSize;
            out.agentRadius = d.agentRadius;
        }
    }
    return out;
}

}  // namespace

NavigationSurface::NavigationSurface() : _backend(std::make_unique<detour::DetourSurface>()) {}

NavigationSurface::~NavigationSurface() {
    // The service keeps plain pointers to surfaces, so it must drop this one before the memory
    // goes. A surface that was never enabled has no service to tell.
    if (_service) _service->ForgetSurface(*this);
}

// ---- geometry --------------------------------------------------------------------------------

void NavigationSurface::AddWalkableTriangles(std::span<const glm::vec3> positions,
                                             std::span<const std::uint32_t> indices) {
    if (indices.size() % 3 != 0)
        Log::Warning(
            "navigation surface '{}': {} indices do not make whole triangles; the last "
            "{} left out",
            GetGameObject().Name(), indices.size(), indices.size() % 3);
    // The caller's indices count from the start of this call's positions, while all calls share
    // one vertex list. With 8 vertices already stored, index 3 is kept as 11.
    const int base = static_cast<int>(_vertices.size());
    // All positions are appended, even ones no kept triangle uses; leaving some out would shift
    // the numbering that base relies on.
    _vertices.insert(_vertices.end(), positions.begin(), positions.end());
    std::size_t dropped = 0;
    // Writing the test as t + 2 < size skips an incomplete last triangle and copes with an empty
    // list, where size - 2 would wrap round.
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        bool fine = true;
        for (std::size_t k = 0; k < 3; ++k)
            fine = fine && indices[t + k] < positions.size() && Finite(positions[indices[t + k]]);
        // One bad corner drops the whole triangle, before any of its indices are stored, so the
        // index list stays a multiple of three.
        if (!fine) {
            ++dropped;
            continue;
        }
        for (std::size_t k = 0; k < 3; ++k)
            _indices.push_back(base + static_cast<int>(indices[t + k]));
    }
    if (dropped > 0)
        Log::Warning(
            "navigation surface '{}': {} triangles point past the {} positions given (or "
            "at non-finite ones); left out",
            GetGameObject().Name(), dropped, positions.size());
}

void NavigationSurface::AddWalkableBox(const glm::vec3& center, const glm::vec3& size) {
    // The sign of the size is ignored: a width of -4 gives the same box as 4.
    const glm::vec3 half = glm::abs(size) * 0.5f;
    if (!Finite(center) || !Finite(size) || half.x <= 0.0f || half.z <= 0.0f) {
        Log::Warning(
            "navigation surface '{}': walkable box of size ({}, {}, {}) has no top; "
            "left out",
            GetGameObject().Name(), size.x, size.y, size.z);
        return;
    }
    // The bits of a corner's number pick its sides: bit 0 for x, bit 1 for y, bit 2 for z. Corner
    // 5 is therefore at +x, -y, +z.
    glm::vec3 corners[8];
    for (int i = 0; i < 8; ++i)
        corners[i] = center + glm::vec3((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y,
                                        (i & 4) ? half.z : -half.z);
    // Each face as four corners going round it; the winding is set from the outward side.
    constexpr int faces[6][4] = {{2, 3, 7, 6}, {0, 1, 5, 4}, {1, 3, 7, 5},
                                 {0, 2, 6, 4}, {4, 5, 7, 6}, {0, 1, 3, 2}};
    std::vector<std::uint32_t> indices;
    indices.reserve(36);
    for (const auto& face : faces) {
        const glm::vec3 mid = (corners[face[0]] + corners[face[2]]) * 0.5f;
        const glm::vec3 normal =
            glm::cross(corners[face[1]] - corners[face[0]], corners[face[2]] - corners[face[0]]);
        // The normal of the listed order is compared with the direction from the box centre to the
        // face. For the top, 2 3 7 6, the normal points down, so the second and fourth corners
        // trade places and the triangles become 2 6 7 and 2 7 3, which face up.
        const bool outward = glm::dot(normal, mid - center) >= 0.0f;
        const int b = outward ? face[1] : face[3];
        const int d = outward ? face[3] : face[1];
        for (int v : {face[0], b, face[2], face[0], face[2], d})
            indices.push_back(static_cast<std::uint32_t>(v));
    }
    AddWalkableTriangles(corners, indices);
}

// Moves the mesh into world space, where all stored geometry lives, and leaves the index checks to
// AddWalkableTriangles. A scale of -1 along x alone makes the determinant negative, so a triangle
// 0 1 2 is passed on as 0 2 1.
void NavigationSurface::AddWalkableMesh(const Mesh& mesh, const glm::mat4& localToWorld) {
    std::vector<glm::vec3> positions;
    positions.reserve(mesh.positions.size());
    for (const glm::vec3& p : mesh.positions)
        positions.push_back(glm::vec3(localToWorld * glm::vec4(p, 1.0f)));
    std::vector<std::uint32_t> indices(mesh.indices.begin(), mesh.indices.end());
    // A mirroring placement turns the triangles over; turn them back so tops stay walkable.
    if (glm::determinant(glm::mat3(localToWorld)) < 0.0f)
        for (std::size_t t = 0; t + 2 < indices.size(); t += 3)
            std::swap(indices[t + 1], indices[t + 2]);
    AddWalkableTriangles(positions, indices);
}

// Empties only the input for the next build. The surface already built goes on answering queries
// until Build is called.
void NavigationSurface::ClearGeometry() {
    _vertices.clear();
    _indices.clear();
}

// ---- building --------------------------------------------------------------------------------

bool NavigationSurface::Build() {
    const std::string& name = GetGameObject().Name();
    // Has to come before the backend is rebuilt, while the carves and agents being released still
    // refer to the surface they were put on.
    if (_service) _service->ReleaseSurface(*this);
    const NavBuildSettings used = Sanitized(settings, name);
    if (_indices.empty()) {
        // The backend is given an empty build instead of being left alone, so a failed rebuild
        // does not keep the old ground.
        _backend->Build({}, {}, used, name);
        _buildFailed = true;
        Log::Warning("navigation surface '{}' has no walkable triangles; it stays empty", name);
        return false;
    }
    if (!_backend->Build(_vertices, _indices, used, name)) {
        _buildFailed = true;
        Log::Warning(
            "navigation surface '{}': nothing walkable came out of {} triangles; it "
            "stays empty",
            name, TriangleCount());
        return false;
    }
    _buildFailed = false;
    return true;
}

bool NavigationSurface::IsBuilt() const {
    return _backend->IsBuilt();
}

bool NavigationSurface::IsUpToDate() const {
    // Without a service only the tiles are asked about; with one, the service must also agree that
    // nothing is outstanding for this surface.
    return IsBuilt() && _backend->TilesUpToDate() && (!_service || _service->IsUpToDate(*this));
}

bool NavigationSurface::IsActiveSurface() const {
    return _service && _service->ActiveSurface() == this;
}

void NavigationSurface::OnEnable() {
    // After a failed build, enabling does not try again, which spares repeating the work and the
    // warning; only a direct call to Build does. Building comes before registering, so the service
    // meets a surface that is ready for agents.
    if (!IsBuilt() && !_buildFailed && !_indices.empty()) Build();
    _service = &NavigationService::Current();
    _service->SurfaceEnabled(*this);
}

void NavigationSurface::OnDisable() {
    // The service pointer is kept while disabled, because the destructor still needs it to have
    // the surface forgotten.
    if (_service) _service->SurfaceDisabled(*this);
}

// ---- queries ---------------------------------------------------------------------------------

bool NavigationSurface::SamplePosition(const glm::vec3& point, float maxDistance,
                                       NavHit& hit) const {
    // On failure the caller gets its own point back, with the hit flag false.
    hit = NavHit{point, 0.0f, false};
    // The negated comparison also refuses NaN, which a plain maxDistance < 0 would let through.
    if (!(maxDistance >= 0.0f) || !std::isfinite(maxDistance) || !Finite(point)) {
        Log::Warning(
            "surface sample at ({}, {}, {}) within {}: not a usable point or distance; "
            "nothing found",
            point.x, point.y, point.z, maxDistance);
        return false;
    }
    glm::vec3 nearest;
    if (!_backend->Nearest(point, glm::vec3(maxDistance), nearest)) return false;
    // The library's nearest point can lie outside the box it searched.
    const float distance = glm::distance(point, nearest);
    // Even inside the box a point can be too far, as the box has corners. With a distance of 2, a
    // point 1.5 off along each axis is in the box but about 2.6 away, so it is refused.
    if (distance > maxDistance + DistanceSlack) return false;
    hit = NavHit{nearest, distance, true};
    return true;
}

// Tests across and up-down apart, for callers that accept a different reach in each. Bad input is
// refused without a log, and out is written only on success.
bool NavigationSurface::NearestWithin(const glm::vec3& point, float horizontal, float vertical,
                                      glm::vec3& out) const {
    if (!Finite(point) || !(horizontal >= 0.0f) || !(vertical >= 0.0f)) return false;
    glm::vec3 nearest;
    if (!_backend->Nearest(point, glm::vec3(horizontal, vertical, horizontal), nearest))
        return false;
    // The reach across is round, not square: with a limit of 1, an offset of 0.9 in both x and z
    // is about 1.27 and fails.
    const float across = std::hypot(nearest.x - point.x, nearest.z - point.z);
    if (across > horizontal + DistanceSlack ||
        std::abs(nearest.y - point.y) > vertical + DistanceSlack)
        return false;
    out = nearest;
    return true;
}

bool NavigationSurface::RandomPoint(glm::vec3& out) const {
    return _backend->RandomPoint(out);
}

bool NavigationSurface::RandomPointInCircle(const glm::vec3& center, float radius,
                                            glm::vec3& out) const {
    // Unlike SamplePosition, which accepts a distance of zero, this needs a radius above zero.
    if (!Finite(center) || !(radius > 0.0f) || !std::isfinite(radius)) {
        Log::Warning(
            "random surface point round ({}, {}, {}) within {}: not a usable circle; "
            "nothing found",
            center.x, center.y, center.z, radius);
        return false;
    }
    return _backend->RandomPointInCircle(center, radius, out);
}

bool NavigationSurface::Raycast(const glm::vec3& from, const glm::vec3& to, NavHit& hit) const {
    if (!Finite(from) || !Finite(to)) {
        Log::Warning("surface ray from ({}, {}, {}): not a usable line; stopped where it starts",
                     from.x, from.y, from.z);
        // True means the ray was stopped. An unusable line counts as blocked at its start, so a
        // caller that moves up to the hit stays where it is.
        hit = NavHit{from, 0.0f, true};
        return true;
    }
    return _backend->Raycast(from, to, hit);
}

}  // namespace engine
