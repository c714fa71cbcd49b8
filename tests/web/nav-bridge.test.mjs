// The browser build's navigation bridge (engine/nav/web/recast-bridge.mjs) on the Recast/Detour
// module the page loads, run in Node without a browser: the surface keeps the agents' radius
// from its edges, carves cut it and give it back, the cache's limits come back as busy or
// refused, a crowd member walks round a carve to its target, and what Recast says while building
// is kept for the game's log. Run by scripts/test.
import { test, before } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import path from 'node:path';
import { NavBridge, AgentFloats } from '../../engine/nav/web/recast-bridge.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const dist = path.join(here, '../../app/web/node_modules/@recast-navigation/wasm/dist');

// The game's default NavBuildSettings, and the crowd radius the desktop derives from them.
const settings = {
  cellSize: 0.25, cellHeight: 0.1, agentRadius: 0.35, agentHeight: 1.6, agentMaxClimb: 0.4,
  agentMaxSlope: 45, tileSize: 32, maxObstacles: 128, maxAgents: 16, maxEdgeError: 1.3,
  maxAgentRadius: 0.525,
};
// radius, height, speed, acceleration, avoidance quality
const walker = [0.35, 1.6, 1.2, 8.0, 1];
const half = [0.5, 1.6, 0.5];
let nav;

// A flat 20 m square from -10 to 10 on x and z, counter-clockwise seen from above.
function square(overrides = {}) {
  const vertices = new Float32Array([-10, 0, -10, 10, 0, -10, 10, 0, 10, -10, 0, 10]);
  const indices = new Int32Array([0, 2, 1, 0, 3, 2]);
  const handle = nav.build({ ...settings, ...overrides }, vertices, indices);
  assert.ok(handle > 0, nav.lastError);
  return handle;
}

function settle(handle) {
  for (let i = 0; i < 100; ++i) if (nav.updateTiles(handle, 8) === 1) return;
  assert.fail('the carves never reached the tiles');
}

// The surface point found nearest, when it lies within the box's reach across (the library
// may answer with a point beyond it, as the C++ side's callers know).
function found(handle, point, extents = half) {
  const out = new Float32Array(4);
  if (!nav.nearest(handle, point, extents, out)) return null;
  return Math.hypot(out[0] - point[0], out[2] - point[2]) <= Math.hypot(extents[0], extents[2]) ? out : null;
}

before(async () => {
  const { default: Recast } = await import(path.join(dist, 'recast-navigation.wasm.js'));
  const quiet = { print: () => {}, printErr: () => {} };
  nav = new NavBridge(await Recast({ ...quiet, wasmBinary: readFileSync(path.join(dist, 'recast-navigation.wasm.wasm')) }));
});

test('the surface lies on the ground and keeps the agent radius from its edges', () => {
  const handle = square();
  const middle = found(handle, [2, 1, 3], [1, 2, 1]);
  assert.ok(middle, 'nothing found in the middle of the square');
  // On the ground, to within a cell of height, straight below the point.
  assert.ok(Math.abs(middle[1]) <= settings.cellHeight + 1e-4, `height ${middle[1]}`);
  assert.ok(Math.abs(middle[0] - 2) < 1e-4 && Math.abs(middle[2] - 3) < 1e-4);
  // 0.35 m of radius is two cells of 0.25: the walkable part stops half a metre in.
  const edge = found(handle, [10, 0, 0], [1, 2, 1]);
  assert.ok(edge && edge[0] <= 9.5 + 0.05 && edge[0] >= 9.5 - settings.cellSize, `edge at ${edge && edge[0]}`);
  assert.equal(found(handle, [30, 0, 0]), null);
  nav.release(handle);
});

test('a carve cuts the surface and its removal gives it back', () => {
  const handle = square();
  const ref = new Uint32Array(1);
  const refs = [];
  // A box 2 m wide at the middle and a cylinder of radius 1 at (5, 5).
  assert.equal(nav.addBox(handle, [0, 0.5, 0], [1, 1, 1], 0, ref), 0);
  refs.push(ref[0]);
  assert.equal(nav.addCylinder(handle, [5, 0, 5], 1, 2, ref), 0);
  refs.push(ref[0]);
  assert.notEqual(refs[0], refs[1]);
  settle(handle);
  const out = new Float32Array(4);
  for (const point of [[0, 0, 0], [5, 0, 5]]) assert.equal(found(handle, point, [0.2, 1.6, 0.2]), null);
  // A ray along x through the box is stopped at its side, x = -1, to within a cell (the
  // navigation service widens a carve by the agent radius before it gets here).
  assert.equal(nav.raycast(handle, [-5, 0, 0], [5, 0, 0], half, out), 1);
  const stop = -5 + 10 * out[3];
  assert.ok(stop <= -1 + 0.05 && stop > -1 - settings.cellSize, `stopped at ${stop}`);
  // Taking the box back reopens the middle; the cylinder's cut stays.
  assert.equal(nav.removeObstacle(handle, refs[0]), 0);
  settle(handle);
  assert.ok(found(handle, [0, 0, 0], [0.2, 1.6, 0.2]));
  assert.equal(found(handle, [5, 0, 5], [0.2, 1.6, 0.2]), null);
  assert.equal(nav.raycast(handle, [-5, 0, 0], [5, 0, 0], half, out), 0);
  // A reference already taken back, or never handed out, has nothing left to take away.
  assert.equal(nav.removeObstacle(handle, refs[0]), 0);
  assert.equal(nav.removeObstacle(handle, 12345), 0);
  nav.release(handle);
});

