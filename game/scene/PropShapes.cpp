// Town shapes and assemblies. Rings go round through angle θ at (cos θ, −sin θ) in x, z, as the
// engine's own shapes do, so that every band of quads faces outward.
#include "game/scene/PropShapes.h"

#include "game/scene/Palette.h"

#include "engine/core/Log.h"
#include "engine/render/MeshShapes.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace game::shapes {
namespace {

using engine::Mesh;
using engine::Pose;
namespace P = game::palette;

// Builds coloured triangle meshes in code and assembles them into town props. The low-level
// builders append vertices and indices, working out normals and winding as they go; Kit then
// places each part through the frame on top of its stack and merges it into one mesh. Beside the
// mesh, Kit gathers footprints for things that block and shadow spots for things that shade. The
// assemblies at the end only call Kit, so a caller moves, turns or scales a whole prop with Push
// and must match it with Pop. GroundShadow turns a list of such spots into a soft dark mesh.
constexpr float kTau = glm::two_pi<float>();

// Unit length in the ground plane, so callers multiply by a radius and add a height. Angle 0 is +x
// and a quarter turn is -z, which runs counter-clockwise seen from above; the index orders below
// rely on that direction.
glm::vec3 Ring(float angle) {
    return {std::cos(angle), 0.0f, -std::sin(angle)};
}

// Positions, normals and colours grow together so that one index addresses all three. The returned
// index is what the callers put in their triangles.
std::uint32_t AddVertex(Mesh& mesh, const glm::vec3& p, const glm::vec3& n, const glm::vec4& c) {
    mesh.positions.push_back(p);
    mesh.normals.push_back(n);
    mesh.colors.push_back(c);
    return static_cast<std::uint32_t>(mesh.positions.size() - 1);
}

// A small tolerance instead of equality, so points that were computed differently still count as
// the same profile point.
bool Same(const glm::vec2& a, const glm::vec2& b) {
    return glm::length(a - b) < 1e-5f;
}

// Fewer than three sides enclose no area, so such counts are raised to 3 and logged rather than
// rejected.
int Segments(int segments) {
    if (segments >= 3) return segments;
    engine::Log::Warning("town shapes: {} segments is too few, using 3", segments);
    return 3;
}

// The profile's outward normal at point i in (radius, height), one-sided across hard edges.
glm::vec2 ProfileNormal(std::span<const glm::vec2> profile, std::size_t i) {
    const glm::vec2 here = profile[i];
    // A neighbour equal to this point is ignored, which makes the normal one-sided. Repeating a
    // point is how a profile asks for a hard edge: in (1,0), (1,1), (1,1), (0,1) the first copy
    // gets normal (1,0) from the wall and the second (0,1) from the top.
    const glm::vec2 prev = i > 0 && !Same(profile[i - 1], here) ? profile[i - 1] : here;
    const glm::vec2 next =
        i + 1 < profile.size() && !Same(profile[i + 1], here) ? profile[i + 1] : here;
    const glm::vec2 t = next - prev;
    // Both neighbours coincide with the point, so there is no direction to turn; pointing straight
    // out avoids normalizing a zero vector.
    if (glm::length(t) < 1e-6f) return {1.0f, 0.0f};
    // The direction of travel turned a quarter clockwise. This points outward only when the
    // profile runs from bottom to top: going up from (1,0) to (1,2) gives (0,2) and so the normal
    // (1,0).
    return glm::normalize(glm::vec2(t.y, -t.x));
}

// The disc gets its own vertices instead of reusing the wall's ring, because its flat normal
// differs from the wall's and sharing would smear the light over the edge.
void AddCap(Mesh& mesh, float radius, float y, int segments, const glm::vec4& color, bool up) {
    const glm::vec3 n(0.0f, up ? 1.0f : -1.0f, 0.0f);
    // Taken before anything is added, as the mesh usually holds the side walls already. The rim
    // comes first and the centre last.
    const auto first = static_cast<std::uint32_t>(mesh.positions.size());
    for (int k = 0; k < segments; ++k)
        AddVertex(mesh, Ring(kTau * float(k) / segments) * radius + glm::vec3(0, y, 0), n, color);
    const std::uint32_t centre = AddVertex(mesh, {0.0f, y, 0.0f}, n, color);
    for (int k = 0; k < segments; ++k) {
        const std::uint32_t here = first + static_cast<std::uint32_t>(k);
        // The modulo joins the last rim point back to the first. The order centre, here, next
        // faces up, so the downward cap swaps the last two.
        const std::uint32_t next = first + static_cast<std::uint32_t>((k + 1) % segments);
        if (up)
            mesh.indices.insert(mesh.indices.end(), {centre, here, next});
        else
            mesh.indices.insert(mesh.indices.end(), {centre, next, here});
    }
}

}  // namespace

// ---- meshes ------------------------------------------------------------------------------------

