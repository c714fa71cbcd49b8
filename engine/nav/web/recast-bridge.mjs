// The walkable surfaces of the browser build, on the Recast/Detour module the page loads beside
// the game (@recast-navigation/wasm). The game's C++ reaches it through nav-library.js: every
// call names a surface by a small number and hands over its numbers in the game's own heap, so
// the steps here follow the desktop's engine/nav/detour/ ones call for call — the same tiles,
// carves and crowd settings, hence the same walks. Nothing here keeps garbage from frame to
// frame: the library's value objects and our scratch arrays are made once per surface.

// Detour's crowd update flags (DetourCrowd.h): turns are anticipated and the path's topology
// optimised always; obstacle avoidance and the visibility optimisation as the agent's setup says;
// separation stays off, as on the desktop.
const AnticipateTurns = 1;
const ObstacleAvoidance = 2;
const OptimizeVisibility = 8;
const OptimizeTopology = 16;
// The agent setup's numbers, as the game hands them over.
const SetupFloats = 8;
// The most others the crowd keeps near an agent (DT_CROWDAGENT_MAX_NEIGHBOURS).
const MaxCompany = 6;
const LayersPerTile = 4;
const QueryNodes = 2048;
const ScratchBytes = 1 << 20;
// Four avoidance sampling patterns from coarse to fine, picked by an agent's avoidance quality.
const AvoidanceLevels = [[5, 2, 1], [5, 2, 2], [7, 2, 3], [7, 3, 3]];
// Floats per agent in a crowd snapshot: active, walking, target state, position, velocity,
// remaining distance.
export const AgentFloats = 12;

// The target states the C++ side tells apart: 0 none, 1 pending, 2 following, 3 failed.
function MoveStateOf(R, targetState) {
  if (targetState === R.DT_CROWDAGENT_TARGET_VALID) return 2;
  if (targetState === R.DT_CROWDAGENT_TARGET_REQUESTING ||
      targetState === R.DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
      targetState === R.DT_CROWDAGENT_TARGET_WAITING_FOR_PATH) return 1;
  if (targetState === R.DT_CROWDAGENT_TARGET_FAILED) return 3;
  return 0;
}

class Surface {
  constructor(R, detour) {
    this.R = R;
    this.detour = detour;
    this.tileCache = null;
    this.navMesh = null;
    this.query = null;
    this.crowd = null;
    this.keep = [];  // library objects the tile cache and mesh lean on while they live
    this.warnings = [];  // what Recast said while the surface was built
    this.filter = new R.dtQueryFilter();
    this.refOut = new R.UnsignedIntRef();
    this.pointOut = new R.Vec3();
    this.overPoly = new R.BoolRef();
    this.rayHit = new R.dtRaycastHit();
    this.agentParams = new R.dtCrowdAgentParams();
    this.vecA = new R.Vec3();
    this.vecB = new R.Vec3();
    this.a3 = new Float32Array(3);
    this.b3 = new Float32Array(3);
    this.nearest = new Float32Array(3);
    this.refCell = R._malloc(4);
  }

  release() {
    const R = this.R;
    if (this.crowd) this.detour.freeCrowd(this.crowd);
    for (const object of [this.query, this.tileCache, this.navMesh]) if (object) R.destroy(object);
    for (const object of this.keep) R.destroy(object);
    this.crowd = this.query = this.tileCache = this.navMesh = null;
    this.keep = [];
  }

  destroy() {
    this.release();
    const R = this.R;
    for (const object of [this.filter, this.refOut, this.pointOut, this.overPoly, this.rayHit,
      this.agentParams, this.vecA, this.vecB]) R.destroy(object);
    R._free(this.refCell);
  }

  // ---- building --------------------------------------------------------------------------