test('the cache answers busy when its queue is full and refused when it has no room', () => {
  const cases = [
    // The tile cache queues 64 requests between updates; the 65th waits for the next update.
    { name: 'queue', maxObstacles: 128, adds: 65, last: 1 },
    // With room for two obstacles, a third is refused for good.
    { name: 'room', maxObstacles: 2, adds: 3, last: 2 },
  ];
  for (const c of cases) {
    const handle = square({ maxObstacles: c.maxObstacles });
    const ref = new Uint32Array(1);
    const answers = [];
    for (let i = 0; i < c.adds; ++i) answers.push(nav.addCylinder(handle, [-8 + (i % 16), 0, -8 + Math.floor(i / 16)], 0.2, 1, ref));
    assert.deepEqual(answers.slice(0, -1), new Array(c.adds - 1).fill(0), c.name);
    assert.equal(answers.at(-1), c.last, c.name);
    nav.release(handle);
  }
});

test('a crowd member walks round a carve to its target', () => {
  const handle = square();
  const ref = new Uint32Array(1);
  // A wall 1 m thick and 8 m long across the way from (-5, 0) to (5, 0).
  assert.equal(nav.addBox(handle, [0, 0.5, 0], [0.5, 1, 4], 0, ref), 0);
  settle(handle);
  assert.equal(nav.addAgent(handle, [30, 0, 0], walker), -1, 'an agent off the surface joined');
  const agent = nav.addAgent(handle, [-5, 0, 0], walker);
  assert.ok(agent >= 0);
  assert.ok(nav.requestMove(handle, agent, [5, 0, 0], half));
  const out = new Float32Array(settings.maxAgents * AgentFloats);
  const at = agent * AgentFloats;
  nav.updateCrowd(handle, 0.1, out);
  // Round the wall is longer than the straight 10 m.
  assert.ok(out[at + 9] > 10, `remaining ${out[at + 9]}`);
  let minRemaining = Infinity;
  for (let step = 0; step < 400; ++step) {
    nav.updateCrowd(handle, 1 / 30, out);
    const [x, z] = [out[at + 3], out[at + 5]];
    assert.ok(!(Math.abs(x) < 0.5 && Math.abs(z) < 4), `walked into the wall at ${x}, ${z}`);
    minRemaining = Math.min(minRemaining, out[at + 9]);
  }
  assert.equal(out[at + 1], 1, 'the agent left the surface');
  assert.ok(Math.hypot(out[at + 3] - 5, out[at + 5]) < 0.5, `ended at ${out[at + 3]}, ${out[at + 5]}`);
  assert.ok(minRemaining < 0.5);
  // Halting drops its speed at once.
  assert.ok(nav.requestMove(handle, agent, [-5, 0, 6], half));
  for (let step = 0; step < 30; ++step) nav.updateCrowd(handle, 1 / 30, out);
  assert.ok(Math.hypot(out[at + 6], out[at + 8]) > 0.5, 'the agent is not under way');
  nav.halt(handle, agent);
  nav.readAgentInto(handle, agent, out.subarray(at, at + AgentFloats));
  assert.deepEqual([out[at + 6], out[at + 7], out[at + 8]], [0, 0, 0]);
  nav.release(handle);
});

test('random points lie on the surface and follow the seed they are given', () => {
  const handle = square();
  const a = new Float32Array(4);
  const b = new Float32Array(4);
  assert.ok(nav.randomPoint(handle, 1234, a));
  assert.ok(nav.randomPoint(handle, 1234, b));
  assert.deepEqual(a, b);
  for (let seed = 1; seed < 40; ++seed) {
    assert.ok(nav.randomPoint(handle, seed, a));
    // Inside the square less its eroded edge of half a metre.
    assert.ok(Math.abs(a[0]) <= 9.55 && Math.abs(a[2]) <= 9.55, `point ${a[0]}, ${a[2]}`);
  }
  nav.release(handle);
});

test('a tower of floors is built as far as the tiles hold, and what Recast said is kept', () => {
  // 70 floors 4 m square, 2 m apart: more than a tile's 4 layers and more than Recast stacks.
  const vertices = [];
  const indices = [];
  for (let floor = 0; floor < 70; ++floor) {
    const y = floor * 2;
    const first = floor * 4;
    vertices.push(-2, y, -2, 2, y, -2, 2, y, 2, -2, y, 2);
    indices.push(first, first + 2, first + 1, first, first + 3, first + 2);
  }
  const handle = nav.build(settings, new Float32Array(vertices), new Int32Array(indices));
  assert.ok(handle > 0, nav.lastError);
  assert.ok(nav.warnings.some((line) => line.startsWith('rcBuildCompactHeightfield')), nav.warnings.join('\n'));
  assert.ok(nav.warnings.some((line) => line.startsWith('tile (0, 0)') && line.includes('from layer 4 on')),
    nav.warnings.join('\n'));
  // The lowest floor is walkable.
  assert.ok(found(handle, [0, 0, 0]));
  nav.release(handle);
});
