// A triangle mesh with per-vertex colours, the shape of every piece of town and every neighbour.
// Scene content is built in code from the shapes in MeshShapes.h and merged with Append.
#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    glm::vec3 Center() const { return (min + max) * 0.5f; }
    glm::vec3 Size() const { return max - min; }
};

// How the indices go to the renderer: 16 bits halve the index traffic of small meshes.
enum class IndexFormat : std::uint8_t { UInt16, UInt32 };

class Mesh {
public:
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;      // unit length, one per position
    std::vector<glm::vec4> colors;       // RGBA in [0, 1], one per position
    std::vector<std::uint32_t> indices;  // three per triangle, counter-clockwise seen from outside
    // Keep 32-bit indices even when 16 would do (set by whoever needs it; rarely useful).
    bool forceUInt32Indices = false;

    Mesh();
    Mesh(const Mesh& other);
    Mesh(Mesh&& other) noexcept;
    Mesh& operator=(const Mesh& other);
    Mesh& operator=(Mesh&& other) noexcept;
    ~Mesh();

    std::size_t VertexCount() const { return positions.size(); }
    std::size_t TriangleCount() const { return indices.size() / 3; }
    bool Empty() const { return indices.empty() || positions.empty(); }
    IndexFormat GetIndexFormat() const;

    // Each mesh has its own id for the renderer's cache; the version changes on every edit
    // made through these methods. After editing the vectors directly, call MarkChanged.
    std::uint64_t Id() const { return _id; }
    std::uint64_t Version() const { return _version; }
    void MarkChanged() { ++_version; }

    // Adds part, moved by transform, its vertex colours multiplied by tint. A mirroring
    // transform keeps the triangles facing outward.
    Mesh& Append(const Mesh& part, const glm::mat4& transform = glm::mat4(1.0f),
                 const glm::vec4& tint = glm::vec4(1.0f));
    // Every vertex takes this colour.
    void SetColor(const glm::vec4& color);
    // Smooth normals from the triangles, weighted by their area.
    void RecalculateNormals();
    // Gives every triangle its own three vertices and its face normal: the faceted look.
    void MakeFlatShaded();

    Bounds ComputeBounds() const;
    // ComputeBounds, remembered until the next change (the renderer culls with it every frame).
    const Bounds& LocalBounds() const;
    // Empty when the mesh is fit to draw, else what is wrong with it.
    std::string Validate() const;

private:
    std::uint64_t _id;
    std::uint64_t _version = 1;
    mutable std::uint64_t _boundsVersion = 0;
    mutable Bounds _bounds;
};

// Told when a mesh goes away, so the renderer frees what it uploaded for it.
class IMeshReleaseListener {
public:
    virtual ~IMeshReleaseListener() = default;
    virtual void OnMeshReleased(std::uint64_t meshId) = 0;
};

void AddMeshReleaseListener(IMeshReleaseListener* listener);
void RemoveMeshReleaseListener(IMeshReleaseListener* listener);

}  // namespace engine