  build(s, vertices, indices) {
    this.release();
    this.settings = s;
    const R = this.R;
    const bmin = [Infinity, Infinity, Infinity];
    const bmax = [-Infinity, -Infinity, -Infinity];
    for (let i = 0; i < vertices.length; i += 3)
      for (let k = 0; k < 3; ++k) {
        bmin[k] = Math.min(bmin[k], vertices[i + k]);
        bmax[k] = Math.max(bmax[k], vertices[i + k]);
      }
    // Room above the highest ground for a neighbour to stand, and a cell below the lowest.
    bmin[1] -= s.cellHeight;
    bmax[1] += s.agentHeight;
    // As rcCalcGridSize rounds.
    const gridW = Math.floor((bmax[0] - bmin[0]) / s.cellSize + 0.5);
    const gridH = Math.floor((bmax[2] - bmin[2]) / s.cellSize + 0.5);
    const tilesW = Math.max(1, Math.floor((gridW + s.tileSize - 1) / s.tileSize));
    const tilesH = Math.max(1, Math.floor((gridH + s.tileSize - 1) / s.tileSize));
    this.bmin = bmin;
    this.bmax = bmax;
    if (!this.makeTileCache(tilesW, tilesH)) return 'the tile cache could not be set up';
    if (!this.makeMesh(tilesW, tilesH)) return `the mesh of ${tilesW}x${tilesH} tiles could not be set up`;
    const failed = this.rasteriseTiles(vertices, indices, tilesW, tilesH);
    if (failed) return failed;
    const detour = this.detour;
    for (let ty = 0; ty < tilesH; ++ty)
      for (let tx = 0; tx < tilesW; ++tx)
        if (detour.statusFailed(this.tileCache.buildNavMeshTilesAt(tx, ty, this.navMesh)))
          return `tile (${tx}, ${ty}) could not be built`;
    if (!this.hasPolygons()) return 'nothing walkable came out of the triangles';
    this.crowd = detour.allocCrowd();
    if (!this.crowd.init(s.maxAgents, s.maxAgentRadius, this.navMesh.getNavMesh()))
      return `the crowd of ${s.maxAgents} agents could not be set up`;
    this.setAvoidanceLevels();
    return '';
  }

  makeTileCache(tilesW, tilesH) {
    const R = this.R;
    const s = this.settings;
    const params = new R.dtTileCacheParams();
    for (let k = 0; k < 3; ++k) params.set_orig(k, this.bmin[k]);
    params.set_cs(s.cellSize);
    params.set_ch(s.cellHeight);
    params.set_width(s.tileSize);
    params.set_height(s.tileSize);
    params.set_walkableHeight(s.agentHeight);
    params.set_walkableRadius(s.agentRadius);
    params.set_walkableClimb(s.agentMaxClimb);
    params.set_maxSimplificationError(s.maxEdgeError);
    params.set_maxTiles(tilesW * tilesH * LayersPerTile);
    params.set_maxObstacles(s.maxObstacles);
    this.allocator = new R.RecastLinearAllocator(ScratchBytes);
    this.compressor = new R.RecastFastLZCompressor();
    this.meshProcess = new R.TileCacheMeshProcess();
    // Every polygon is ground, walkable by every neighbour.
    this.meshProcess.process = (paramsPtr, areasPtr, flagsPtr) => {
      const created = R.wrapPointer(paramsPtr, R.dtNavMeshCreateParams);
      const areas = R.wrapPointer(areasPtr, R.UnsignedCharArray);
      const flags = R.wrapPointer(flagsPtr, R.UnsignedShortArray);
      for (let i = 0; i < created.get_polyCount(); ++i) {
        areas.set(i, 0);
        flags.set(i, 1);
      }
    };
    this.keep.push(params, this.allocator, this.compressor, this.meshProcess);
    this.tileCache = new R.TileCache();
    return this.tileCache.init(params, this.allocator, this.compressor, this.meshProcess);
  }

