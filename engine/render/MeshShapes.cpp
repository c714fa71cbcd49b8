// Shape builders. Rings run through angle θ at (cos θ, −sin θ) in x, z so that quads
// (bottom k, bottom k+1, top k+1, top k) wind counter-clockwise seen from outside.
#include "engine/render/MeshShapes.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

// Applied to a point from right to left: scale, then turn, then move. Unturned, with scale 2 and
// position (5, 0, 0), the point (1, 0, 0) lands at (7, 0, 0).
glm::mat4 Pose(const glm::vec3& position, const glm::vec3& eulerDegrees, const glm::vec3& scale) {
    return glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(QuatFromEuler(eulerDegrees)) *
           glm::scale(glm::mat4(1.0f), scale);
}

namespace Shapes {
namespace {

constexpr float kTau = glm::two_pi<float>();

// Raises a count that is too low and logs it, so a bad argument still yields a closed shape.
int AtLeast(int value, int minimum, const char* what) {
    if (value >= minimum) return value;
    Log::Warning("mesh shape: {} {} is too few, using {}", what, value, minimum);
    return minimum;
}

float Positive(float value, const char* what) {
    // Infinity is above zero, so it needs the finite test as well.
    if (std::isfinite(value) && value > 0.0f) return value;
    Log::Warning("mesh shape: {} {} is not a positive size, using 1", what, value);
    return 1.0f;
}

// The minus makes growing angles run counter-clockwise seen from above: a quarter turn leads from
// +x to -z. The winding in the bands and fans depends on it.
glm::vec3 Ring(float angle) {
    return {std::cos(angle), 0.0f, -std::sin(angle)};
}

// Adds to all three arrays together, so they stay one entry per vertex, and returns the index for
// the triangles.
std::uint32_t AddVertex(Mesh& mesh, const glm::vec3& position, const glm::vec3& normal,
                        const glm::vec4& color) {
    mesh.positions.push_back(position);
    mesh.normals.push_back(normal);
    mesh.colors.push_back(color);
    return static_cast<std::uint32_t>(mesh.positions.size() - 1);
}

// The corners must go counter-clockwise seen from outside; the quad is split along a to c.
void AddQuad(Mesh& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    mesh.indices.insert(mesh.indices.end(), {a, b, c, a, c, d});
}

// Joins two rows of `count` vertices going round (lower row first) into a band of quads.
void AddBand(Mesh& mesh, std::uint32_t lower, std::uint32_t upper, int count) {
    for (int k = 0; k < count; ++k) {
        // The last column wraps round to the first: with 8 vertices, k = 7 joins to 0, so the seam
        // needs no extra vertices.
        const auto next = static_cast<std::uint32_t>((k + 1) % count);
        const auto here = static_cast<std::uint32_t>(k);
        AddQuad(mesh, lower + here, lower + next, upper + next, upper + here);
    }
}

// A fan from a centre vertex to a row; `up` says which side faces out.
void AddFan(Mesh& mesh, std::uint32_t centre, std::uint32_t row, int count, bool up) {
    for (int k = 0; k < count; ++k) {
        const std::uint32_t here = row + static_cast<std::uint32_t>(k);
        const std::uint32_t next = row + static_cast<std::uint32_t>((k + 1) % count);
        // Rows run counter-clockwise from above, so centre, here, next faces up; seen from below
        // the same order would be clockwise, hence the swap.
        if (up)
            mesh.indices.insert(mesh.indices.end(), {centre, here, next});
        else
            mesh.indices.insert(mesh.indices.end(), {centre, next, here});
    }
}

// The axes of one box side: n points outward, and u and v span the side.
struct Face {
    glm::vec3 n, u, v;  // u × v = n
};
// Each row has to keep the cross product rule, or its side would wind inward. For the first, (0,
// 0, -1) × (0, 1, 0) = (1, 0, 0).
constexpr Face kFaces[6] = {
    {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
    {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
    {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
};

// Grid coordinates along one axis of a rounded box: steps through the rounded ends, with the
// flat middle between them (dropped when the rounding meets in the middle).
std::vector<float> RoundedAxis(float half, float radius, int segments) {
    const float inner = half - radius;
    std::vector<float> values;
    // With half 1, radius 0.25 and 2 segments this loop gives -1, -0.875, -0.75 and the next one
    // 0.75, 0.875, 1; the gap between them is the flat middle.
    for (int k = 0; k <= segments; ++k)
        values.push_back(-inner - radius * (1.0f - float(k) / segments));
    for (int k = 0; k <= segments; ++k) {
        // With no flat middle the first loop has already ended at 0, and a second 0 would make a
        // strip of no width.
        if (k == 0 && inner <= 1e-6f) continue;
        values.push_back(inner + radius * float(k) / segments);
    }
    return values;
}

// Picks the entry of values that belongs to the axis v lies along. The sign of v is ignored, so
// (0, 0, -1) reads z; v has to be a unit axis.
float Axis(const glm::vec3& v, const glm::vec3& values) {
    return std::abs(v.x) > 0.5f ? values.x : std::abs(v.y) > 0.5f ? values.y : values.z;
}

// The two normal weights set the tilt: 0 and 1 point straight out for a wall, 1 and 0 straight up
// for a cap. Both zero would leave nothing to normalise.
void AddRow(Mesh& mesh, float radius, float y, int segments, const glm::vec4& color,
            float normalY = 0.0f, float normalRadial = 1.0f) {
    for (int k = 0; k < segments; ++k) {
        const glm::vec3 ring = Ring(kTau * float(k) / segments);
        AddVertex(mesh, ring * radius + glm::vec3(0, y, 0),
                  glm::normalize(ring * normalRadial + glm::vec3(0, normalY, 0)), color);
    }
}

}  // namespace

Mesh Box(const glm::vec3& size, const glm::vec4& color) {
    // A negative size counts as its absolute value, so it cannot turn the box inside out.
    const glm::vec3 half = glm::abs(size) * 0.5f;
    Mesh mesh;
    for (const Face& f : kFaces) {
        // Each side gets four vertices of its own, 24 in all, because a shared corner could not
        // hold three different normals.
        const auto first = static_cast<std::uint32_t>(mesh.positions.size());
        const glm::vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const glm::vec2& c : corners)
            AddVertex(mesh, half * (f.n + c.x * f.u + c.y * f.v), f.n, color);
        AddQuad(mesh, first, first + 1, first + 2, first + 3);
    }
    return mesh;
}

Mesh RoundedBox(const glm::vec3& size, float radius, int segments, const glm::vec4& color) {
    const glm::vec3 half = glm::abs(size) * 0.5f;
    const float maxRadius = std::min({half.x, half.y, half.z});
    // Also catches NaN, which then gives a plain box.
    if (!(radius > 0.0f)) return Box(size, color);
    if (radius > maxRadius) {
        Log::Warning("mesh shape: rounding {} is more than half the box ({}), using {}", radius,
                     maxRadius, maxRadius);
        // Beyond this the inner box below would have a negative size and the clamp would have its
        // limits crossed.
        radius = maxRadius;
    }
    segments = AtLeast(segments, 1, "rounding segments");
    // The rounded box is the set of points within radius of this smaller box, and the vertices are
    // placed from that.
    const glm::vec3 inner = half - glm::vec3(radius);
    Mesh mesh;
    for (const Face& f : kFaces) {
        const std::vector<float> us = RoundedAxis(Axis(f.u, half), radius, segments);
        const std::vector<float> vs = RoundedAxis(Axis(f.v, half), radius, segments);
        const auto first = static_cast<std::uint32_t>(mesh.positions.size());
        for (float b : vs) {
            for (float a : us) {
                // The point starts on the sharp box, and core is the nearest point of the inner
                // box. Going radius from core toward it rounds edges and corners and leaves the
                // middle flat. For a box of side 2 and radius 0.25, the corner (1, 1, 1) has core
                // (0.75, 0.75, 0.75) and ends at 0.894 on each axis.
                const glm::vec3 p = f.n * Axis(f.n, half) + f.u * a + f.v * b;
                const glm::vec3 core = glm::clamp(p, -inner, inner);
                const glm::vec3 out = p - core;
                const float length = glm::length(out);
                const glm::vec3 n = length > 1e-6f ? out / length : f.n;
                AddVertex(mesh, core + n * radius, n, color);
            }
        }
        const auto width = static_cast<std::uint32_t>(us.size());
        for (std::uint32_t y = 0; y + 1 < vs.size(); ++y)
            for (std::uint32_t x = 0; x + 1 < width; ++x) {
                // Vertices lie row by row along u, so the one above is width further on.
                // Neighbouring sides repeat the vertices along their common edge with equal
                // normals, so no crease shows.
                const std::uint32_t at = first + y * width + x;
                AddQuad(mesh, at, at + 1, at + width + 1, at + width);
            }
    }
    return mesh;
}

Mesh Cylinder(float radius, float height, int segments, const glm::vec4& color) {
    radius = Positive(radius, "cylinder radius");
    height = Positive(height, "cylinder height");
    segments = AtLeast(segments, 3, "cylinder segments");
    const float half = height * 0.5f;
    Mesh mesh;
    // The lower wall row has to come first: the band below takes it to start at 0 and the upper
    // row at segments.
    AddRow(mesh, radius, -half, segments, color);
    AddRow(mesh, radius, half, segments, color);
    AddBand(mesh, 0, static_cast<std::uint32_t>(segments), segments);
    const auto top = static_cast<std::uint32_t>(mesh.positions.size());
    // The cap repeats the rim with upward normals, which keeps the edge sharp. With 8 segments the
    // walls use vertices 0 to 15, the top rim 16 to 23 and its centre 24.
    AddRow(mesh, radius, half, segments, color, 1.0f, 0.0f);
    const std::uint32_t topCentre = AddVertex(mesh, {0, half, 0}, {0, 1, 0}, color);
    AddFan(mesh, topCentre, top, segments, true);
    const auto bottom = static_cast<std::uint32_t>(mesh.positions.size());
    AddRow(mesh, radius, -half, segments, color, -1.0f, 0.0f);
    const std::uint32_t bottomCentre = AddVertex(mesh, {0, -half, 0}, {0, -1, 0}, color);
    AddFan(mesh, bottomCentre, bottom, segments, false);
    return mesh;
}

Mesh Cone(float radius, float height, int segments, const glm::vec4& color) {
    radius = Positive(radius, "cone radius");
    height = Positive(height, "cone height");
    segments = AtLeast(segments, 3, "cone segments");
    const float half = height * 0.5f;
    Mesh mesh;
    // The slanted side falls by height over radius, so its normal leans out by height and up by
    // radius: the two directions have a dot product of zero. The row starts at index 0, which the
    // side triangles count on.
    AddRow(mesh, radius, -half, segments, color, radius, height);
    for (int k = 0; k < segments; ++k) {
        // One apex per side, its normal half way round, so each side shades smoothly.
        const glm::vec3 mid = Ring(kTau * (float(k) + 0.5f) / segments);
        const std::uint32_t apex = AddVertex(
            mesh, {0, half, 0}, glm::normalize(mid * height + glm::vec3(0, radius, 0)), color);
        const auto here = static_cast<std::uint32_t>(k);
        const auto next = static_cast<std::uint32_t>((k + 1) % segments);
        mesh.indices.insert(mesh.indices.end(), {here, next, apex});
    }
    const auto base = static_cast<std::uint32_t>(mesh.positions.size());
    // The base has its own rim facing down, so the slanted normals do not shade it.
    AddRow(mesh, radius, -half, segments, color, -1.0f, 0.0f);
    const std::uint32_t centre = AddVertex(mesh, {0, -half, 0}, {0, -1, 0}, color);
    AddFan(mesh, centre, base, segments, false);
    return mesh;
}

namespace {

// Rows of a sphere-like solid from the top pole down: each row is (polar angle, height shift).
Mesh Revolve(float radius, int segments, const std::vector<glm::vec2>& rows, float topShift,
             float bottomShift, const glm::vec4& color) {
    Mesh mesh;
    // The top pole is vertex 0, the rows follow from 1, and the bottom pole comes last; the index
    // sums below rest on this order.
    const std::uint32_t topPole = AddVertex(mesh, {0, radius + topShift, 0}, {0, 1, 0}, color);
    for (const glm::vec2& row : rows) {
        // The angle is measured from the top: 0 is the pole and a quarter turn the equator. The
        // shift moves the vertex but not its normal, so a dome keeps its round shading when raised
        // or lowered.
        const float s = std::sin(row.x), c = std::cos(row.x);
        for (int k = 0; k < segments; ++k) {
            const glm::vec3 n = Ring(kTau * float(k) / segments) * s + glm::vec3(0, c, 0);
            AddVertex(mesh, n * radius + glm::vec3(0, row.y, 0), n, color);
        }
    }
    const std::uint32_t bottomPole =
        AddVertex(mesh, {0, -radius + bottomShift, 0}, {0, -1, 0}, color);
    const auto count = static_cast<std::uint32_t>(segments);
    for (int k = 0; k < segments; ++k) {
        const std::uint32_t here = 1 + static_cast<std::uint32_t>(k);
        const std::uint32_t next = 1 + static_cast<std::uint32_t>((k + 1) % segments);
        mesh.indices.insert(mesh.indices.end(), {here, next, topPole});
    }
    // Rows go downward, so row r + 1 is the lower one that AddBand wants first.
    for (std::uint32_t r = 0; r + 1 < rows.size(); ++r)
        AddBand(mesh, 1 + (r + 1) * count, 1 + r * count, segments);
    // Needs at least one row, or the subtraction would wrap round. Sphere's minimum of 2 rings and
    // Capsule's of 1 both provide it.
    const std::uint32_t last = 1 + static_cast<std::uint32_t>(rows.size() - 1) * count;
    AddFan(mesh, bottomPole, last, segments, false);
    return mesh;
}

}  // namespace

Mesh Sphere(float radius, int segments, int rings, const glm::vec4& color) {
    radius = Positive(radius, "sphere radius");
    segments = AtLeast(segments, 3, "sphere segments");
    rings = AtLeast(rings, 2, "sphere rings");
    std::vector<glm::vec2> rows;
    // The poles are left out because Revolve adds them: 4 rings give rows at 45, 90 and 135
    // degrees.
    for (int i = 1; i < rings; ++i) rows.push_back({glm::pi<float>() * float(i) / rings, 0.0f});
    return Revolve(radius, segments, rows, 0.0f, 0.0f, color);
}

Mesh Capsule(float radius, float height, int segments, int rings, const glm::vec4& color) {
    radius = Positive(radius, "capsule radius");
    height = Positive(height, "capsule height");
    segments = AtLeast(segments, 3, "capsule segments");
    rings = AtLeast(rings, 1, "capsule rings");
    // The two domes alone are this tall, and a lower height would push them through each other.
    if (height < 2.0f * radius) {
        Log::Warning("mesh shape: capsule height {} is less than its width {}, using {}", height,
                     2.0f * radius, 2.0f * radius);
        height = 2.0f * radius;
    }
    // How far each dome's centre lies from the middle: radius 0.5 and height 2 give 0.5, which
    // puts the poles at 1 and -1.
    const float shift = height * 0.5f - radius;
    const float quarter = glm::half_pi<float>();
    std::vector<glm::vec2> rows;
    // Ends on the upper equator. The lower dome repeats the equator further down when there is a
    // straight part, and the band between the two is the straight wall.
    for (int i = 1; i <= rings; ++i) rows.push_back({quarter * float(i) / rings, shift});
    // With no straight part the two domes share their equator.
    for (int i = shift > 1e-6f ? 0 : 1; i < rings; ++i)
        rows.push_back({quarter + quarter * float(i) / rings, -shift});
    return Revolve(radius, segments, rows, shift, -shift, color);
}

Mesh Plane(float width, float depth, int subdivisions, const glm::vec4& color) {
    width = Positive(width, "plane width");
    depth = Positive(depth, "plane depth");
    subdivisions = AtLeast(subdivisions, 1, "plane subdivisions");
    Mesh mesh;
    // One more vertex than squares along each side: 2 subdivisions make 9 vertices and 4 squares.
    const auto row = static_cast<std::uint32_t>(subdivisions + 1);
    // Rows run from +z to -z, which makes the squares below wind counter-clockwise seen from
    // above.
    for (int j = 0; j <= subdivisions; ++j)
        for (int i = 0; i <= subdivisions; ++i)
            AddVertex(mesh,
                      {width * (float(i) / subdivisions - 0.5f), 0.0f,
                       depth * (0.5f - float(j) / subdivisions)},
                      {0, 1, 0}, color);
    for (std::uint32_t j = 0; j + 1 < row; ++j)
        for (std::uint32_t i = 0; i + 1 < row; ++i) {
            const std::uint32_t at = j * row + i;
            AddQuad(mesh, at, at + 1, at + row + 1, at + row);
        }
    return mesh;
}

Mesh Torus(float majorRadius, float minorRadius, int segments, int sides, const glm::vec4& color) {
    majorRadius = Positive(majorRadius, "torus radius");
    minorRadius = Positive(minorRadius, "torus tube radius");
    segments = AtLeast(segments, 3, "torus segments");
    sides = AtLeast(sides, 3, "torus sides");
    Mesh mesh;
    for (int k = 0; k < segments; ++k) {
        const glm::vec3 out = Ring(kTau * float(k) / segments);
        for (int j = 0; j < sides; ++j) {
            const float phi = kTau * float(j) / sides;
            // The angle goes round the tube from its outer side over the top. With radii 2 and
            // 0.5, the first vertex lies 2.5 from the axis, and a quarter turn on it is 2 from the
            // axis and 0.5 up.
            const glm::vec3 n = out * std::cos(phi) + glm::vec3(0, std::sin(phi), 0);
            AddVertex(mesh, out * majorRadius + n * minorRadius, n, color);
        }
    }
    const auto m = static_cast<std::uint32_t>(sides);
    for (std::uint32_t k = 0; k < static_cast<std::uint32_t>(segments); ++k) {
        // Wraps round the ring as nextJ does round the tube, so both seams close on existing
        // vertices. With 3 segments and 4 sides, the last quad joins 11, 3, 0 and 8.
        const std::uint32_t nextK = (k + 1) % static_cast<std::uint32_t>(segments);
        for (std::uint32_t j = 0; j < m; ++j) {
            const std::uint32_t nextJ = (j + 1) % m;
            AddQuad(mesh, k * m + j, nextK * m + j, nextK * m + nextJ, k * m + nextJ);
        }
    }
    return mesh;
}

}  // namespace Shapes
}  // namespace engine
