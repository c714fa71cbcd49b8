// Plain values shared by the navigation components and their backend: how a town's walkable
// surface is built, what a surface query finds and the shapes a prop can carve out of it.
#pragma once

#include <glm/glm.hpp>

namespace engine {

// The answer of a surface query.
struct NavHit {
    glm::vec3 position{0.0f};  // the point found on the surface (or where a ray was stopped)
    float distance = 0.0f;     // from the query point to position
    bool hit = false;          // whether anything was found at all
};

// How a walkable surface is rasterised. The defaults suit the towns: small neighbours on flat
// ground with the odd step, carved by props that appear level by level.
struct NavBuildSettings {
    float cellSize = 0.25f;       // horizontal grid step; finer carves closer, builds slower
    float cellHeight = 0.1f;      // vertical grid step
    float agentRadius = 0.35f;    // the surface keeps this far from edges and carved props
    float agentHeight = 1.6f;     // headroom a neighbour needs
    float agentMaxClimb = 0.4f;   // steps up to this high are walked over
    float agentMaxSlope = 45.0f;  // degrees; steeper ground is not walkable
    int tileSize = 32;            // cells per tile side; a carve rebuilds only the tiles it touches
    int maxObstacles = 128;       // carving obstacles the surface can hold at once
    int maxAgents = 128;          // agents walking on the surface at once
    float maxEdgeError = 1.3f;    // cells an outline may stray from the raster when simplified
};

enum class NavObstacleShape { Box, Cylinder };

}  // namespace engine