  makeMesh(tilesW, tilesH) {
    const R = this.R;
    const s = this.settings;
    let pow2 = 1;
    while (pow2 < tilesW * tilesH * LayersPerTile) pow2 <<= 1;
    const tileBits = Math.min(Math.floor(Math.log2(pow2)), 14);
    const params = new R.dtNavMeshParams();
    for (let k = 0; k < 3; ++k) params.set_orig(k, this.bmin[k]);
    params.set_tileWidth(s.tileSize * s.cellSize);
    params.set_tileHeight(s.tileSize * s.cellSize);
    params.set_maxTiles(1 << tileBits);
    params.set_maxPolys(1 << (22 - tileBits));
    this.keep.push(params);
    this.navMesh = new R.NavMesh();
    if (!this.navMesh.initTiled(params)) return false;
    this.query = new R.NavMeshQuery();
    return !this.detour.statusFailed(this.query.init(this.navMesh, QueryNodes));
  }

  // As the desktop's TileLayerBuilder: rasterise, drop what cannot be stood on, keep clear of
  // edges by the agent radius and split each tile into height layers for the cache.
  rasteriseTiles(vertices, indices, tilesW, tilesH) {
    const R = this.R;
    const s = this.settings;
    const rc = new R.Recast();
    const { context, impl } = this.makeContext();
    const verts = new R.FloatArray();
    verts.resize(vertices.length);
    new Float32Array(R.HEAPF32.buffer, verts.getDataPointer(), vertices.length).set(vertices);
    const tris = new R.IntArray();
    const areas = new R.UnsignedCharArray();
    const cells = {
      walkableHeight: Math.ceil(s.agentHeight / s.cellHeight),
      walkableClimb: Math.floor(s.agentMaxClimb / s.cellHeight),
      walkableRadius: Math.ceil(s.agentRadius / s.cellSize),
    };
    cells.border = cells.walkableRadius + 3;
    cells.size = s.tileSize + cells.border * 2;
    const gathered = new Int32Array(indices.length);
    let failed = '';
    try {
      for (let ty = 0; ty < tilesH && !failed; ++ty)
        for (let tx = 0; tx < tilesW && !failed; ++tx)
          if (!this.addTile(rc, context, verts, tris, areas, vertices, indices, gathered, cells, tx, ty))
            failed = `tile (${tx}, ${ty}) could not be rasterised`;
    } finally {
      for (const object of [verts, tris, areas, context, impl, rc]) R.destroy(object);
    }
    return failed;
  }

  // Recast's own warnings and errors while rasterising, kept for the game's log as the
  // desktop's build context passes them on; its progress notes and timers are left out.
  makeContext() {
    const R = this.R;
    const impl = new R.RecastBuildContextJsImpl();
    impl.log = (category, text, length) => {
      if (category !== R.RC_LOG_PROGRESS) this.warnings.push(R.UTF8ToString(text, length));
    };
    impl.resetLog = () => {};
    impl.resetTimers = () => {};
    impl.startTimer = () => {};
    impl.stopTimer = () => {};
    impl.getAccumulatedTime = () => -1;
    const context = new R.RecastBuildContext(impl);
    context.enableTimer(false);
    return { context, impl };
  }

  gather(vertices, indices, gathered, lo, hi) {
    let n = 0;
    for (let t = 0; t + 2 < indices.length; t += 3) {
      let minX = Infinity, maxX = -Infinity, minZ = Infinity, maxZ = -Infinity;
      for (let k = 0; k < 3; ++k) {
        const v = indices[t + k] * 3;
        minX = Math.min(minX, vertices[v]);
        maxX = Math.max(maxX, vertices[v]);
        minZ = Math.min(minZ, vertices[v + 2]);
        maxZ = Math.max(maxZ, vertices[v + 2]);
      }
      if (maxX < lo[0] || minX > hi[0] || maxZ < lo[2] || minZ > hi[2]) continue;
      gathered[n++] = indices[t];
      gathered[n++] = indices[t + 1];
      gathered[n++] = indices[t + 2];
    }
    return n / 3;
  }