Mesh Lathe(std::span<const glm::vec2> profile, int segments, const glm::vec4& color, bool capBottom,
           bool capTop) {
    Mesh mesh;
    // One point spans no surface. The empty mesh returned can still be handed on, it just has no
    // triangles.
    if (profile.size() < 2) {
        engine::Log::Warning("town shapes: a lathe needs two profile points, got {}; left empty",
                             profile.size());
        return mesh;
    }
    segments = Segments(segments);
    // Where a profile point's vertices begin. A tip has a single vertex on the axis, other rows
    // have one per segment, and the band code below must know which it is to index correctly.
    struct Row {
        std::uint32_t first;
        bool tip;
    };
    std::vector<Row> rows;
    rows.reserve(profile.size());
    for (std::size_t i = 0; i < profile.size(); ++i) {
        const glm::vec2 p = profile[i];
        const glm::vec2 n = ProfileNormal(profile, i);
        const auto first = static_cast<std::uint32_t>(mesh.positions.size());
        // A ring of zero radius would give sliver triangles, so the point becomes one vertex with
        // a normal straight up or down, whichever side the surface leans to. Negative radii end up
        // here too.
        if (p.x < 1e-5f) {
            AddVertex(mesh, {0.0f, p.y, 0.0f}, {0.0f, n.y >= 0.0f ? 1.0f : -1.0f, 0.0f}, color);
            rows.push_back({first, true});
            continue;
        }
        for (int k = 0; k < segments; ++k) {
            const glm::vec3 ring = Ring(kTau * float(k) / segments);
            // The flat profile normal is swung round with the ring: its radial part follows the
            // ring direction and its height part stays vertical.
            AddVertex(mesh, ring * p.x + glm::vec3(0, p.y, 0),
                      glm::normalize(ring * n.x + glm::vec3(0, n.y, 0)), color);
        }
        rows.push_back({first, false});
    }
    for (std::size_t i = 0; i + 1 < profile.size(); ++i) {
        // Rows are stored for both copies of a repeated point, but no band joins them. They would
        // only add triangles without area, and leaving them apart keeps the edge hard.
        if (Same(profile[i], profile[i + 1])) continue;
        const Row a = rows[i], b = rows[i + 1];
        // Two points on the axis enclose nothing.
        if (a.tip && b.tip) continue;
        // Each segment gives two triangles between full rings and one where a row is a tip. Three
        // full rings of 8 segments therefore make 24 vertices and 32 triangles before caps.
        for (int k = 0; k < segments; ++k) {
            const auto here = static_cast<std::uint32_t>(k);
            const auto next = static_cast<std::uint32_t>((k + 1) % segments);
            if (a.tip)
                mesh.indices.insert(mesh.indices.end(), {a.first, b.first + next, b.first + here});
            else if (b.tip)
                mesh.indices.insert(mesh.indices.end(), {a.first + here, a.first + next, b.first});
            else
                mesh.indices.insert(mesh.indices.end(),
                                    {a.first + here, a.first + next, b.first + next, a.first + here,
                                     b.first + next, b.first + here});
        }
    }
    // An end that already closes in a tip needs no cap. Row 0 is taken as the bottom, which again
    // assumes a profile listed from low to high.
    if (capBottom && profile.front().x >= 1e-5f)
        AddCap(mesh, profile.front().x, profile.front().y, segments, color, false);
    if (capTop && profile.back().x >= 1e-5f)
        AddCap(mesh, profile.back().x, profile.back().y, segments, color, true);
    return mesh;
}

// Stands on y = 0 rather than being centred on it, so users place it without a half-height lift.
// Negative radii are clamped to 0, and a zero radius makes a cone through the tip handling in
// Lathe.
Mesh Frustum(float bottomRadius, float topRadius, float height, int segments,
             const glm::vec4& color) {
    const glm::vec2 profile[] = {{std::max(bottomRadius, 0.0f), 0.0f},
                                 {std::max(topRadius, 0.0f), height}};
    return Lathe(profile, segments, color);
}

// The corners must follow each other round the outline and lie in one plane, as only the first
// three set the normal. The outward vector is a hint: it need not be unit length or exact, only on
// the right side of the face.
void AddFlatQuad(Mesh& mesh, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                 const glm::vec3& d, const glm::vec4& color, const glm::vec3& outward) {
    glm::vec3 n = glm::cross(b - a, c - a);
    const bool flip = glm::dot(n, outward) < 0.0f;
    const float length = glm::length(n);
    // Three corners in a line give no normal, so a vertical one stands in and the division by zero
    // is avoided.
    n = length > 1e-9f ? n / length : glm::vec3(0, 1, 0);
    if (flip) n = -n;
    const std::uint32_t i0 = AddVertex(mesh, a, n, color);
    const std::uint32_t i1 = AddVertex(mesh, b, n, color);
    const std::uint32_t i2 = AddVertex(mesh, c, n, color);
    const std::uint32_t i3 = AddVertex(mesh, d, n, color);
    // Normal and winding are turned together; turning only one would light the face from behind or
    // have it culled from the side it should be seen from.
    if (flip)
        mesh.indices.insert(mesh.indices.end(), {i0, i3, i2, i0, i2, i1});
    else
        mesh.indices.insert(mesh.indices.end(), {i0, i1, i2, i0, i2, i3});
}

// Uses the same outward hint as the quad, so callers need not work out the winding of each corner
// order.
void AddFlatTriangle(Mesh& mesh, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                     const glm::vec4& color, const glm::vec3& outward) {
    glm::vec3 n = glm::cross(b - a, c - a);
    const bool flip = glm::dot(n, outward) < 0.0f;
    const float length = glm::length(n);
    n = length > 1e-9f ? n / length : glm::vec3(0, 1, 0);
    if (flip) n = -n;
    const std::uint32_t i0 = AddVertex(mesh, a, n, color);
    const std::uint32_t i1 = AddVertex(mesh, b, n, color);
    const std::uint32_t i2 = AddVertex(mesh, c, n, color);
    if (flip)
        mesh.indices.insert(mesh.indices.end(), {i0, i2, i1});
    else
        mesh.indices.insert(mesh.indices.end(), {i0, i1, i2});
}

// The ridge runs along x, so the slopes face -z and +z and the triangular gables face -x and +x.
// The eaves lie at y = 0 and the ridge at the given height.
Mesh GableRoof(float width, float depth, float height, const glm::vec4& color) {
    const float x = width * 0.5f, z = depth * 0.5f;
    const glm::vec3 a(-x, 0, -z), b(x, 0, -z), c(x, 0, z), d(-x, 0, z);
    const glm::vec3 r1(-x, height, 0), r2(x, height, 0);
    Mesh mesh;
    // The hint is the slope's true normal direction: (0, z, -height) is at right angles to the
    // climb (0, height, z) from eave to ridge.
    AddFlatQuad(mesh, a, b, r2, r1, color, {0, z, -height});
    AddFlatQuad(mesh, c, d, r1, r2, color, {0, z, height});
    AddFlatTriangle(mesh, d, a, r1, P::Shade(color, 0.92f), {-1, 0, 0});
    AddFlatTriangle(mesh, b, c, r2, P::Shade(color, 0.92f), {1, 0, 0});
    // A roof wider than its walls shows its underside, so it is closed below and painted darker.
    AddFlatQuad(mesh, a, b, c, d, P::Shade(color, 0.7f), {0, -1, 0});
    return mesh;
}

