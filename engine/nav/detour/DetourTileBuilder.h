// Rasterises a town's walkable triangles with Recast, one tile at a time, into the layers the
// tile cache keeps; the cache turns layers into mesh tiles and rebuilds them when props carve.
#pragma once

#include "engine/nav/NavTypes.h"

#include <Recast.h>

#include <glm/glm.hpp>

#include <span>
#include <string_view>
#include <vector>

class dtTileCache;
struct dtTileCacheCompressor;

namespace engine::detour {

// Routes Recast's own complaints to the game log.
class RecastLog final : public rcContext {
public:
    explicit RecastLog(std::string_view owner) : rcContext(true), _owner(owner) {
        enableTimer(false);
    }

protected:
    void doLog(rcLogCategory category, const char* message, int length) override;

private:
    std::string_view _owner;
};

class TileLayerBuilder {
public:
    // bmin/bmax bound the whole surface; the grid of tiles starts at bmin.
    TileLayerBuilder(std::span<const glm::vec3> vertices, std::span<const int> indices,
                     const NavBuildSettings& settings, const glm::vec3& bmin,
                     const glm::vec3& bmax);

    // Adds every layer of tile (tx, ty) to the cache. An empty tile adds nothing and succeeds.
    bool AddTile(int tx, int ty, dtTileCache& cache, dtTileCacheCompressor& compressor,
                 rcContext& context);

private:
    void GatherTriangles(const float* tileMin, const float* tileMax);

    std::span<const glm::vec3> _vertices;
    std::span<const int> _indices;
    rcConfig _config{};
    glm::vec3 _bmin;
    glm::vec3 _bmax;
    std::vector<int> _tileTriangles;  // indices of the triangles touching the tile being built
    std::vector<unsigned char> _areas;
};

}  // namespace engine::detour