  addTile(rc, context, verts, tris, areas, vertices, indices, gathered, cells, tx, ty) {
    const R = this.R;
    const s = this.settings;
    const tileWorld = s.tileSize * s.cellSize;
    const border = cells.border * s.cellSize;
    const lo = [this.bmin[0] + tx * tileWorld - border, this.bmin[1], this.bmin[2] + ty * tileWorld - border];
    const hi = [this.bmin[0] + (tx + 1) * tileWorld + border, this.bmax[1],
      this.bmin[2] + (ty + 1) * tileWorld + border];
    const count = this.gather(vertices, indices, gathered, lo, hi);
    if (count === 0) return true;
    tris.resize(count * 3);
    new Int32Array(R.HEAP32.buffer, tris.getDataPointer(), count * 3).set(gathered.subarray(0, count * 3));
    areas.resize(count);
    new Uint8Array(R.HEAPU8.buffer, areas.getDataPointer(), count).fill(0);
    const nv = vertices.length / 3;

    const solid = rc.allocHeightfield();
    try {
      if (!rc.createHeightfield(context, solid, cells.size, cells.size, lo, hi, s.cellSize, s.cellHeight))
        return false;
      rc.markWalkableTriangles(context, s.agentMaxSlope, verts, nv, tris, count, areas);
      if (!rc.rasterizeTriangles(context, verts, nv, tris, areas, count, solid, cells.walkableClimb))
        return false;
      rc.filterLowHangingWalkableObstacles(context, cells.walkableClimb, solid);
      rc.filterLedgeSpans(context, cells.walkableHeight, cells.walkableClimb, solid);
      rc.filterWalkableLowHeightSpans(context, cells.walkableHeight, solid);
      const compact = rc.allocCompactHeightfield();
      try {
        if (!rc.buildCompactHeightfield(context, cells.walkableHeight, cells.walkableClimb, solid, compact))
          return false;
        if (!rc.erodeWalkableArea(context, cells.walkableRadius, compact)) return false;
        const layers = rc.allocHeightfieldLayerSet();
        try {
          if (!rc.buildHeightfieldLayers(context, compact, cells.border, cells.walkableHeight, layers))
            return false;
          return this.addLayers(rc, layers, tx, ty);
        } finally {
          rc.freeHeightfieldLayerSet(layers);
        }
      } finally {
        rc.freeCompactHeightfield(compact);
      }
    } finally {
      rc.freeHeightfield(solid);
    }
  }

  addLayers(rc, layers, tx, ty) {
    const R = this.R;
    const detour = this.detour;
    const builder = new R.DetourTileCacheBuilder();
    const dropped = [];
    try {
      for (let i = 0; i < layers.get_nlayers(); ++i) {
        const layer = layers.get_layers(i);
        const header = new R.dtTileCacheLayerHeader();
        header.set_magic(detour.TILECACHE_MAGIC);
        header.set_version(detour.TILECACHE_VERSION);
        header.set_tx(tx);
        header.set_ty(ty);
        header.set_tlayer(i);
        for (let k = 0; k < 3; ++k) {
          header.set_bmin(k, layer.get_bmin(k));
          header.set_bmax(k, layer.get_bmax(k));
        }
        for (const field of ['width', 'height', 'minx', 'maxx', 'miny', 'maxy', 'hmin', 'hmax'])
          header[`set_${field}`](layer[`get_${field}`]());
        const heights = rc.getHeightfieldLayerHeights(layer);
        const areas = rc.getHeightfieldLayerAreas(layer);
        const cons = rc.getHeightfieldLayerCons(layer);
        const data = new R.UnsignedCharArray();
        const status = builder.buildTileCacheLayer(this.compressor, header, heights, areas, cons, data);
        for (const object of [header, heights, areas, cons]) R.destroy(object);
        if (detour.statusFailed(status)) {
          R.destroy(data);
          return false;
        }
        const added = this.tileCache.addTile(data, R.DT_COMPRESSEDTILE_FREE_DATA);
        if (detour.statusFailed(added.get_status())) {
          dropped.push(i);
        } else {
          // The cache owns the bytes now: the wrapper goes without taking them along.
          data.set_isView(true);
        }
        R.destroy(data);
      }
      if (dropped.length > 0)
        this.warnings.push(`tile (${tx}, ${ty}) has more height layers than the surface holds; ` +
          `${dropped.length} layers from layer ${dropped[0]} on left out`);
      return true;
    } finally {
      R.destroy(builder);
    }
  }

