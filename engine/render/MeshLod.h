// Coarser copies of a mesh for the far levels of a LodGroup: nearby vertices of one colour are
// merged on a grid, so a ball of many facets becomes a ball of few and the colours stay put.
#pragma once

#include "engine/render/Mesh.h"

namespace engine {

// The mesh with its vertices merged in cells of a grid `cellsAcross` cells over its widest side
// (vertices of different colours never merge); triangles that shrink to a line or a point go.
// A mesh too small for the grid comes back whole.
Mesh ClusteredCopy(const Mesh& mesh, int cellsAcross);

}  // namespace engine
