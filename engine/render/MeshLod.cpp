// Vertex clustering: cheap, and enough for a figure a few dozen pixels tall.
#include "engine/render/MeshLod.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace engine {
namespace {

using CellKey = std::tuple<int, int, int, std::uint32_t>;

// Packs each channel into 8 bits, rounded, so 0.5 becomes 128. Colours that differ by less than
// this can tell count as one.
std::uint32_t ColorKey(const glm::vec4& c) {
    auto byte = [](float v) {
        return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    return byte(c.r) | byte(c.g) << 8 | byte(c.b) << 16 | byte(c.a) << 24;
}

// Holds sums while vertices are gathered; the averages are taken once all of them are in.
struct Cluster {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f};
    glm::vec4 color{1.0f};
    int count = 0;
};

}  // namespace

Mesh ClusteredCopy(const Mesh& mesh, int cellsAcross) {
    const Bounds bounds = mesh.ComputeBounds();
    const glm::vec3 size = bounds.Size();
    const float cell = std::max({size.x, size.y, size.z}) / static_cast<float>(cellsAcross);
    const bool complete =
        mesh.normals.size() == mesh.positions.size() && mesh.colors.size() == mesh.positions.size();
    // Written as a negation so that a NaN size is turned away too. The loop below reads a normal
    // and a colour for each position, so a mesh without them is copied unchanged.
    if (cellsAcross < 1 || !(cell > 0.0f) || !complete) return mesh;

    std::map<CellKey, std::uint32_t> slots;
    std::vector<Cluster> clusters;
    std::vector<std::uint32_t> remap(mesh.positions.size());
    for (std::size_t v = 0; v < mesh.positions.size(); ++v) {
        // Vertices on the far side get a cell of their own: with a side of 2 and 8 cells, a cell
        // is 0.25 and the far edge falls in cell 8, the ninth.
        const glm::vec3 at = (mesh.positions[v] - bounds.min) / cell;
        const CellKey key{static_cast<int>(std::floor(at.x)), static_cast<int>(std::floor(at.y)),
                          static_cast<int>(std::floor(at.z)), ColorKey(mesh.colors[v])};
        // The slot offered is the number of clusters so far, which is where the new cluster lands,
        // so slots and clusters stay in step.
        const auto [it, added] =
            slots.try_emplace(key, static_cast<std::uint32_t>(clusters.size()));
        if (added) clusters.push_back({glm::vec3(0.0f), glm::vec3(0.0f), mesh.colors[v], 0});
        Cluster& cluster = clusters[it->second];
        cluster.position += mesh.positions[v];
        cluster.normal += mesh.normals[v];
        ++cluster.count;
        remap[v] = it->second;
    }

    Mesh out;
    out.forceUInt32Indices = mesh.forceUInt32Indices;
    for (const Cluster& c : clusters) {
        out.positions.push_back(c.position / static_cast<float>(c.count));
        // Opposite normals in one cell, as on a thin sheet, can cancel out; up stands in for them.
        const float length = glm::length(c.normal);
        out.normals.push_back(length > 1e-6f ? c.normal / length : glm::vec3(0, 1, 0));
        out.colors.push_back(c.color);
    }
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        // Relies on indices within the vertex count, as Validate checks.
        const std::uint32_t a = remap[mesh.indices[i]], b = remap[mesh.indices[i + 1]],
                            c = remap[mesh.indices[i + 2]];
        // Corners that merged leave no area: 4, 4, 7 is dropped and 4, 5, 7 stays.
        if (a == b || b == c || a == c) continue;
        out.indices.insert(out.indices.end(), {a, b, c});
    }
    out.MarkChanged();
    return out;
}

}  // namespace engine