  hasPolygons() {
    const R = this.R;
    for (let i = 0; i < this.navMesh.getMaxTiles(); ++i) {
      const tile = this.navMesh.getTile(i);
      if (R.getPointer(tile) === 0) continue;
      const header = tile.get_header();
      if (R.getPointer(header) !== 0 && header.get_polyCount() > 0) return true;
    }
    return false;
  }

  setAvoidanceLevels() {
    const R = this.R;
    const params = new R.dtObstacleAvoidanceParams();
    const base = this.crowd.getObstacleAvoidanceParams(0);
    for (const field of ['weightDesVel', 'weightCurVel', 'weightSide', 'weightToi', 'horizTime', 'gridSize'])
      params[`set_${field}`](base[`get_${field}`]());
    AvoidanceLevels.forEach(([divs, rings, depth], i) => {
      params.set_velBias(0.5);
      params.set_adaptiveDivs(divs);
      params.set_adaptiveRings(rings);
      params.set_adaptiveDepth(depth);
      this.crowd.setObstacleAvoidanceParams(i, params);
    });
    R.destroy(params);
  }
}

// One bridge per page: the surfaces by number and the calls nav-library.js forwards.
export class NavBridge {
  constructor(recast) {
    this.R = recast;
    this.detour = new recast.Detour();
    this.surfaces = new Map();
    this.nextHandle = 1;
    this.lastError = '';
    this.warnings = [];  // Recast's notes from the last build, one line each
    // What the game's C++ hands over, copied out of its heap number by number.
    this.p = new Float32Array(3);
    this.q = new Float32Array(3);
    this.half = new Float32Array(3);
    this.setup = new Float32Array(SetupFloats);
    this.out = new Float32Array(4);
    this.ref = new Uint32Array(1);
    this.views = new Map();
  }

  // A view of count floats of the game's heap at byte address ptr, made once per address.
  view(heap, ptr, count) {
    let view = this.views.get(ptr);
    if (!view || view.buffer !== heap.buffer || view.length !== count) {
      view = new Float32Array(heap.buffer, ptr, count);
      this.views.set(ptr, view);
    }
    return view;
  }

  // settings: the NavBuildSettings numbers and the crowd's largest agent radius; vertices and
  // indices: typed views of the game's heap. A handle above 0, or 0 with lastError saying why.
  build(settings, vertices, indices) {
    const surface = new Surface(this.R, this.detour);
    let why;
    try {
      why = surface.build(settings, vertices, indices);
    } catch (error) {
      why = `the navigation module failed: ${error}`;
    }
    if (why) {
      this.warnings = surface.warnings.splice(0);
      surface.destroy();
      this.lastError = why;
      return 0;
    }
    const handle = this.nextHandle++;
    this.surfaces.set(handle, surface);
    this.warnings = surface.warnings.splice(0);
    return handle;
  }

  release(handle) {
    const surface = this.surfaces.get(handle);
    if (!surface) return;
    surface.destroy();
    this.surfaces.delete(handle);
  }

  // ---- queries ---------------------------------------------------------------------------

  // The nearest surface point within the box: true with the point in out[0..2].
  nearest(handle, point, half, out) {
    const s = this.surfaces.get(handle);
    if (!s) return false;
    const status = s.query.findNearestPoly(point, half, s.filter, s.refOut, s.pointOut, s.overPoly);
    if (this.detour.statusFailed(status) || s.refOut.get_value() === 0) return false;
    out[0] = s.pointOut.get_x();
    out[1] = s.pointOut.get_y();
    out[2] = s.pointOut.get_z();
    return true;
  }