// Sectors share no vertices, which keeps the colours from blending. Use an even segment count:
// with an odd one the last sector has the same colour as the first and they read as one wide
// stripe.
Mesh StripedCone(float radius, float height, int segments, const glm::vec4& a, const glm::vec4& b) {
    segments = Segments(segments);
    Mesh mesh;
    const glm::vec3 apex(0, height, 0);
    for (int k = 0; k < segments; ++k) {
        const glm::vec3 p0 = Ring(kTau * float(k) / segments) * radius;
        const glm::vec3 p1 = Ring(kTau * float(k + 1) / segments) * radius;
        const glm::vec3 mid = Ring(kTau * (float(k) + 0.5f) / segments);
        AddFlatTriangle(mesh, p0, p1, apex, k % 2 == 0 ? a : b,
                        mid * height + glm::vec3(0, radius, 0));
        // Closes the base so that the cone is also visible from underneath, keeping the stripe
        // colours in a darker tone.
        AddFlatTriangle(mesh, glm::vec3(0.0f), p1, p0, P::Shade(k % 2 == 0 ? a : b, 0.75f),
                        {0, -1, 0});
    }
    return mesh;
}

// Only the outward side is built, with no caps and no inner face, so the band vanishes when seen
// from inside. The stripes follow the same even-count rule as the cone.
Mesh StripedBand(float bottomRadius, float topRadius, float height, int segments,
                 const glm::vec4& a, const glm::vec4& b) {
    segments = Segments(segments);
    Mesh mesh;
    for (int k = 0; k < segments; ++k) {
        const glm::vec3 r0 = Ring(kTau * float(k) / segments);
        const glm::vec3 r1 = Ring(kTau * float(k + 1) / segments);
        const glm::vec3 mid = Ring(kTau * (float(k) + 0.5f) / segments);
        AddFlatQuad(mesh, r0 * bottomRadius, r1 * bottomRadius,
                    r1 * topRadius + glm::vec3(0, height, 0),
                    r0 * topRadius + glm::vec3(0, height, 0), k % 2 == 0 ? a : b, mid);
    }
    return mesh;
}

// Stands in the xy plane with faces toward +z and -z. The thickness is split evenly about z = 0,
// so the star can spin about its own middle.
Mesh Star(float outerRadius, float innerRadius, float thickness, int points,
          const glm::vec4& color) {
    points = std::max(points, 3);
    const int corners = points * 2;
    const float half = thickness * 0.5f;
    std::vector<glm::vec2> outline;
    for (int i = 0; i < corners; ++i) {
        // The first corner points straight up, then outer and inner corners alternate. With 5
        // points the step is 36 degrees, so the tips are 72 degrees apart.
        const float angle = glm::half_pi<float>() + glm::pi<float>() * float(i) / float(points);
        const float r = i % 2 == 0 ? outerRadius : innerRadius;
        outline.push_back({std::cos(angle) * r, std::sin(angle) * r});
    }
    Mesh mesh;
    for (int i = 0; i < corners; ++i) {
        const glm::vec2 p = outline[i], q = outline[(i + 1) % corners];
        AddFlatTriangle(mesh, {0, 0, half}, {p, half}, {q, half}, color, {0, 0, 1});
        AddFlatTriangle(mesh, {0, 0, -half}, {p, -half}, {q, -half}, color, {0, 0, -1});
        // Measured from the star's middle, the edge's midpoint lies on the outer side of the rim
        // and so serves as the outward hint.
        const glm::vec2 mid = (p + q) * 0.5f;
        AddFlatQuad(mesh, {p, half}, {q, half}, {q, -half}, {p, -half}, P::Shade(color, 0.85f),
                    {mid, 0.0f});
    }
    return mesh;
}

// Works on its own copy and returns it, so a shape can be wrapped right inside a call to Kit::Add.
Mesh Faceted(Mesh mesh) {
    mesh.MakeFlatShaded();
    return mesh;
}

// ---- ground shadows ----------------------------------------------------------------------------

namespace {

constexpr int kShadowArcSteps = 3;  // per quarter turn of a spot's rounded outline

// One spot: a centre, a ring on the rounded outline at full darkness, and a ring further out at
// none, so the shade fades out over `fade` around the spot.
void AddShadowSpot(Mesh& mesh, const Footprint& spot, const glm::vec3& at, float opacity) {
    // A cylinder is handled as a rounded box whose corners take up the whole size: its core
    // shrinks to zero and the outline becomes a circle.
    const bool round = spot.kind == Footprint::Kind::Cylinder;
    const glm::vec2 half =
        round ? glm::vec2(spot.radius) : 0.5f * glm::vec2(spot.size.x, spot.size.z);
    // For a 4 by 2 box the half size is (2, 1), the corner radius 0.5 and the core (1.5, 0.5): the
    // arcs are centred on the core's corners.
    const float corner = round ? spot.radius : 0.5f * std::min(half.x, half.y);
    const glm::vec2 core = half - glm::vec2(corner);
    // Taller things throw a wider penumbra; never less than a hand's width.
    const float fade = std::clamp(0.25f + 0.12f * spot.Height(), 0.3f, 0.8f);
    const float yaw = glm::radians(round ? 0.0f : spot.yawDegrees);
    const float c = std::cos(yaw), s = std::sin(yaw);
    // Turns a flat (x, z) offset about +y and moves it to the spot. Everything below works in the
    // spot's own unturned axes and goes through here.
    auto place = [&](glm::vec2 p) {
        return at + glm::vec3(p.x * c + p.y * s, 0.0f, -p.x * s + p.y * c);
    };
    const glm::vec4 dark(0.0f, 0.0f, 0.0f, opacity), clear(0.0f);

    // Only positions and colours are filled in here; GroundShadow adds the normals once all spots
    // are in.
    const auto first = static_cast<std::uint32_t>(mesh.positions.size());
    mesh.positions.push_back(place({0.0f, 0.0f}));
    mesh.colors.push_back(dark);
    // Twelve outline steps, so a spot costs 25 vertices (a centre and 12 inner-outer pairs) and 36
    // triangles.
    constexpr int count = 4 * kShadowArcSteps;
    for (int i = 0; i < count; ++i) {
        const int quarter = i / kShadowArcSteps;
        const float angle =
            glm::half_pi<float>() * (float(quarter) + float(i % kShadowArcSteps) / kShadowArcSteps);
        const glm::vec2 direction(std::cos(angle), std::sin(angle));
        // Picks the core corner for this quarter turn, in the order (+,+), (-,+), (-,-), (+,-),
        // matching the angle as it grows.
        const glm::vec2 sign(quarter == 0 || quarter == 3 ? 1.0f : -1.0f,
                             quarter < 2 ? 1.0f : -1.0f);
        const glm::vec2 centre = core * sign;
        mesh.positions.push_back(place(centre + direction * corner));
        mesh.colors.push_back(dark);
        mesh.positions.push_back(place(centre + direction * (corner + fade)));
        mesh.colors.push_back(clear);
    }
    for (int i = 0; i < count; ++i) {
        // Inner and outer vertices alternate after the centre, so a step's outer vertex is its
        // inner index + 1. On the last step, i = 11, the inner index is first + 23 and the next
        // wraps to first + 1.
        const std::uint32_t inner = first + 1 + 2 * static_cast<std::uint32_t>(i);
        const std::uint32_t nextInner = first + 1 + 2 * static_cast<std::uint32_t>((i + 1) % count);
        // Counter-clockwise seen from above, like the ground.
        mesh.indices.insert(mesh.indices.end(), {first, nextInner, inner, inner, nextInner,
                                                 nextInner + 1, inner, nextInner + 1, inner + 1});
    }
}

}  // namespace

