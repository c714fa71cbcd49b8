// From triangles to tile cache layers: rasterise, filter what a neighbour cannot stand on, keep
// clear of edges by the agent radius, then split the tile into height layers.
#include "engine/nav/detour/DetourTileBuilder.h"

#include "engine/core/Log.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace engine::detour {
namespace {

// Builds the tile cache layers of a surface, one grid tile per AddTile call. The constructor turns
// world-unit settings into cell counts once. AddTile copies that configuration, gives it the
// tile's padded bounds, has GatherTriangles pick the triangles near them and runs the Recast
// stages in a fixed order: mark slopes, rasterise, filter, compact, erode, split into layers. Each
// Recast object is held by a unique_ptr with its matching deleter, so an early return on failure
// frees it. The triangle and area buffers are reused from tile to tile, so one builder handles one
// tile at a time.
struct HeightfieldFree {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactFree {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct LayerSetFree {
    void operator()(rcHeightfieldLayerSet* p) const { rcFreeHeightfieldLayerSet(p); }
};

}  // namespace

void RecastLog::doLog(rcLogCategory category, const char* message, int length) {
    // Progress chatter is dropped; warnings and errors alike go out at warning level. The text is
    // passed on with its length.
    if (category == RC_LOG_PROGRESS) return;
    Log::Warning("navigation surface '{}': {}", _owner, std::string_view(message, length));
}

// The spans are kept, not copied, so the vertex and index arrays must outlive the builder.
TileLayerBuilder::TileLayerBuilder(std::span<const glm::vec3> vertices,
                                   std::span<const int> indices, const NavBuildSettings& settings,
                                   const glm::vec3& bmin, const glm::vec3& bmax)
    : _vertices(vertices), _indices(indices), _bmin(bmin), _bmax(bmax) {
    rcConfig& c = _config;
    c.cs = settings.cellSize;
    c.ch = settings.cellHeight;
    c.walkableSlopeAngle = settings.agentMaxSlope;
    // Height and radius round up and climb rounds down, so an agent is never taken for smaller or
    // more nimble than it is. With cells 0.2 high and 0.3 wide, a height of 1.7 gives 9 cells, a
    // climb of 0.5 gives 2 and a radius of 0.4 gives 2.
    c.walkableHeight = static_cast<int>(std::ceil(settings.agentHeight / c.ch));
    c.walkableClimb = static_cast<int>(std::floor(settings.agentMaxClimb / c.ch));
    c.walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / c.cs));
    c.maxSimplificationError = settings.maxEdgeError;
    c.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    c.tileSize = settings.tileSize;
    // The border lets erosion and layer splitting see past the tile's edge.
    c.borderSize = c.walkableRadius + 3;
    // The padding counts on both sides: a tile size of 48 with a radius of 2 cells has a border of
    // 5 and a grid of 58 by 58.
    c.width = c.tileSize + c.borderSize * 2;
    c.height = c.tileSize + c.borderSize * 2;
    _tileTriangles.reserve(indices.size() / 3);
    _areas.reserve(indices.size() / 3);
}

void TileLayerBuilder::GatherTriangles(const float* tileMin, const float* tileMax) {
    _tileTriangles.clear();
    const std::size_t count = _indices.size() / 3;
    for (std::size_t t = 0; t < count; ++t) {
        const glm::vec3& a = _vertices[static_cast<std::size_t>(_indices[t * 3])];
        const glm::vec3& b = _vertices[static_cast<std::size_t>(_indices[t * 3 + 1])];
        const glm::vec3& c = _vertices[static_cast<std::size_t>(_indices[t * 3 + 2])];
        const glm::vec3 lo = glm::min(a, glm::min(b, c));
        const glm::vec3 hi = glm::max(a, glm::max(b, c));
        // Compares bounding boxes in plan only, so height plays no part and a slanted triangle may
        // be kept without truly crossing the tile. Touching counts as overlap, so a triangle on a
        // shared edge goes to both tiles.
        if (hi.x < tileMin[0] || lo.x > tileMax[0] || hi.z < tileMin[2] || lo.z > tileMax[2])
            continue;
        for (int k = 0; k < 3; ++k) _tileTriangles.push_back(_indices[t * 3 + k]);
    }
}

