// The shape builders and mesh merging: sizes, triangle counts, unit normals, indices in range,
// and triangles wound to face the way their normals point (outward).
#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshShapes.h"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace engine {
namespace {

// Builds each shape from a table of cases and checks the resulting mesh, then tests the mesh's own
// editing, checking and caching methods. FaceNormal gives a triangle's direction from its winding,
// and ExpectWellFormed compares that with the stored normals, so the shape, fallback and merging
// tests share one definition of a sound mesh. A case holds the builder as a function, so no mesh
// is made until its test runs. The convex flag is false for the torus because triangles around its
// hole rightly face the middle.
struct ShapeCase {
    const char* name;
    std::function<Mesh()> build;
    std::size_t triangles;
    glm::vec3 size;
    bool convex;
};

// Sizes are full extents, so the torus measures 2 × (2 + 0.5) = 5 across and 1 high. The counts
// can be worked out by hand: a 12 by 8 sphere has 2 × 12 × 7 = 168 triangles, as the rows at the
// poles need one triangle per segment, not two. The rounded boxes give 6 × 5 × 5 × 2 = 300 and,
// where the radius is half the side and no flat strip is left, 6 × 4 × 4 × 2 = 192.
const ShapeCase kShapes[] = {
    {"Box",
     [] {
         return Shapes::Box({2, 3, 4});
     },
     12,
     {2, 3, 4},
     true},
    {"RoundedBox",
     [] {
         return Shapes::RoundedBox({2, 3, 4}, 0.5f, 2);
     },
     300,
     {2, 3, 4},
     true},
    {"RoundedBoxAllRound",
     [] {
         return Shapes::RoundedBox({1, 1, 1}, 0.5f, 2);
     },
     192,
     {1, 1, 1},
     true},
    {"Cylinder", [] { return Shapes::Cylinder(1.0f, 2.0f, 12); }, 48, {2, 2, 2}, true},
    {"Cone", [] { return Shapes::Cone(1.0f, 2.0f, 12); }, 24, {2, 2, 2}, true},
    {"Sphere", [] { return Shapes::Sphere(1.0f, 12, 8); }, 168, {2, 2, 2}, true},
    {"Capsule", [] { return Shapes::Capsule(0.5f, 2.0f, 12, 4); }, 192, {1, 2, 1}, true},
    {"Plane", [] { return Shapes::Plane(4.0f, 6.0f, 3); }, 18, {4, 0, 6}, true},
    {"Torus", [] { return Shapes::Torus(2.0f, 0.5f, 16, 8); }, 256, {5, 1, 5}, false},
};

// Takes the offset of the triangle's first index, not the triangle's number, so callers step by
// three. The cross product is left unnormalised: its length is twice the triangle's area, which
// the degenerate check relies on.
glm::vec3 FaceNormal(const Mesh& m, std::size_t t) {
    const glm::vec3& a = m.positions[m.indices[t]];
    return glm::cross(m.positions[m.indices[t + 1]] - a, m.positions[m.indices[t + 2]] - a);
}

// Every check that holds for any well-made closed or open shape; failures name the shape.
void ExpectWellFormed(const Mesh& mesh, const std::string& name, bool convex) {
    // A failed EXPECT lets the rest run, but a failed ASSERT leaves this helper only; the calling
    // test carries on. The array sizes and index range are asserted first because the triangle
    // loop looks up positions and normals through the indices.
    EXPECT_EQ(mesh.Validate(), "") << name;
    ASSERT_EQ(mesh.normals.size(), mesh.VertexCount()) << name;
    ASSERT_EQ(mesh.colors.size(), mesh.VertexCount()) << name;
    for (const glm::vec3& n : mesh.normals) ASSERT_NEAR(glm::length(n), 1.0f, 1e-4f) << name;
    for (std::uint32_t i : mesh.indices) ASSERT_LT(i, mesh.VertexCount()) << name;
    // The middle comes from the bounds, not the origin, because a lopsided shape such as a
    // three-sided sphere has its bounds' middle elsewhere.
    const glm::vec3 centre = mesh.ComputeBounds().Center();
    for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
        const glm::vec3 face = FaceNormal(mesh, t);
        // A triangle without area has no direction, so it would make the normalize further down
        // divide by zero.
        ASSERT_GT(glm::length(face), 1e-7f) << name << ": degenerate triangle " << t / 3;
        // The sum of the three corner normals is enough, since only the sign of the dot product
        // matters.
        const glm::vec3 vertexNormals = mesh.normals[mesh.indices[t]] +
                                        mesh.normals[mesh.indices[t + 1]] +
                                        mesh.normals[mesh.indices[t + 2]];
        ASSERT_GT(glm::dot(face, vertexNormals), 0.0f)
            << name << ": triangle " << t / 3 << " wound inward";
        // The check above passes when winding and normals are both turned inside out. For a convex
        // shape the position of the triangle settles it: its face must point away from the middle.
        if (convex) {
            const glm::vec3 centroid =
                (mesh.positions[mesh.indices[t]] + mesh.positions[mesh.indices[t + 1]] +
                 mesh.positions[mesh.indices[t + 2]]) /
                3.0f;
            // With a unit normal this is the distance from the middle to the triangle's plane. A
            // flat plane gives 0, so the test allows zero and a little rounding below it.
            ASSERT_GE(glm::dot(glm::normalize(face), centroid - centre), -1e-4f)
                << name << ": triangle " << t / 3 << " faces the middle";
        }
    }
}