// Spots become relative to origin in x and z only; their own height is dropped and all vertices
// lie at y. No spots gives an empty mesh.
Mesh GroundShadow(std::span<const Footprint> spots, const glm::vec3& origin, float y,
                  float opacity) {
    Mesh mesh;
    for (const Footprint& spot : spots)
        AddShadowSpot(mesh, spot, glm::vec3(spot.center.x - origin.x, y, spot.center.z - origin.z),
                      opacity);
    // Must follow the loop, since it takes its count from the finished position list to keep the
    // arrays the same length.
    mesh.normals.assign(mesh.positions.size(), glm::vec3(0.0f, 1.0f, 0.0f));
    mesh.MarkChanged();
    return mesh;
}

// ---- the kit -----------------------------------------------------------------------------------

Kit::Kit() {
    // The base frame. The other methods read _frames.back() unchecked, so the stack must never
    // become empty.
    _frames.push_back({});
}

// The new frame is relative to the current one: position is measured in the parent's turned and
// scaled axes. Yaw and scale are also kept as plain numbers because footprints store an angle and
// sizes, not a matrix. Nested yaws of 90 and 45 add to 135, scales of 2 and 0.5 multiply to 1;
// this works since turns are only about y and scaling is uniform.
void Kit::Push(const glm::vec3& position, float yawDegrees, float scale) {
    Frame frame = _frames.back();
    frame.matrix = frame.matrix * Pose(position, {0.0f, yawDegrees, 0.0f}, glm::vec3(scale));
    frame.yaw += yawDegrees;
    frame.scale *= scale;
    _frames.push_back(frame);
}

// The base frame stays even when there is one Pop too many, so drawing goes on in the outermost
// frame.
void Kit::Pop() {
    if (_frames.size() > 1)
        _frames.pop_back();
    else
        engine::Log::Warning("town kit: Pop without a matching Push; ignored");
}

// The part's own transform applies first, then the frame's. Whichever frame is on top at the
// moment of the call decides the place.
void Kit::Add(const Mesh& part, const glm::mat4& local) {
    mesh.Append(part, _frames.back().matrix * local);
}

// The half-height lift makes base the middle of the bottom face, so props can be stacked by adding
// up heights. The yaw turns the box about its own axis, not about the frame's origin.
void Kit::Box(const glm::vec3& base, const glm::vec3& size, const glm::vec4& color,
              float yawDegrees) {
    Add(engine::Shapes::Box(size, color),
        Pose(base + glm::vec3(0, size.y * 0.5f, 0), {0, yawDegrees, 0}));
}

void Kit::RoundBox(const glm::vec3& base, const glm::vec3& size, float radius,
                   const glm::vec4& color) {
    Add(engine::Shapes::RoundedBox(size, radius, 1, color),
        Pose(base + glm::vec3(0, size.y * 0.5f, 0)));
}

void Kit::Cylinder(const glm::vec3& base, float radius, float height, const glm::vec4& color,
                   int segments) {
    Add(engine::Shapes::Cylinder(radius, height, segments, color),
        Pose(base + glm::vec3(0, height * 0.5f, 0)));
}

void Kit::Frustum(const glm::vec3& base, float bottomRadius, float topRadius, float height,
                  const glm::vec4& color, int segments) {
    // No lift here, as the shape already starts at y = 0. The shapes:: prefix is needed because
    // this method's own name hides the free function.
    Add(shapes::Frustum(bottomRadius, topRadius, height, segments, color), Pose(base));
}

// Unlike the boxes and cylinders, this is placed by its centre. The stretch scales it about that
// centre, so with a stretch of 0.5 in y it reaches only half a radius up and down.
void Kit::Sphere(const glm::vec3& center, float radius, const glm::vec4& color, int segments,
                 int rings, const glm::vec3& stretch, bool faceted) {
    Mesh part = engine::Shapes::Sphere(radius, segments, rings, color);
    if (faceted) part.MakeFlatShaded();
    Add(part, Pose(center, glm::vec3(0.0f), stretch));
}

// An upright box is made as long as the gap, turned from +y onto the line and centred between the
// ends.
void Kit::Bar(const glm::vec3& from, const glm::vec3& to, float thickness, const glm::vec4& color) {
    const glm::vec3 along = to - from;
    const float length = glm::length(along);
    // Ends that meet have no direction, and dividing by the length would fill the mesh with
    // invalid numbers.
    if (length < 1e-5f) return;
    const glm::quat turn = glm::rotation(glm::vec3(0, 1, 0), along / length);
    Add(engine::Shapes::Box({thickness, length, thickness}, color),
        glm::translate(glm::mat4(1.0f), (from + to) * 0.5f) * glm::mat4_cast(turn));
}

// Adds no triangles. The volume goes into both lists, so whatever blocks also darkens the ground.
// Centre, size and yaw are converted here because the frame is gone once it is popped.
void Kit::BlockBox(const glm::vec3& center, const glm::vec3& size) {
    Footprint footprint;
    footprint.kind = Footprint::Kind::Box;
    footprint.center = Point(center);
    footprint.size = size * _frames.back().scale;
    footprint.yawDegrees = Yaw();
    footprints.push_back(footprint);
    shadows.push_back(footprint);
}