  // The library draws from its own generator; the game's Random seeds it for each draw, so a
  // seeded run still picks the same points.
  randomPoint(handle, seed, out) {
    const s = this.surfaces.get(handle);
    if (!s) return false;
    this.R.FastRand.prototype.setSeed(seed >>> 0);
    const status = s.query.findRandomPoint(s.filter, s.refOut, s.pointOut);
    if (this.detour.statusFailed(status) || s.refOut.get_value() === 0) return false;
    out[0] = s.pointOut.get_x();
    out[1] = s.pointOut.get_y();
    out[2] = s.pointOut.get_z();
    return true;
  }

  // -1 when the ray starts off the surface (start in out), 0 when the way is clear, 1 when an
  // edge stops it at fraction out[3] from the start found in out[0..2].
  raycast(handle, from, to, half, out) {
    const s = this.surfaces.get(handle);
    if (!s) return -1;
    const status = s.query.findNearestPoly(from, half, s.filter, s.refOut, s.pointOut, s.overPoly);
    const startRef = s.refOut.get_value();
    if (this.detour.statusFailed(status) || startRef === 0) return -1;
    s.nearest[0] = out[0] = s.pointOut.get_x();
    s.nearest[1] = out[1] = s.pointOut.get_y();
    s.nearest[2] = out[2] = s.pointOut.get_z();
    s.query.raycast(startRef, s.nearest, to, s.filter, 0, s.rayHit, 0);
    const t = s.rayHit.get_t();
    if (t > 3.0e38) return 0;
    out[3] = t;
    return 1;
  }

  // ---- carving ---------------------------------------------------------------------------

  // 0 taken (the reference in refOut[0]), 1 busy for now, 2 refused.
  classify(status) {
    if (this.detour.statusSucceed(status)) return 0;
    return this.detour.statusDetail(status, this.detour.BUFFER_TOO_SMALL) ? 1 : 2;
  }

  addBox(handle, center, half, yaw, refOut) {
    const s = this.surfaces.get(handle);
    if (!s) return 2;
    s.vecA.set_x(center[0]); s.vecA.set_y(center[1]); s.vecA.set_z(center[2]);
    s.vecB.set_x(half[0]); s.vecB.set_y(half[1]); s.vecB.set_z(half[2]);
    const result = s.tileCache.addBoxObstacle(s.vecA, s.vecB, yaw);
    return this.obstacleTaken(s, result, refOut);
  }

  addCylinder(handle, bottom, radius, height, refOut) {
    const s = this.surfaces.get(handle);
    if (!s) return 2;
    s.vecA.set_x(bottom[0]); s.vecA.set_y(bottom[1]); s.vecA.set_z(bottom[2]);
    const result = s.tileCache.addCylinderObstacle(s.vecA, radius, height);
    return this.obstacleTaken(s, result, refOut);
  }

  obstacleTaken(s, result, refOut) {
    const answer = this.classify(result.get_status());
    if (answer === 0) {
      // The binding hands over the address of a cell holding the obstacle's 32-bit reference.
      refOut[0] = this.R.HEAPU32[this.R.getPointer(result.get_ref()) >>> 2];
      s.busy = true;
    }
    return answer;
  }

  removeObstacle(handle, ref) {
    const s = this.surfaces.get(handle);
    if (!s || ref === 0) return 0;
    // And it takes one back the same way: by the address of a cell holding it.
    this.R.HEAPU32[s.refCell >>> 2] = ref;
    const answer = this.classify(s.tileCache.removeObstacle(s.refCell));
    if (answer === 0) s.busy = true;
    // A reference the cache no longer knows has nothing left to take away.
    return answer === 2 ? 0 : answer;
  }