bool TileLayerBuilder::AddTile(int tx, int ty, dtTileCache& cache,
                               dtTileCacheCompressor& compressor, rcContext& context) {
    rcConfig c = _config;
    const float tileWorld = static_cast<float>(c.tileSize) * c.cs;
    const float border = static_cast<float>(c.borderSize) * c.cs;
    // Neighbouring tiles overlap by their borders. With 0.3 cells, a tile size of 48 and a border
    // of 5, tile 1 spans 12.9 to 30.3 from _bmin.x, which is exactly 58 cells.
    c.bmin[0] = _bmin.x + static_cast<float>(tx) * tileWorld - border;
    c.bmin[1] = _bmin.y;
    c.bmin[2] = _bmin.z + static_cast<float>(ty) * tileWorld - border;
    c.bmax[0] = _bmin.x + static_cast<float>(tx + 1) * tileWorld + border;
    c.bmax[1] = _bmax.y;
    c.bmax[2] = _bmin.z + static_cast<float>(ty + 1) * tileWorld + border;

    GatherTriangles(c.bmin, c.bmax);
    const int triangles = static_cast<int>(_tileTriangles.size() / 3);
    if (triangles == 0) return true;

    std::unique_ptr<rcHeightfield, HeightfieldFree> solid(rcAllocHeightfield());
    if (!solid ||
        !rcCreateHeightfield(&context, *solid, c.width, c.height, c.bmin, c.bmax, c.cs, c.ch))
        return false;
    const float* verts = &_vertices.front().x;
    const int vertCount = static_cast<int>(_vertices.size());
    // Marking only sets the triangles that are flat enough and leaves the rest alone, so areas
    // left from the previous tile must be zeroed first.
    _areas.assign(static_cast<std::size_t>(triangles), 0);
    rcMarkWalkableTriangles(&context, c.walkableSlopeAngle, verts, vertCount, _tileTriangles.data(),
                            triangles, _areas.data());
    if (!rcRasterizeTriangles(&context, verts, vertCount, _tileTriangles.data(), _areas.data(),
                              triangles, *solid, c.walkableClimb))
        return false;
    // This filter can make spans walkable again, so it runs before the ledge filter, whose
    // rejections it could otherwise undo.
    rcFilterLowHangingWalkableObstacles(&context, c.walkableClimb, *solid);
    rcFilterLedgeSpans(&context, c.walkableHeight, c.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&context, c.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, CompactFree> compact(rcAllocCompactHeightfield());
    if (!compact ||
        !rcBuildCompactHeightfield(&context, c.walkableHeight, c.walkableClimb, *solid, *compact))
        return false;
    // The compact field holds all that the later stages need, so the solid one is freed before
    // they allocate.
    solid.reset();
    // Erosion must precede the layer split, because the layers take their areas from the compact
    // field.
    if (!rcErodeWalkableArea(&context, c.walkableRadius, *compact)) return false;

    std::unique_ptr<rcHeightfieldLayerSet, LayerSetFree> layers(rcAllocHeightfieldLayerSet());
    if (!layers ||
        !rcBuildHeightfieldLayers(&context, *compact, c.borderSize, c.walkableHeight, *layers))
        return false;

    for (int i = 0; i < layers->nlayers; ++i) {
        const rcHeightfieldLayer& layer = layers->layers[i];
        dtTileCacheLayerHeader header{};
        header.magic = DT_TILECACHE_MAGIC;
        header.version = DT_TILECACHE_VERSION;
        header.tx = tx;
        header.ty = ty;
        header.tlayer = i;
        dtVcopy(header.bmin, layer.bmin);
        dtVcopy(header.bmax, layer.bmax);
        // The header keeps these as bytes, so a layer side has to fit in 255 cells. Recast leaves
        // the border out of the layers, so the side is the tile size, not the padded width.
        header.width = static_cast<unsigned char>(layer.width);
        header.height = static_cast<unsigned char>(layer.height);
        header.minx = static_cast<unsigned char>(layer.minx);
        header.maxx = static_cast<unsigned char>(layer.maxx);
        header.miny = static_cast<unsigned char>(layer.miny);
        header.maxy = static_cast<unsigned char>(layer.maxy);
        header.hmin = static_cast<unsigned short>(layer.hmin);
        header.hmax = static_cast<unsigned short>(layer.hmax);

        unsigned char* data = nullptr;
        int dataSize = 0;
        if (dtStatusFailed(dtBuildTileCacheLayer(&compressor, &header, layer.heights, layer.areas,
                                                 layer.cons, &data, &dataSize)))
            return false;
        // On success the flag makes the cache the owner of the data; on failure it is still ours
        // to free. A refused layer does not fail the tile, and the loop goes on to the next one.
        if (dtStatusFailed(cache.addTile(data, dataSize, DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
            dtFree(data);
            Log::Warning(
                "navigation tile ({}, {}) has more height layers than the surface holds; "
                "layer {} left out",
                tx, ty, i);
        }
    }
    return true;
}

}  // namespace engine::detour