void Kit::BlockCylinder(const glm::vec3& center, float radius, float height) {
    Footprint footprint;
    footprint.kind = Footprint::Kind::Cylinder;
    footprint.center = Point(center);
    footprint.radius = radius * _frames.back().scale;
    // The size is filled in as well as the radius, so code that reads only the size still gets the
    // bounds. At scale 0.5, radius 2 and height 4 become radius 1 and size (2, 2, 2).
    footprint.size =
        glm::vec3(2.0f * footprint.radius, height * _frames.back().scale, 2.0f * footprint.radius);
    footprints.push_back(footprint);
    shadows.push_back(footprint);
}

// Shade without an obstacle, for props that can be walked through or whose crown is wider than
// what blocks. The spot has no height.
void Kit::ShadeDisc(const glm::vec3& center, float radius) {
    Footprint spot;
    spot.kind = Footprint::Kind::Cylinder;
    spot.center = Point(center);
    spot.radius = radius * _frames.back().scale;
    spot.size = glm::vec3(2.0f * spot.radius, 0.0f, 2.0f * spot.radius);
    shadows.push_back(spot);
}

// The 1 in the fourth component makes the frame's position count; with 0 only its turn and scale
// would apply.
glm::vec3 Kit::Point(const glm::vec3& local) const {
    return glm::vec3(_frames.back().matrix * glm::vec4(local, 1.0f));
}

// ---- assemblies --------------------------------------------------------------------------------

void House(Kit& kit, const HouseStyle& s) {
    const float w = s.size.x, h = s.size.y, d = s.size.z;
    // The front faces -z, and the door, step and awning are all measured from this plane.
    const float front = -d * 0.5f;
    kit.Box({0, 0, 0}, {w, h, d}, s.wall);
    // The plinth and the trim band stand out from the wall by a few hundredths on each side, so
    // their faces do not flicker against it.
    kit.Box({0, 0, 0}, {w + 0.16f, 0.3f, d + 0.16f}, P::Shade(s.trim, 0.9f));
    kit.Box({0, h - 0.12f, 0}, {w + 0.12f, 0.16f, d + 0.12f}, s.trim);
    kit.Add(GableRoof(w + 0.6f, d + 0.7f, s.roofHeight, s.roof), Pose({0, h, 0}));
    // A taller house has its door in the middle. On a single floor it moves a fifth of the width
    // toward -x, which leaves room for a window on the other side.
    const float doorX = s.floors > 1 ? 0.0f : -w * 0.2f;
    kit.Box({doorX, 0, front - 0.04f}, {0.8f, 1.45f, 0.12f}, s.door);
    kit.Box({doorX, 1.45f, front - 0.05f}, {1.0f, 0.12f, 0.14f}, s.trim);
    kit.Box({doorX, 0, front - 0.3f}, {1.1f, 0.12f, 0.55f}, P::kStone);
    const glm::vec3 window(0.7f, 0.72f, 0.1f);
    for (int floor = 0; floor < std::max(s.floors, 1); ++floor) {
        const float y = 0.85f + 1.25f * float(floor);
        // Stops at the first floor whose window would reach the trim, whatever the style asks for.
        // With h = 2.8 the ground window ends at 1.57 and fits, but the next would end at 2.82,
        // above the limit of 2.65.
        if (y + window.y > h - 0.15f) break;
        const bool doorFloor = floor == 0;
        for (float x : {-w * 0.3f, w * 0.3f}) {
            // Keeps the ground-floor windows off the door. For w = 4 and one floor the door is at
            // -0.8: the window at -1.2 is 0.4 away and is skipped, the one at 1.2 stays.
            if (doorFloor && std::abs(x - doorX) < 0.8f) continue;
            kit.Box({x, y, front - 0.04f}, window, s.window);
            kit.Box({x, y - 0.08f, front - 0.08f}, {window.x + 0.18f, 0.1f, 0.18f}, s.trim);
        }
        // The side walls face x, so the window's width now runs along z and its thickness along x.
        for (float side : {-1.0f, 1.0f})
            kit.Box({side * (w * 0.5f + 0.04f), y, 0.0f}, {0.1f, window.y, window.x}, s.window);
    }
    // Starts a quarter of the way up the roof, hidden under the slope, and ends at 1.2 times the
    // roof height, above the ridge.
    if (s.chimney)
        kit.Box({w * 0.28f, h + s.roofHeight * 0.25f, d * 0.18f},
                {0.45f, s.roofHeight * 0.95f, 0.45f}, P::Shade(s.roof, 0.75f));
    if (s.awning) {
        // Awning draws from its own origin toward -z, so the frame is moved to the wall above the
        // door first. The Pop keeps the footprint below in the house's frame.
        kit.Push({doorX, 1.75f, front});
        Awning(kit, 1.5f, 0.75f, 0.35f, s.awningColor, P::kWhite, 4);
        kit.Pop();
    }
    // Reaches 0.2 past the walls on each side and up to the ridge.
    if (s.block) kit.BlockBox({0, 0, 0}, {w + 0.4f, h + s.roofHeight, d + 0.4f});
}

void RoundTree(Kit& kit, float height, const glm::vec4& leaves, engine::RandomSource& random,
               bool block) {
    const float s = height / 3.0f;
    kit.Frustum({0, 0, 0}, 0.24f * s, 0.16f * s, height * 0.5f, P::kWood, 6);
    kit.Blob({0, height * 0.62f, 0}, height * 0.3f, leaves);
    // Two smaller lumps break up the round crown, one lighter and one darker. Each takes three
    // random draws, so a tree uses six; changing that number shifts whatever is drawn later from
    // the same source.
    for (int i = 0; i < 2; ++i) {
        const float angle = random.Range(0.0f, kTau);
        const glm::vec3 offset(std::cos(angle) * 0.32f * height, random.Range(0.48f, 0.8f) * height,
                               std::sin(angle) * 0.32f * height);
        kit.Blob(offset, height * random.Range(0.17f, 0.23f),
                 P::Shade(leaves, i == 0 ? 1.12f : 0.9f));
    }
    // Only the trunk blocks, with a small margin, so figures can pass beneath the leaves. The
    // wider disc that follows shades the ground under the crown.
    if (block) kit.BlockCylinder({0, 0, 0}, 0.35f * s + 0.15f, height);
    kit.ShadeDisc({0, 0, 0}, height * 0.32f);
}