TEST(MeshShapes, EveryShapeIsWellFormedWithItsSizeAndTriangleCount) {
    for (const ShapeCase& c : kShapes) {
        const Mesh mesh = c.build();
        EXPECT_EQ(mesh.TriangleCount(), c.triangles) << c.name;
        const Bounds bounds = mesh.ComputeBounds();
        // The length of the difference covers all three axes in one check.
        EXPECT_NEAR(glm::length(bounds.Size() - c.size), 0.0f, 1e-4f) << c.name;
        EXPECT_NEAR(glm::length(bounds.Center()), 0.0f, 1e-4f) << c.name << " is not centred";
        ExpectWellFormed(mesh, c.name, c.convex);
    }
}

TEST(MeshShapes, ShapesTakeTheirColour) {
    const glm::vec4 pink{1.0f, 0.6f, 0.8f, 1.0f};
    for (const Mesh& mesh : {Shapes::Box({1, 1, 1}, pink), Shapes::Sphere(1, 8, 6, pink),
                             Shapes::Torus(1, 0.2f, 8, 6, pink)})
        for (const glm::vec4& c : mesh.colors) ASSERT_EQ(c, pink);
}

TEST(MeshShapes, BadSizesFallBackToValidShapesAndSaySo) {
    std::vector<std::string> warnings;
    // Keeps only warnings, and hands back the earlier sink so that it can be restored.
    const Log::Sink previous = Log::SetSink([&](LogLevel level, std::string_view line) {
        if (level == LogLevel::Warning) warnings.emplace_back(line);
    });
    // Three bad arguments here, one in the cylinder and one in the capsule make up the five
    // warnings expected below.
    const Mesh sphere = Shapes::Sphere(std::nanf(""), 1, 0);
    const Mesh cylinder = Shapes::Cylinder(-2.0f, 1.0f, 12);
    const Mesh capsule = Shapes::Capsule(1.0f, 0.5f);  // shorter than it is wide
    // The sink writes to a local vector by reference, so it must be taken out before the test
    // returns.
    Log::SetSink(previous);
    EXPECT_EQ(warnings.size(), 5u);
    ExpectWellFormed(sphere, "sphere", true);
    // One segment is raised to three and no rings to two, leaving 2 × 3 × (2 - 1) = 6 triangles.
    EXPECT_EQ(sphere.TriangleCount(), 2u * 3u * 1u);  // three segments, two rings
    ExpectWellFormed(cylinder, "cylinder", true);
    // A width of 2 shows that the negative radius became 1.
    EXPECT_NEAR(cylinder.ComputeBounds().Size().x, 2.0f, 1e-5f);
    ExpectWellFormed(capsule, "capsule", true);
    EXPECT_NEAR(capsule.ComputeBounds().Size().y, 2.0f, 1e-5f);
    // The height is raised to twice the radius, which leaves no straight part. The band of 2 × 12
    // triangles between the two caps is therefore missing: 192 - 24 = 168.
    EXPECT_EQ(capsule.TriangleCount(), 4u * 12u * 4u - 2u * 12u);
}