  // Rebuilds at most maxTiles touched tiles: 1 once nothing is left, 0 while tiles remain,
  // -1 (with lastError) when a rebuild failed.
  updateTiles(handle, maxTiles) {
    const s = this.surfaces.get(handle);
    if (!s || !s.busy) return 1;
    let upToDate = false;
    let failure = 0;
    for (let i = 0; i < Math.max(1, maxTiles) && !upToDate; ++i) {
      const result = s.tileCache.update(s.navMesh);
      upToDate = result.get_upToDate();
      if (this.detour.statusFailed(result.get_status())) failure = result.get_status() >>> 0;
    }
    s.busy = !upToDate;
    if (failure) {
      this.lastError = `status 0x${failure.toString(16)}`;
      return -1;
    }
    return upToDate ? 1 : 0;
  }

  // ---- crowd -----------------------------------------------------------------------------

  // setup: radius, height, maxSpeed, maxAcceleration, avoidanceQuality, avoids, straightens,
  // lookRange (0: the widest).
  paramsOf(s, setup) {
    const p = s.agentParams;
    p.set_radius(setup[0]);
    p.set_height(setup[1]);
    p.set_maxSpeed(setup[2]);
    p.set_maxAcceleration(setup[3]);
    const widest = setup[0] * 5.0;
    p.set_collisionQueryRange(setup[7] > 0 ? Math.min(setup[7], widest) : widest);
    p.set_pathOptimizationRange(setup[0] * 30.0);
    // Pushing apart from afar makes two neighbours meeting head-on stall.
    p.set_separationWeight(0.0);
    p.set_updateFlags(AnticipateTurns | OptimizeTopology | (setup[5] ? ObstacleAvoidance : 0) |
      (setup[6] ? OptimizeVisibility : 0));
    p.set_obstacleAvoidanceType(Math.min(3, Math.max(0, Math.round(setup[4]))));
    p.set_queryFilterType(0);
    return p;
  }

  addAgent(handle, position, setup) {
    const s = this.surfaces.get(handle);
    if (!s || !s.crowd) return -1;
    const index = s.crowd.addAgent(position, this.paramsOf(s, setup));
    if (index >= 0 && s.crowd.getAgent(index).get_state() !== this.R.DT_CROWDAGENT_STATE_WALKING) {
      s.crowd.removeAgent(index);
      return -1;
    }
    return index;
  }

  agent(s, index) {
    if (!s || !s.crowd || index < 0 || index >= s.crowd.getAgentCount()) return null;
    const agent = s.crowd.getAgent(index);
    return agent.get_active() ? agent : null;
  }

  removeAgent(handle, index) {
    const s = this.surfaces.get(handle);
    if (this.agent(s, index)) s.crowd.removeAgent(index);
  }

  setAgentSetup(handle, index, setup) {
    const s = this.surfaces.get(handle);
    if (this.agent(s, index)) s.crowd.updateAgentParameters(index, this.paramsOf(s, setup));
  }

  requestMove(handle, index, target, half) {
    const s = this.surfaces.get(handle);
    if (!this.agent(s, index)) return false;
    const status = s.query.findNearestPoly(target, half, s.filter, s.refOut, s.pointOut, s.overPoly);
    const ref = s.refOut.get_value();
    if (this.detour.statusFailed(status) || ref === 0) return false;
    s.nearest[0] = s.pointOut.get_x();
    s.nearest[1] = s.pointOut.get_y();
    s.nearest[2] = s.pointOut.get_z();
    return s.crowd.requestMoveTarget(index, ref, s.nearest);
  }

  resetMove(handle, index) {
    const s = this.surfaces.get(handle);
    if (this.agent(s, index)) s.crowd.resetMoveTarget(index);
  }

  // Drops the agent's speed to nothing at once, rather than braking over a few frames.
  halt(handle, index) {
    const s = this.surfaces.get(handle);
    if (!this.agent(s, index)) return;
    const agent = s.crowd.getEditableAgent(index);
    for (let k = 0; k < 3; ++k) {
      agent.set_vel(k, 0);
      agent.set_nvel(k, 0);
      agent.set_dvel(k, 0);
    }
    agent.set_desiredSpeed(0);
  }