void PineTree(Kit& kit, float height, const glm::vec4& leaves, bool snowy, bool block) {
    const float s = height / 3.5f;
    kit.Cylinder({0, 0, 0}, 0.16f * s, height * 0.3f, P::kWoodDark, 6);
    // Each tier is base, radius and height as fractions of the tree. They overlap and narrow
    // upward: the first ends at 0.62, the second starts at 0.44, and the last ends at 0.64 + 0.36
    // = 1, the full height.
    const float tiers[3][3] = {{0.22f, 0.42f, 0.4f}, {0.44f, 0.33f, 0.34f}, {0.64f, 0.24f, 0.36f}};
    for (const auto& tier : tiers) {
        const float y = tier[0] * height, r = tier[1] * height, h = tier[2] * height;
        kit.Add(Faceted(shapes::Frustum(r, 0.0f, h, 7, leaves)), Pose({0, y, 0}));
        // The cap is a 0.55 copy of the tier with the same slope. At 0.47 of its height the tier
        // is 0.53 r wide and the cap 0.55 r, so the snow lies just outside the leaves.
        if (snowy)
            kit.Add(Faceted(shapes::Frustum(r * 0.55f, 0.0f, h * 0.55f, 7, P::kSnow)),
                    Pose({0, y + h * 0.47f, 0}));
    }
    if (block) kit.BlockCylinder({0, 0, 0}, 0.3f * s + 0.15f, height);
    kit.ShadeDisc({0, 0, 0}, height * 0.3f);
}

void Bush(Kit& kit, float radius, const glm::vec4& color) {
    kit.Blob({0, radius * 0.7f, 0}, radius, color, {1.0f, 0.8f, 1.0f});
    kit.Blob({radius * 0.6f, radius * 0.5f, -radius * 0.2f}, radius * 0.65f, P::Shade(color, 1.1f));
    // Shifted toward the side lump so that the shade covers both. A bush adds no footprint and
    // does not block.
    kit.ShadeDisc({radius * 0.25f, 0, 0}, radius * 1.05f);
}

void Rock(Kit& kit, float radius, const glm::vec4& color, engine::RandomSource& random) {
    const glm::vec3 stretch(random.Range(0.9f, 1.3f), random.Range(0.5f, 0.8f),
                            random.Range(0.8f, 1.2f));
    // The centre sits at half the stretched radius, which sinks the lower quarter into the ground.
    // With radius 1 and a y stretch of 0.6 it reaches from -0.3 to 0.9.
    kit.Add(Faceted(engine::Shapes::Sphere(radius, 6, 4, color)),
            Pose({0, radius * stretch.y * 0.5f, 0}, {0, random.Range(0.0f, 180.0f), 0}, stretch));
    kit.ShadeDisc({0, 0, 0}, radius * 0.9f);
}

void LampPost(Kit& kit, float height, const glm::vec4& pole, const glm::vec4& lamp, bool block) {
    kit.Cylinder({0, 0, 0}, 0.2f, 0.22f, P::Shade(pole, 0.85f), 6);
    kit.Cylinder({0, 0, 0}, 0.07f, height, pole, 6);
    kit.Sphere({0, height + 0.18f, 0}, 0.24f, lamp, 6, 4, {1.0f, 1.15f, 1.0f});
    kit.Cone({0, height + 0.36f, 0}, 0.3f, 0.24f, pole, 6);
    // The extra 0.6 takes in the lamp and its hat, which sit above the pole's height.
    if (block) kit.BlockCylinder({0, 0, 0}, 0.25f, height + 0.6f);
}

void Fence(Kit& kit, float length, const glm::vec4& color) {
    // Posts stand about one unit apart and are spread to fit exactly: a length of 3.4 gives 4
    // posts 1.13 apart. At least two are kept, which also keeps the division by posts - 1 valid.
    const int posts = std::max(2, static_cast<int>(std::round(length / 1.0f)) + 1);
    for (int i = 0; i < posts; ++i) {
        const float x = -length * 0.5f + length * float(i) / float(posts - 1);
        kit.Box({x, 0, 0}, {0.14f, 0.7f, 0.14f}, color);
    }
    for (float y : {0.22f, 0.48f}) kit.Box({0, y, 0}, {length, 0.09f, 0.06f}, color);
}

void Bench(Kit& kit, const glm::vec4& wood, const glm::vec4& iron, bool block) {
    kit.Box({0, 0.4f, 0}, {1.6f, 0.09f, 0.5f}, wood);
    // The backrest is on the +z side, so someone sitting looks toward -z, the way houses face.
    kit.Box({0, 0.52f, 0.22f}, {1.6f, 0.34f, 0.08f}, wood);
    for (float x : {-0.65f, 0.65f}) kit.Box({x, 0, 0.02f}, {0.09f, 0.45f, 0.45f}, iron);
    if (block) kit.BlockBox({0, 0, 0.05f}, {1.8f, 0.9f, 0.7f});
}

void Awning(Kit& kit, float width, float depth, float drop, const glm::vec4& a, const glm::vec4& b,
            int stripes) {
    // At least one stripe, as the width is divided by this count.
    stripes = std::max(stripes, 1);
    Mesh part;
    const float step = width / float(stripes);
    for (int i = 0; i < stripes; ++i) {
        const float x0 = -width * 0.5f + step * float(i), x1 = x0 + step;
        const glm::vec4& c = i % 2 == 0 ? a : b;
        // The cloth hangs from the line y = 0, z = 0 and falls toward -z, so callers Push to the
        // point where it meets the wall.
        const glm::vec3 p0(x0, 0, 0), p1(x1, 0, 0), p2(x1, -drop, -depth), p3(x0, -drop, -depth);
        AddFlatQuad(part, p0, p1, p2, p3, c, {0, depth, -drop});
        // The same quad again with the opposite hint, since a single-sided one would be invisible
        // from below. It is darker to read as shade.
        AddFlatQuad(part, p0, p1, p2, p3, P::Shade(c, 0.8f), {0, -depth, drop});
        // A small pointed flap under each stripe, set 0.01 forward of the cloth and built for the
        // front only.
        const glm::vec3 tip((x0 + x1) * 0.5f, -drop - 0.22f, -depth - 0.01f);
        AddFlatTriangle(part, p3 + glm::vec3(0, 0, -0.01f), p2 + glm::vec3(0, 0, -0.01f), tip, c,
                        {0, 0, -1});
    }
    kit.Add(part);
}

