// Mesh bookkeeping: ids for the renderer's cache, merging, normals and checks.
#include "engine/render/Mesh.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

namespace engine {
namespace {

// Atomic, so meshes made on different threads still get different ids. Counting starts at 1, and
// copies and moves draw from it too.
std::atomic<std::uint64_t> gNextMeshId{1};

// A static inside the function is built at first use, so listeners can register during start-up
// whatever the order of initialisation. The pointers are not owned: a listener has to be removed
// before it is destroyed.
std::vector<IMeshReleaseListener*>& ReleaseListeners() {
    static std::vector<IMeshReleaseListener*> listeners;
    return listeners;
}

bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

void AddMeshReleaseListener(IMeshReleaseListener* listener) {
    auto& listeners = ReleaseListeners();
    // A listener added twice is kept once, so it hears of each mesh once.
    if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

void RemoveMeshReleaseListener(IMeshReleaseListener* listener) {
    std::erase(ReleaseListeners(), listener);
}

Mesh::Mesh() : _id(gNextMeshId++) {}

// A copy is a mesh of its own to the renderer's cache: it takes the data but gets a new id, starts
// again at version 1 and works out its own bounds.
Mesh::Mesh(const Mesh& other)
    : positions(other.positions),
      normals(other.normals),
      colors(other.colors),
      indices(other.indices),
      forceUInt32Indices(other.forceUInt32Indices),
      _id(gNextMeshId++) {}

// The id does not move with the data. The source keeps its own and reports it when destroyed;
// sharing one id would release the new mesh's upload at that moment.
Mesh::Mesh(Mesh&& other) noexcept
    : positions(std::move(other.positions)),
      normals(std::move(other.normals)),
      colors(std::move(other.colors)),
      indices(std::move(other.indices)),
      forceUInt32Indices(other.forceUInt32Indices),
      _id(gNextMeshId++) {
    // The source has lost its vertices, so its remembered bounds and anything cached under its old
    // version no longer fit.
    other.MarkChanged();
}

Mesh& Mesh::operator=(const Mesh& other) {
    if (this == &other) return *this;
    positions = other.positions;
    normals = other.normals;
    colors = other.colors;
    indices = other.indices;
    forceUInt32Indices = other.forceUInt32Indices;
    // Assignment keeps this mesh's id and raises its version, so a cache sees the same mesh with
    // new contents.
    MarkChanged();
    return *this;
}

Mesh& Mesh::operator=(Mesh&& other) noexcept {
    if (this == &other) return *this;
    positions = std::move(other.positions);
    normals = std::move(other.normals);
    colors = std::move(other.colors);
    indices = std::move(other.indices);
    forceUInt32Indices = other.forceUInt32Indices;
    MarkChanged();
    other.MarkChanged();
    return *this;
}

// Temporaries and moved-from meshes report their ids too, so a listener has to accept ids it holds
// nothing for.
Mesh::~Mesh() {
    for (IMeshReleaseListener* listener : ReleaseListeners()) listener->OnMeshReleased(_id);
}

IndexFormat Mesh::GetIndexFormat() const {
    // 16-bit indices reach 65535, so 65536 vertices still fit and 65537 need 32 bits.
    const bool fits = positions.size() <= std::numeric_limits<std::uint16_t>::max() + 1u;
    return fits && !forceUInt32Indices ? IndexFormat::UInt16 : IndexFormat::UInt32;
}

Mesh& Mesh::Append(const Mesh& part, const glm::mat4& transform, const glm::vec4& tint) {
    // Taken before any vertex is added, because the part's indices count from its own first
    // vertex: with 8 vertices here, its index 2 becomes 10.
    const auto base = static_cast<std::uint32_t>(positions.size());
    // The inverse transpose keeps normals square to their surface under uneven scale. Stretching x
    // by 2 turns the direction (1, 1, 0) into (0.5, 1, 0), as the flatter slope needs; the plain
    // matrix would give (2, 1, 0).
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    const bool mirrored = glm::determinant(glm::mat3(transform)) < 0.0f;
    // Vertices of this mesh that had no normals or colours get the defaults, so the arrays stay
    // one per position after the merge.
    normals.resize(positions.size(), glm::vec3(0, 1, 0));
    colors.resize(positions.size(), glm::vec4(1.0f));
    positions.reserve(positions.size() + part.positions.size());
    for (std::size_t i = 0; i < part.positions.size(); ++i) {
        positions.push_back(glm::vec3(transform * glm::vec4(part.positions[i], 1.0f)));
        const glm::vec3 n =
            i < part.normals.size() ? normalMatrix * part.normals[i] : glm::vec3(0, 1, 0);
        const float length = glm::length(n);
        normals.push_back(length > 1e-12f ? n / length : glm::vec3(0, 1, 0));
        colors.push_back((i < part.colors.size() ? part.colors[i] : glm::vec4(1.0f)) * tint);
    }
    indices.reserve(indices.size() + part.indices.size());
    // Stops at the last whole triangle, so one or two leftover indices are not copied.
    for (std::size_t t = 0; t + 2 < part.indices.size(); t += 3) {
        const std::uint32_t a = base + part.indices[t];
        const std::uint32_t b = base + part.indices[t + 1];
        const std::uint32_t c = base + part.indices[t + 2];
        // Mirroring reverses the winding, and swapping two corners turns it back: 0, 1, 2 goes in
        // as 0, 2, 1.
        indices.insert(indices.end(), {a, mirrored ? c : b, mirrored ? b : c});
    }
    MarkChanged();
    return *this;
}

void Mesh::SetColor(const glm::vec4& color) {
    // Sized from the positions, so this also fills in colours for a mesh that had none or too few.
    colors.assign(positions.size(), color);
    MarkChanged();
}

void Mesh::RecalculateNormals() {
    normals.assign(positions.size(), glm::vec3(0.0f));
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        const std::uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
        // A triangle with an index out of range adds nothing; Validate is what reports it.
        if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
        // The cross product's length is twice the area: larger faces weigh more.
        const glm::vec3 face = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        normals[a] += face;
        normals[b] += face;
        normals[c] += face;
    }
    for (glm::vec3& n : normals) {
        const float length = glm::length(n);
        // A vertex that no triangle uses, or whose faces cancel out, has no direction to normalise
        // and points up.
        n = length > 1e-12f ? n / length : glm::vec3(0, 1, 0);
    }
    MarkChanged();
}

void Mesh::MakeFlatShaded() {
    // Built apart from this mesh because the loop keeps reading the shared vertices; the result
    // replaces them at the end, and this mesh keeps its id.
    Mesh flat;
    flat.positions.reserve(indices.size());
    flat.normals.reserve(indices.size());
    flat.colors.reserve(indices.size());
    flat.indices.reserve(indices.size());
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        const std::uint32_t corner[3] = {indices[t], indices[t + 1], indices[t + 2]};
        if (corner[0] >= positions.size() || corner[1] >= positions.size() ||
            corner[2] >= positions.size())
            continue;
        const glm::vec3& p0 = positions[corner[0]];
        const glm::vec3 face = glm::cross(positions[corner[1]] - p0, positions[corner[2]] - p0);
        const float length = glm::length(face);
        const glm::vec3 n = length > 1e-12f ? face / length : glm::vec3(0, 1, 0);
        for (std::uint32_t v : corner) {
            // The index is taken before its position is added, so it names the vertex about to
            // come. A cube of 8 shared vertices and 12 triangles ends with 36 vertices, indexed 0
            // to 35 in order.
            flat.indices.push_back(static_cast<std::uint32_t>(flat.positions.size()));
            flat.positions.push_back(positions[v]);
            flat.normals.push_back(n);
            flat.colors.push_back(v < colors.size() ? colors[v] : glm::vec4(1.0f));
        }
    }
    positions = std::move(flat.positions);
    normals = std::move(flat.normals);
    colors = std::move(flat.colors);
    indices = std::move(flat.indices);
    MarkChanged();
}

Bounds Mesh::ComputeBounds() const {
    if (positions.empty()) return {};
    // Starting from a real vertex keeps the origin out of the box when the mesh lies away from it.
    Bounds bounds{positions.front(), positions.front()};
    for (const glm::vec3& p : positions) {
        bounds.min = glm::min(bounds.min, p);
        bounds.max = glm::max(bounds.max, p);
    }
    return bounds;
}

const Bounds& Mesh::LocalBounds() const {
    // The remembered version starts at 0 and the mesh's at 1, so the first call computes. Vectors
    // edited without MarkChanged still give the old box.
    if (_boundsVersion != _version) {
        _bounds = ComputeBounds();
        _boundsVersion = _version;
    }
    return _bounds;
}

// Returns the first problem found. Missing normals or colours pass, but a partly filled array does
// not.
std::string Mesh::Validate() const {
    if (!normals.empty() && normals.size() != positions.size())
        return fmt::format("{} normals for {} positions", normals.size(), positions.size());
    if (!colors.empty() && colors.size() != positions.size())
        return fmt::format("{} colours for {} positions", colors.size(), positions.size());
    if (indices.size() % 3 != 0)
        return fmt::format("{} indices is not a whole number of triangles", indices.size());
    for (std::size_t i = 0; i < indices.size(); ++i)
        if (indices[i] >= positions.size())
            return fmt::format("index {} at {} is past the {} vertices", indices[i], i,
                               positions.size());
    for (std::size_t i = 0; i < positions.size(); ++i)
        if (!Finite(positions[i])) return fmt::format("position {} is not finite", i);
    return {};
}

}  // namespace engine