struct AppendCase {
    const char* name;
    glm::mat4 transform;
};

// A transform that mirrors reverses the winding, so the merged triangles would face inward unless
// their corner order is swapped. Mirroring on two axes cancels out: scales of -1 and -2 multiply
// to a positive 2, and the order must stay. The sign of the whole transform decides, not the
// presence of a negative scale.
TEST(MeshAppend, MovedTintedAndStillFacingOutwardEvenWhenMirrored) {
    const AppendCase cases[] = {
        {"moved", Pose({5, 1, -2})},
        {"turned", Pose({0, 2, 0}, {30, 45, 10}, {1, 2, 0.5f})},
        {"mirrored", glm::scale(glm::mat4(1.0f), {-1, 1, 1})},
        {"mirrored twice", glm::scale(glm::mat4(1.0f), {-1, -2, 1})},
    };
    const Mesh part = Shapes::Box({1, 1, 1}, {0.5f, 1.0f, 1.0f, 1.0f});
    for (const AppendCase& c : cases) {
        Mesh merged = Shapes::Sphere(0.5f, 6, 4);
        // The sphere's vertex count is also the place where the first appended vertex lands.
        const std::size_t before = merged.VertexCount();
        merged.Append(part, c.transform, {1.0f, 0.5f, 0.2f, 1.0f});
        EXPECT_EQ(merged.TriangleCount(), Shapes::Sphere(0.5f, 6, 4).TriangleCount() + 12)
            << c.name;
        // Two separate parts do not make a convex whole, so only winding against normals is
        // checked.
        ExpectWellFormed(merged, c.name, false);
        const glm::vec3 moved = glm::vec3(c.transform * glm::vec4(part.positions[0], 1.0f));
        EXPECT_NEAR(glm::length(merged.positions[before] - moved), 0.0f, 1e-5f) << c.name;
        // The tint multiplies the part's own colour: (0.5, 1, 1) by (1, 0.5, 0.2) gives (0.5, 0.5,
        // 0.2). The sphere that was there before stays white.
        EXPECT_EQ(merged.colors[before], glm::vec4(0.5f, 0.5f, 0.2f, 1.0f)) << c.name;
        EXPECT_EQ(merged.colors[0], glm::vec4(1.0f)) << c.name;
    }
}

TEST(MeshAppend, EditsChangeTheVersionAndCopiesGetTheirOwnId) {
    Mesh mesh = Shapes::Box({1, 1, 1});
    const std::uint64_t version = mesh.Version();
    mesh.Append(Shapes::Box({1, 1, 1}));
    EXPECT_GT(mesh.Version(), version);
    // The copy has equal contents but a different id, so the two can be told apart by id alone.
    const Mesh copy = mesh;
    EXPECT_NE(copy.Id(), mesh.Id());
    EXPECT_EQ(copy.positions, mesh.positions);
}

TEST(MeshIndices, SixteenBitsWhileTheVerticesFit) {
    Mesh small = Shapes::Box({1, 1, 1});
    EXPECT_EQ(small.GetIndexFormat(), IndexFormat::UInt16);
    small.forceUInt32Indices = true;
    EXPECT_EQ(small.GetIndexFormat(), IndexFormat::UInt32);
    Mesh edge;
    // 65536 vertices have 65535 as their highest index, the largest value 16 bits can hold. One
    // vertex more needs the wider format.
    edge.positions.resize(65536);
    EXPECT_EQ(edge.GetIndexFormat(), IndexFormat::UInt16);
    edge.positions.resize(65537);
    EXPECT_EQ(edge.GetIndexFormat(), IndexFormat::UInt32);
}