void Stall(Kit& kit, float width, const glm::vec4& a, const glm::vec4& b,
           std::initializer_list<glm::vec4> goods, bool block) {
    kit.Box({0, 0, 0}, {width, 0.85f, 0.9f}, P::kWood);
    kit.Box({0, 0.85f, -0.05f}, {width + 0.12f, 0.08f, 1.05f}, P::Shade(P::kWood, 1.2f));
    kit.Box({0, 0.3f, -0.46f}, {width * 0.9f, 0.3f, 0.04f}, a);
    const int count = static_cast<int>(goods.size());
    int i = 0;
    for (const glm::vec4& good : goods) {
        // The middle of the good's share of the counter: three goods on a width of 3 sit at -1, 0
        // and 1. Trays fill 0.8 of a share, leaving gaps between them.
        const float x = -width * 0.5f + width * (float(i) + 0.5f) / float(std::max(count, 1));
        kit.Box({x, 0.93f, -0.1f}, {width / float(std::max(count, 1)) * 0.8f, 0.1f, 0.6f},
                P::kWoodDark);
        kit.Sphere({x, 1.05f, -0.1f}, 0.28f, good, 6, 3, {1.0f, 0.45f, 0.85f});
        ++i;
    }
    for (float x : {-width * 0.5f, width * 0.5f})
        for (float z : {-0.45f, 0.45f}) kit.Box({x, 0, z}, {0.08f, 2.15f, 0.08f}, P::kWhite);
    // The roof hangs from behind the counter: starting at z = 0.6 with a depth of 1.45, its front
    // edge ends at z = -0.85 and y = 1.9, out over the customers' side.
    kit.Push({0, 2.35f, 0.6f});
    Awning(kit, width + 0.4f, 1.45f, 0.45f, a, b, std::max(3, static_cast<int>(width * 1.6f)));
    kit.Pop();
    if (block) kit.BlockBox({0, 0, 0}, {width + 0.4f, 2.4f, 1.3f});
}

void Crate(Kit& kit, float size, const glm::vec4& color) {
    kit.Box({0, 0, 0}, glm::vec3(size), color);
    // A band 0.02 proud of the crate on each side, so the two surfaces never coincide.
    kit.Box({0, size * 0.4f, 0}, {size + 0.04f, size * 0.16f, size + 0.04f}, P::Shade(color, 0.8f));
    kit.ShadeDisc({0, 0, 0}, size * 0.6f);
}

void Barrel(Kit& kit, float height, const glm::vec4& color) {
    const float r = height * 0.36f;
    const glm::vec2 profile[] = {{r * 0.85f, 0.0f}, {r, height * 0.5f}, {r * 0.85f, height}};
    kit.Add(Lathe(profile, 8, color));
    // The hoop must be wider than the staves here: between 0.2 and 0.28 of the height the barrel
    // is 0.91 r to 0.93 r, so 0.97 r shows. Both use 8 segments so their flats line up.
    kit.Cylinder({0, height * 0.2f, 0}, r * 0.97f, height * 0.08f, P::kMetal, 8);
    kit.ShadeDisc({0, 0, 0}, r);
}

void FlowerBed(Kit& kit, float width, float depth, int count, engine::RandomSource& random,
               bool raised) {
    if (raised) {
        kit.Box({0, 0, 0}, {width, 0.28f, depth}, P::kStone);
        // The soil is narrower than the stone but 0.03 higher, which leaves a visible rim around
        // it.
        kit.Box({0, 0, 0}, {width - 0.25f, 0.31f, depth - 0.25f}, P::kEarthDark);
    }
    const float top = raised ? 0.3f : 0.0f;
    kit.Blob({0, top + 0.05f, 0}, 0.5f, P::kLeaf, {width * 0.85f, 0.5f, depth * 0.85f});
    const glm::vec4 blooms[] = {P::kPink,      P::kYellow, P::kWhite,
                                P::kRoofCoral, P::kPurple, P::kRed};
    for (int i = 0; i < count; ++i) {
        // Staying within 0.4 of the width and depth on each side of the middle keeps the blooms on
        // the bed.
        const glm::vec3 at(random.Range(-0.4f, 0.4f) * width, top + random.Range(0.22f, 0.32f),
                           random.Range(-0.4f, 0.4f) * depth);
        kit.Sphere(at, 0.13f, blooms[random.Range(0, 6)], 5, 3);
    }
}

void Fountain(Kit& kit, float radius, const glm::vec4& stone, bool block) {
    kit.Cylinder({0, 0, 0}, radius, 0.45f, stone, 14);
    kit.Add(engine::Shapes::Torus(radius - 0.16f, 0.18f, 14, 4, P::Shade(stone, 1.1f)),
            Pose({0, 0.47f, 0}));
    // The water's top at 0.5 lies just above the solid basin's 0.45, otherwise the stone would
    // hide it. The rim ring surrounds its edge.
    kit.Cylinder({0, 0.42f, 0}, radius - 0.22f, 0.08f, P::kWater, 14);
    kit.Frustum({0, 0, 0}, 0.4f, 0.26f, 1.25f, stone, 8);
    kit.Frustum({0, 1.2f, 0}, 0.3f, radius * 0.42f, 0.3f, stone, 10);
    kit.Cylinder({0, 1.46f, 0}, radius * 0.38f, 0.06f, P::kWater, 10);
    // The falling water: a cone from the lower pool at 0.48 up to 1.46, where the upper water
    // begins, wider at the bottom as if it spread.
    kit.Frustum({0, 0.48f, 0}, radius * 0.5f, radius * 0.4f, 0.98f, P::Shade(P::kWater, 1.25f), 10);
    kit.Sphere({0, 1.72f, 0}, 0.2f, P::Shade(P::kWater, 1.3f), 6, 4, {1.0f, 1.4f, 1.0f});
    if (block) kit.BlockCylinder({0, 0, 0}, radius + 0.1f, 2.0f);
}

void Parasol(Kit& kit, float radius, float height, const glm::vec4& a, const glm::vec4& b) {
    kit.Cylinder({0, 0, 0}, 0.045f, height, P::kWhite, 5);
    // The canopy begins 0.4 below the pole's end and its peak is 0.1 above it, so the pole does
    // not poke through.
    kit.Add(StripedCone(radius, 0.5f, 8, a, b), Pose({0, height - 0.4f, 0}));
    kit.Sphere({0, height + 0.12f, 0}, 0.08f, a, 5, 3);
}