  capacity(handle) {
    const s = this.surfaces.get(handle);
    return s && s.crowd ? s.crowd.getAgentCount() : 0;
  }

  // Writes the agent's AgentFloats numbers at out[0..]: active, walking, move state, position,
  // velocity, remaining distance, whether others are near enough to steer round.
  readAgent(s, index, out, at) {
    const R = this.R;
    const agent = this.agent(s, index);
    if (!agent) {
      out.fill(0, at, at + AgentFloats);
      return;
    }
    out[at] = 1;
    out[at + 1] = agent.get_state() === R.DT_CROWDAGENT_STATE_WALKING ? 1 : 0;
    const targetState = agent.get_targetState();
    out[at + 2] = MoveStateOf(R, targetState);
    for (let k = 0; k < 3; ++k) {
      out[at + 3 + k] = agent.get_npos(k);
      out[at + 6 + k] = agent.get_vel(k);
    }
    out[at + 9] = this.remaining(agent, targetState, out, at + 3);
    const company = agent.get_nneis();
    out[at + 10] = company > 0 ? 1 : 0;
    // Kept as squared distances, the farthest of a full company last.
    out[at + 11] = company >= MaxCompany ? Math.sqrt(agent.get_neis(MaxCompany - 1).get_dist()) : -1;
  }

  // Along the corners of the path the crowd follows, then straight to its end. Where the
  // corners stop short, the rest is reckoned to the asked-for target: the binding does not show
  // the corridor's own end.
  remaining(agent, targetState, out, at) {
    const R = this.R;
    if (targetState === R.DT_CROWDAGENT_TARGET_NONE || targetState === R.DT_CROWDAGENT_TARGET_VELOCITY)
      return 0;
    let x = out[at], y = out[at + 1], z = out[at + 2];
    if (targetState !== R.DT_CROWDAGENT_TARGET_VALID) return this.toTarget(agent, x, y, z);
    let total = 0;
    const corners = agent.get_ncorners();
    for (let i = 0; i < corners; ++i) {
      const cx = agent.get_cornerVerts(i * 3), cy = agent.get_cornerVerts(i * 3 + 1),
        cz = agent.get_cornerVerts(i * 3 + 2);
      total += Math.hypot(cx - x, cy - y, cz - z);
      x = cx; y = cy; z = cz;
    }
    const reachesEnd = corners > 0 && (agent.get_cornerFlags(corners - 1) & R.DT_STRAIGHTPATH_END);
    if (!reachesEnd) total += this.toTarget(agent, x, y, z);
    return total;
  }

  toTarget(agent, x, y, z) {
    return Math.hypot(agent.get_targetPos(0) - x, agent.get_targetPos(1) - y, agent.get_targetPos(2) - z);
  }

  readAgentInto(handle, index, out) {
    this.readAgent(this.surfaces.get(handle), index, out, 0);
  }

  // Moves the crowd on and writes every member's numbers, AgentFloats each, into out.
  updateCrowd(handle, deltaTime, out) {
    const s = this.surfaces.get(handle);
    if (!s || !s.crowd) return;
    if (deltaTime > 0) s.crowd.update(deltaTime, null);
    const count = Math.min(s.crowd.getAgentCount(), Math.floor(out.length / AgentFloats));
    for (let i = 0; i < count; ++i) this.readAgent(s, i, out, i * AgentFloats);
  }
}

// Loads the module beside this file and makes the page's bridge; the game's start waits on it.
export async function startNavigation(moduleUrl) {
  const { default: Recast } = await import(moduleUrl);
  // Its notes (such as falling back from streaming compilation) go where the game's own go.
  const quiet = { print: (text) => console.log(text), printErr: (text) => console.log(text) };
  return new NavBridge(await Recast(quiet));
}