TEST(MeshValidate, NamesWhatIsWrong) {
    struct Case {
        const char* name;
        std::function<void(Mesh&)> spoil;
        const char* mentions;
    };
    // A box has 24 vertices and 36 indices, so 24 is the first index out of range, and dropping
    // one index leaves 35, which is not a multiple of three.
    const Case cases[] = {
        {"index past the end", [](Mesh& m) { m.indices[5] = 24; }, "24"},
        {"partial triangle", [](Mesh& m) { m.indices.pop_back(); }, "35"},
        {"too few normals", [](Mesh& m) { m.normals.pop_back(); }, "normals"},
        {"too few colours", [](Mesh& m) { m.colors.pop_back(); }, "colours"},
        {"infinite position", [](Mesh& m) { m.positions[3].y = INFINITY; }, "position 3"},
    };
    for (const Case& c : cases) {
        // Each case spoils a fresh box, so one fault cannot hide another.
        Mesh mesh = Shapes::Box({1, 1, 1});
        c.spoil(mesh);
        const std::string problem = mesh.Validate();
        EXPECT_NE(problem.find(c.mentions), std::string::npos) << c.name << ": " << problem;
    }
    Mesh bare;
    bare.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    bare.indices = {0, 1, 2};
    EXPECT_EQ(bare.Validate(), "") << "normals and colours may be left out";
}

TEST(MeshNormals, RecalculatedSphereNormalsPointOutward) {
    Mesh sphere = Shapes::Sphere(2.0f, 16, 10);
    const std::vector<glm::vec3> exact = sphere.normals;
    sphere.normals.clear();
    sphere.RecalculateNormals();
    // Normals rebuilt from flat triangles only come near the true sphere's. A dot product of 0.97
    // allows about 14 degrees between them.
    for (std::size_t i = 0; i < exact.size(); ++i)
        ASSERT_GT(glm::dot(sphere.normals[i], exact[i]), 0.97f) << "vertex " << i;
}

TEST(MeshNormals, FlatShadingGivesEachTriangleItsFaceNormal) {
    Mesh sphere = Shapes::Sphere(1.0f, 8, 6);
    const std::size_t triangles = sphere.TriangleCount();
    sphere.MakeFlatShaded();
    EXPECT_EQ(sphere.TriangleCount(), triangles);
    // Corners can no longer be shared, because neighbouring triangles need different normals at
    // the same point. For this sphere that is 80 triangles and 240 vertices.
    EXPECT_EQ(sphere.VertexCount(), triangles * 3);
    for (std::size_t t = 0; t < sphere.indices.size(); t += 3) {
        const glm::vec3 face = glm::normalize(FaceNormal(sphere, t));
        for (int k = 0; k < 3; ++k)
            ASSERT_NEAR(glm::dot(sphere.normals[sphere.indices[t + k]], face), 1.0f, 1e-5f);
    }
}

TEST(MeshBounds, CachedBoundsFollowEdits) {
    Mesh mesh = Shapes::Box({2, 2, 2});
    EXPECT_EQ(mesh.LocalBounds().max, glm::vec3(1.0f));
    // Append refreshes the cached bounds by itself: the second box reaches 10 + 1 = 11 along x.
    mesh.Append(Shapes::Box({2, 2, 2}), Pose({10, 0, 0}));
    EXPECT_EQ(mesh.LocalBounds().max, glm::vec3(11.0f, 1.0f, 1.0f));
    mesh.positions[0] = {0, 50, 0};
    // Writing straight into positions goes past the mesh's methods, so the edit has to be
    // announced before the bounds are asked for again.
    mesh.MarkChanged();
    EXPECT_EQ(mesh.LocalBounds().max.y, 50.0f);
}

}  // namespace
}  // namespace engine