void CafeTable(Kit& kit, const glm::vec4& parasolA, const glm::vec4& parasolB) {
    kit.Cylinder({0, 0, 0}, 0.06f, 0.72f, P::kMetal, 5);
    kit.Cylinder({0, 0.7f, 0}, 0.5f, 0.06f, P::kWhite, 10);
    for (float side : {-1.0f, 1.0f}) {
        kit.Box({side * 0.85f, 0, 0}, {0.42f, 0.45f, 0.42f}, P::kWoodDark);
        kit.Box({side * 1.04f, 0.45f, 0}, {0.06f, 0.45f, 0.42f}, P::kWoodDark);
    }
    Parasol(kit, 1.15f, 2.2f, parasolA, parasolB);
    // One round obstacle takes in table and chairs: the chair backs reach 1.07, inside its radius
    // of 1.15, which is also the parasol's.
    kit.BlockCylinder({0, 0, 0}, 1.15f, 2.4f);
}

void Bunting(Kit& kit, const glm::vec3& from, const glm::vec3& to, float sag,
             std::initializer_list<glm::vec4> colors, int flags) {
    flags = std::max(flags, 1);
    const auto at = [&](float t) {
        // A parabola standing in for a hanging rope: the drop is 0 at both ends and exactly sag in
        // the middle, where 4 * 0.5 * 0.5 = 1.
        return glm::mix(from, to, t) - glm::vec3(0, 4.0f * sag * t * (1.0f - t), 0);
    };
    Mesh part;
    // The tiny offset keeps normalize from dividing by zero when one end hangs straight above the
    // other.
    const glm::vec3 across =
        glm::normalize(glm::vec3(to.x - from.x, 0, to.z - from.z) + glm::vec3(1e-6f, 0, 0));
    const glm::vec3 facing(-across.z, 0, across.x);
    const int colorCount = static_cast<int>(colors.size());
    for (int i = 0; i < flags; ++i) {
        const float t0 = float(i) / float(flags), t1 = float(i + 1) / float(flags);
        kit.Bar(at(t0), at(t1), 0.04f, P::kWhite);
        // Each flag covers the middle 70 percent of its piece of rope, leaving gaps between
        // neighbours.
        const glm::vec3 p0 = at(t0 + 0.15f / flags), p1 = at(t1 - 0.15f / flags);
        const glm::vec3 tip = (p0 + p1) * 0.5f - glm::vec3(0, 0.45f, 0);
        // Colours repeat in order when there are more flags than colours; an empty list falls back
        // to red instead of taking a modulo by zero.
        const glm::vec4 c = colorCount > 0 ? *(colors.begin() + i % colorCount) : P::kRed;
        // Built once for each side, as flags are seen from both.
        AddFlatTriangle(part, p0, p1, tip, c, facing);
        AddFlatTriangle(part, p0, p1, tip, c, -facing);
    }
    kit.Add(part);
}

void Boat(Kit& kit, float length, const glm::vec4& hull, const glm::vec4& trim) {
    // Short boats keep a usable width: a length of 2 would give 0.68 and gets 0.9, while a length
    // of 4 gives 1.36.
    const float beam = std::max(0.9f, length * 0.34f);
    kit.Sphere({0, 0.05f, 0}, 1.0f, hull, 10, 6, {length * 0.5f, 0.5f, beam * 0.5f});
    kit.Sphere({0, 0.12f, 0}, 1.0f, P::kWood, 10, 4, {length * 0.42f, 0.42f, beam * 0.4f});
    kit.Box({0, 0.3f, 0}, {length * 0.7f, 0.08f, 0.12f}, trim);
    kit.Box({length * 0.1f, 0.28f, 0}, {0.3f, 0.1f, beam * 0.78f}, P::kWoodDark);
}

void Lantern(Kit& kit, const glm::vec3& center, float radius, const glm::vec4& color) {
    kit.Sphere(center, radius, color, 6, 4, {1.0f, 1.2f, 1.0f});
    // Placed by its centre, like the body. The cap starts at 1.05 radii, below the body's top at
    // 1.2, so no gap shows.
    kit.Cylinder(center + glm::vec3(0, radius * 1.05f, 0), radius * 0.45f, radius * 0.3f, P::kInk,
                 6);
}

void Snowman(Kit& kit, float height, const glm::vec4& scarf, bool block) {
    // Measurements are for a snowman 2 units tall and scale from there. The head ends at about
    // that height; the hat rises further, to 2.33 s.
    const float s = height / 2.0f;
    kit.Sphere({0, 0.5f * s, 0}, 0.55f * s, P::kSnow, 10, 6);
    kit.Sphere({0, 1.2f * s, 0}, 0.4f * s, P::kSnow, 10, 6);
    kit.Sphere({0, 1.72f * s, 0}, 0.3f * s, P::kSnow, 10, 6);
    // A turn of -90 degrees about x lays the upright cone down so that its point faces -z, the
    // side the eyes are on.
    kit.Add(engine::Shapes::Cone(0.07f * s, 0.35f * s, 6, P::kOrange),
            Pose({0, 1.72f * s, -0.42f * s}, {-90.0f, 0.0f, 0.0f}));
    for (float x : {-0.1f, 0.1f})
        kit.Sphere({x * s, 1.8f * s, -0.27f * s}, 0.04f * s, P::kInk, 4, 2);
    kit.Add(engine::Shapes::Torus(0.3f * s, 0.08f * s, 10, 4, scarf), Pose({0, 1.5f * s, 0}));
    kit.Box({0.22f * s, 1.2f * s, -0.26f * s}, {0.1f * s, 0.35f * s, 0.08f * s}, scarf);
    kit.Cylinder({0, 1.95f * s, 0}, 0.3f * s, 0.05f * s, P::kInk, 8);
    kit.Cylinder({0, 1.98f * s, 0}, 0.2f * s, 0.35f * s, P::kInk, 8);
    kit.Bar({0.35f * s, 1.25f * s, 0}, {0.85f * s, 1.6f * s, 0}, 0.05f * s, P::kWoodDark);
    kit.Bar({-0.35f * s, 1.25f * s, 0}, {-0.8f * s, 1.45f * s, 0}, 0.05f * s, P::kWoodDark);
    if (block) kit.BlockCylinder({0, 0, 0}, 0.6f * s, height);
}

}  // namespace game::shapes
