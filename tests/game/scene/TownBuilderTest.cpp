// The six towns: ten level props each under the root, the bare level-0 ground, footprints and
// camera shots inside the town, the triangle and draw-call budgets, the upgrades that take an
// earlier prop's place, and the walkable ground handed to the navigation.
#include "game/scene/PropMotion.h"
#include "game/scene/TownBuilder.h"

#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace game {
namespace {

using engine::GameObject;
using engine::MeshRenderer;
using engine::Transform;

// Each parameterised test gets one town, built by the fixture into a scene of its own, and checks
// the returned TownContent against the object tree under its root. Walk is the shared traversal
// behind the triangle, layer, renderer and winding checks, while Corners reduces a footprint to
// points that can be held against the town's edge. Tests that need two towns, a parent or a bad
// index build their own scenes. The motion test builds first, then awakens the scene and lets time
// pass. The 0.01 added here leaves room for rounding in rotated corners.
constexpr float kSquare = kTownHalfSize + 0.01f;

// Depth first, a parent before its children, and t itself is visited too, so a count taken from
// the root includes the root's own components.
void Walk(const Transform& t, const std::function<void(const GameObject&)>& visit) {
    visit(t.GetGameObject());
    for (std::size_t i = 0; i < t.ChildCount(); ++i) Walk(t.GetChild(i), visit);
}

// Sums over t and its descendants. An object without a renderer or without a mesh adds nothing,
// and a mesh shared by two objects counts twice, because it is drawn twice.
int TrianglesUnder(const Transform& t) {
    int total = 0;
    Walk(t, [&](const GameObject& o) {
        if (auto* r = o.GetComponent<MeshRenderer>(); r && r->mesh)
            total += static_cast<int>(r->mesh->TriangleCount());
    });
    return total;
}

// The results are ground points: x holds world x and y holds world z. For a cylinder two opposite
// corners of its bounding square are enough, since the caller tests each coordinate by itself:
// centre 3 and radius 1 give 2 and 4.
std::vector<glm::vec2> Corners(const Footprint& f) {
    if (f.kind == Footprint::Kind::Cylinder)
        return {{f.center.x - f.radius, f.center.z - f.radius},
                {f.center.x + f.radius, f.center.z + f.radius}};
    // At a yaw of 90 a box of size x 4 and z 2 has across (0, −1) and along (1, 0), so its corners
    // lie 1 away from the centre in x and 2 away in z.
    const float yaw = glm::radians(f.yawDegrees);
    // The scene's yaw turns +z onto +x: local x goes to (cos, −sin), local z to (sin, cos).
    const glm::vec2 across(std::cos(yaw), -std::sin(yaw)), along(std::sin(yaw), std::cos(yaw));
    std::vector<glm::vec2> corners;
    for (float sx : {-0.5f, 0.5f})
        for (float sz : {-0.5f, 0.5f})
            corners.push_back(glm::vec2(f.center.x, f.center.z) + across * (sx * f.size.x) +
                              along * (sz * f.size.z));
    return corners;
}

// The parameter is the town's index, from 0 up to but not including kTownCount.
class TownBuilderTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { town = BuildTown(scene, GetParam(), nullptr); }
    engine::Scene scene;
    // Declared after the scene so that it is destroyed first: it holds pointers to objects made in
    // that scene.
    TownContent town;
};

TEST_P(TownBuilderTest, RootHoldsTenLevelPropsNamedInOrder) {
    ASSERT_NE(town.root, nullptr);
    EXPECT_EQ(town.root->Name(), TownRootName(GetParam()));
    ASSERT_EQ(town.props.size(), static_cast<std::size_t>(kPropsPerTown));
    for (int i = 0; i < kPropsPerTown; ++i) {
        // Names count from 1 while the array counts from 0: props[0] is \"等级(1)\" and props[9] is
        // \"等级(10)\".
        const std::string name = "等级(" + std::to_string(i + 1) + ")";
        Transform* found = town.root->GetTransform().Find(name);
        ASSERT_NE(found, nullptr) << name;
        // Compares identity, not just the name, so the array's order has to match the numbering in
        // the tree.
        EXPECT_EQ(&found->GetGameObject(), town.props[i].object);
        EXPECT_GT(town.props[i].triangles, 0) << name;
        // The stored figure must equal a fresh count of the whole subtree, so a mesh added under a
        // prop, its ground shadow included, has to be in it.
        EXPECT_EQ(town.props[i].triangles, TrianglesUnder(*found)) << name;
    }
}

TEST_P(TownBuilderTest, BareGroundAndBaseAreDrawnChildrenOfTheRoot) {
    for (GameObject* ground : {town.basicGround, town.base}) {
        ASSERT_NE(ground, nullptr);
        EXPECT_EQ(ground->GetTransform().Parent(), &town.root->GetTransform());
        auto* renderer = ground->GetComponent<MeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        ASSERT_TRUE(renderer->mesh);
        EXPECT_FALSE(renderer->mesh->Empty());
        EXPECT_EQ(renderer->mesh->Validate(), "");
    }
    EXPECT_EQ(town.basicGround->Name(), "basicGround");
    // The island's top is the ground the crowd walks on: inside the wandering square nothing of
    // the base stands higher than a path on the third layer of paths (a 4 cm slab lifted 3 cm),
    // and the island reaches the edges of the town.
    const engine::Mesh& base = *town.base->GetComponent<MeshRenderer>()->mesh;
    // Vertices are read in the mesh's own space, so this check relies on the base's object adding
    // no offset of its own. The bound is 0.04 + 0.03 = 0.07 with 0.001 for rounding, and vertices
    // exactly on the square's border are exempt.
    for (const glm::vec3& p : base.positions) {
        if (std::abs(p.x) < kTownWalkHalfSize && std::abs(p.z) < kTownWalkHalfSize) {
            ASSERT_LE(p.y, 0.071f) << p.x << ", " << p.z;
        }
    }
    const engine::Bounds bounds = base.LocalBounds();
    EXPECT_GE(bounds.max.x, kTownHalfSize - 0.01f);
    EXPECT_LE(bounds.min.z, -kTownHalfSize + 0.01f);
}

TEST_P(TownBuilderTest, EveryObjectIsOnTheDefaultLayer) {
    Walk(town.root->GetTransform(),
         [](const GameObject& o) { EXPECT_EQ(o.Layer(), engine::Layers::Default) << o.Name(); });
}

TEST_P(TownBuilderTest, FootprintsLieInsideTheTownSquare) {
    int count = 0;
    for (const PropContent& prop : town.props)
        for (const Footprint& f : prop.footprints) {
            ++count;
            EXPECT_GT(f.Height(), 0.0f) << prop.object->Name();
            // The centre is expected at ground level whatever the footprint's height, so its y is
            // not the middle of the volume.
            EXPECT_NEAR(f.center.y, 0.0f, 1e-4f) << prop.object->Name();
            if (f.kind == Footprint::Kind::Cylinder) {
                EXPECT_GT(f.radius, 0.0f);
            }
            for (const glm::vec2& c : Corners(f)) {
                EXPECT_LE(std::abs(c.x), kSquare) << prop.object->Name();
                // The corner's y is world z here, not a height.
                EXPECT_LE(std::abs(c.y), kSquare) << prop.object->Name();
            }
        }
    // Guards against the loops above passing because there was nothing to check. It bounds the sum
    // only, so one prop may have no footprint if another has two.
    EXPECT_GE(count, kPropsPerTown);
}

TEST_P(TownBuilderTest, CameraShotsLookAtPointsInsideTheTown) {
    for (const PropContent& prop : town.props) {
        const glm::vec3 at = prop.propPosition;
        EXPECT_LE(std::abs(at.x), kTownHalfSize + 2.0f) << prop.object->Name();
        EXPECT_LE(std::abs(at.z), kTownHalfSize + 2.0f) << prop.object->Name();
        EXPECT_GE(at.y, 0.0f);
        EXPECT_LE(at.y, 8.0f);
        // The prop object stands on the ground right under its shot.
        const glm::vec3 anchor = prop.object->GetTransform().Position();
        EXPECT_NEAR(anchor.x, at.x, 1e-4f);
        EXPECT_NEAR(anchor.z, at.z, 1e-4f);
        EXPECT_GE(prop.cameraFOV, 35.0f);
        EXPECT_LE(prop.cameraFOV, 60.0f);
        // The offset is added to propPosition to place the camera, so this keeps it more than 10
        // above the point it looks at.
        EXPECT_GT(prop.cameraOffset.y, 10.0f);
        EXPECT_LT(prop.cameraOffset.z, 0.0f);  // from the side the game's camera looks from
        // The camera's own x, not the target's, must stay within the limit: a target at 20 with an
        // offset of −3 puts the camera at 17.
        EXPECT_LE(std::abs(at.x + prop.cameraOffset.x), town.limitDistance);
    }
}

TEST_P(TownBuilderTest, StaysWithinTheTriangleAndDrawCallBudget) {
    int total = 0, renderers = 0;
    for (const PropContent& prop : town.props) {
        EXPECT_LE(prop.triangles, 3000) << prop.object->Name();
        total += prop.triangles;
    }
    // The base and the bare ground are not in props, so they are added by hand. Ten props at their
    // limit of 3000 would already use up the 30000, so the total binds tighter than the limit for
    // one prop.
    total += TrianglesUnder(town.base->GetTransform()) +
             TrianglesUnder(town.basicGround->GetTransform());
    Walk(town.root->GetTransform(), [&](const GameObject& o) {
        // Each renderer is taken as one draw call, whether or not it has a mesh.
        if (o.GetComponent<MeshRenderer>()) ++renderers;
    });
    EXPECT_LE(total, 30000);
    EXPECT_LE(renderers, 40);
}

TEST_P(TownBuilderTest, EveryMeshFacesOutward) {
    // A triangle wound against its normals is culled from the side it should be seen from.
    Walk(town.root->GetTransform(), [](const GameObject& o) {
        auto* r = o.GetComponent<MeshRenderer>();
        if (!r || !r->mesh) return;
        const engine::Mesh& m = *r->mesh;
        int inward = 0, triangles = 0;
        // Writing t + 2 < size keeps an empty index list out of the loop, where size − 2 would
        // wrap round to a huge unsigned number.
        for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
            const glm::vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
                            c = m.positions[m.indices[t + 2]];
            const glm::vec3 face = glm::cross(b - a, c - a);
            // The cross product's length is twice the triangle's area. A sliver this thin has no
            // dependable direction, so it is left out of both counts.
            if (glm::length(face) < 1e-7f) continue;
            // Only the sign of the dot product matters, so the three normals are summed without
            // averaging or normalising.
            const glm::vec3 n =
                m.normals[m.indices[t]] + m.normals[m.indices[t + 1]] + m.normals[m.indices[t + 2]];
            ++triangles;
            if (glm::dot(face, n) < 0.0f) ++inward;
        }
        EXPECT_EQ(inward, 0) << o.Name() << " of " << triangles;
    });
}

// Looks at direct children only; a shadow nested deeper would not be counted.
int ShadowsUnder(const GameObject& object) {
    int count = 0;
    for (std::size_t i = 0; i < object.GetTransform().ChildCount(); ++i)
        if (object.GetTransform().GetChild(i).GetGameObject().Name() == kGroundShadowName) ++count;
    return count;
}

// Every prop that stands on the ground (it has footprints) lays one shade there, made with the
// town: under each footprint's middle the shade is dark, and making it again keeps it one.
TEST_P(TownBuilderTest, EveryStandingPropLaysOneShadowUnderItself) {
    for (const PropContent& prop : town.props) {
        SCOPED_TRACE(prop.object->Name());
        if (prop.footprints.empty()) continue;
        // Stops the test here when the shadow is absent, because the next statement dereferences
        // what Find returns.
        ASSERT_EQ(ShadowsUnder(*prop.object), 1);
        const GameObject& shadow =
            prop.object->GetTransform().Find(kGroundShadowName)->GetGameObject();
        const auto* renderer = shadow.GetComponent<MeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        EXPECT_TRUE(renderer->groundShadow);
        const engine::Mesh& mesh = *renderer->mesh;
        EXPECT_EQ(mesh.Validate(), "");
        const Transform& t = shadow.GetTransform();
        for (const Footprint& f : prop.footprints) {
            // The nearest shade vertex to the footprint's middle is a dark one close by.
            float nearest = 1e9f, alpha = 0.0f;
            for (std::size_t v = 0; v < mesh.positions.size(); ++v) {
                // The shade's vertices are brought into world space, where the footprints' centres
                // are given, and the distance then ignores height.
                const glm::vec3 at = t.TransformPoint(mesh.positions[v]);
                const float d = glm::length(glm::vec2(at.x - f.center.x, at.z - f.center.z));
                // Distance and alpha are updated together so that alpha stays that of the nearest
                // vertex; on a tie the earlier vertex is kept.
                if (d < nearest) nearest = d, alpha = mesh.colors[v].a;
            }
            EXPECT_LT(nearest, 0.01f + f.BoundingRadius());
            EXPECT_GT(alpha, 0.2f);
        }
    }
}

TEST(TownBuilder, ShadowMadeAgainReplacesTheFirst) {
    engine::Scene scene;
    TownContent town = BuildTown(scene, 0, nullptr);
    GameObject& prop = *town.props[0].object;
    const Footprint spot{Footprint::Kind::Cylinder, prop.GetTransform().Position(), glm::vec3(1.0f),
                         0.0f, 0.5f};
    // Both calls use the same spot, so the same pointer and a count of one show that the second
    // call adds no further shadow beside the first.
    GameObject* first = AddGroundShadow(scene, prop, std::span(&spot, 1), glm::vec3(0.0f));
    GameObject* second = AddGroundShadow(scene, prop, std::span(&spot, 1), glm::vec3(0.0f));
    EXPECT_EQ(first, second);
    EXPECT_EQ(ShadowsUnder(prop), 1);
    // A second town in the same scene has shadows of its own, not more under the first.
    const TownContent other = BuildTown(scene, 0, nullptr);
    EXPECT_EQ(ShadowsUnder(prop), 1);
    EXPECT_EQ(ShadowsUnder(*other.props[0].object), ShadowsUnder(prop));
}

TEST_P(TownBuilderTest, WalkableGroundCoversTheWanderingSquare) {
    ASSERT_EQ(town.walkable.size(), 1u);
    EXPECT_FLOAT_EQ(town.walkable[0].min.x, -kTownWalkHalfSize);
    EXPECT_FLOAT_EQ(town.walkable[0].max.y, kTownWalkHalfSize);
    const GroundTriangles& g = town.ground;
    // Whole triples are asserted first, so that t + 1 and t + 2 in the loop below cannot run past
    // the end.
    ASSERT_EQ(g.indices.size() % 3, 0u);
    ASSERT_FALSE(g.indices.empty());
    float area = 0.0f;
    for (std::size_t t = 0; t < g.indices.size(); t += 3) {
        // Indices are checked before the positions are read through them.
        for (int k = 0; k < 3; ++k) ASSERT_LT(g.indices[t + k], g.positions.size());
        const glm::vec3 a = g.positions[g.indices[t]], b = g.positions[g.indices[t + 1]],
                        c = g.positions[g.indices[t + 2]];
        const glm::vec3 n = glm::cross(b - a, c - a);
        // For a = (0,0,0), b = (0,0,1), c = (1,0,0) the cross product is (0,1,0), which points up;
        // swapping b and c would turn it down.
        EXPECT_GT(n.y, 0.0f);  // up, as the navigation reads walkable slopes
        area += 0.5f * glm::length(n);
    }
    for (const glm::vec3& p : g.positions) EXPECT_FLOAT_EQ(p.y, 0.0f);
    const float side = 2.0f * kTownWalkHalfSize;
    // Summed areas equal to the square's show a gap or an overlap, though one of each with equal
    // size would cancel out.
    EXPECT_NEAR(area, side * side, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(AllTowns, TownBuilderTest, ::testing::Range(0, kTownCount),
                         [](const auto& info) { return "Town" + std::to_string(info.param); });

TEST(TownBuilder, UpgradesTakeTheirPlaceAndOutgrowIt) {
    struct Upgrade {
        int town, prop, replaces;
    };
    // All three numbers count from 0: {2, 9, 2} means that in town 2 the prop named \"等级(10)\"
    // takes the place of \"等级(3)\".
    const Upgrade upgrades[] = {{2, 9, 2}, {3, 4, 1}, {5, 8, 3}};
    for (int t = 0; t < kTownCount; ++t) {
        engine::Scene scene;
        const TownContent town = BuildTown(scene, t);
        for (int p = 0; p < kPropsPerTown; ++p) {
            // −1 means the prop replaces nothing. It is compared for each prop outside the table
            // too, so a stray replacement fails as well.
            int expected = -1;
            for (const Upgrade& u : upgrades)
                if (u.town == t && u.prop == p) expected = u.replaces;
            EXPECT_EQ(town.props[p].replaces, expected) << "town " << t << " prop " << p;
            if (expected < 0) continue;
            const PropContent& big = town.props[p];
            const PropContent& small = town.props[expected];
            EXPECT_LT(glm::distance(big.propPosition, small.propPosition), 2.5f);
            EXPECT_GT(big.triangles, small.triangles);
            // The largest single footprint stands for the prop's reach, not the extent of all of
            // them together; without footprints it is 0.
            const auto reach = [](const PropContent& prop) {
                float r = 0.0f;
                for (const Footprint& f : prop.footprints) r = std::max(r, f.BoundingRadius());
                return r;
            };
            EXPECT_GT(reach(big), reach(small)) << "town " << t << " prop " << p;
        }
    }
}

TEST(TownBuilder, FollowsItsParentIntoTheWorld) {
    // The same town is built at the origin and under a moved parent, so the first serves as the
    // local coordinates of the second.
    engine::Scene still, moved;
    const TownContent home = BuildTown(still, 1);
    GameObject& parent = moved.CreateObject("World");
    parent.GetTransform().SetPosition({100, 0, 50});
    parent.GetTransform().SetEulerAngles({0, 90, 0});
    const TownContent away = BuildTown(moved, 1, &parent.GetTransform());
    const Transform& p = parent.GetTransform();
    for (int i = 0; i < kPropsPerTown; ++i) {
        // With the parent at (100, 0, 50) turned by 90, a local point (2, 0, 3) lands at (103, 0,
        // 48).
        const glm::vec3 expected = p.TransformPoint(home.props[i].propPosition);
        EXPECT_NEAR(glm::distance(away.props[i].propPosition, expected), 0.0f, 1e-3f);
        ASSERT_EQ(away.props[i].footprints.size(), home.props[i].footprints.size());
        for (std::size_t f = 0; f < home.props[i].footprints.size(); ++f) {
            const Footprint& a = away.props[i].footprints[f];
            const Footprint& h = home.props[i].footprints[f];
            EXPECT_NEAR(glm::distance(a.center, p.TransformPoint(h.center)), 0.0f, 1e-3f);
            // The angles are added without wrapping: a yaw of 300 at home has to be 390 here, not
            // 30.
            EXPECT_NEAR(a.yawDegrees, h.yawDegrees + 90.0f, 1e-3f);
        }
    }
    ASSERT_EQ(away.ground.positions.size(), home.ground.positions.size());
    EXPECT_NEAR(glm::distance(away.ground.positions[0], p.TransformPoint(home.ground.positions[0])),
                0.0f, 1e-3f);
}

TEST(TownBuilder, TownOutOfRangeIsLoggedAndTheFirstIsBuilt) {
    std::vector<std::string> warnings;
    // The line arrives as a view, so it is copied into a string to outlive the call.
    auto previous = engine::Log::SetSink([&](engine::LogLevel level, std::string_view line) {
        if (level == engine::LogLevel::Warning) warnings.emplace_back(line);
    });
    engine::Scene scene;
    const TownContent town = BuildTown(scene, 9);
    // The sink refers to the local vector, so the old one goes back before the checks, where a
    // failed assertion could leave the test early.
    engine::Log::SetSink(previous);
    EXPECT_EQ(town.root->Name(), "Stage1");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("9"), std::string::npos);
}

TEST(TownBuilder, TitlesAndNamesDifferPerTown) {
    std::set<std::string> titles;
    // The set drops duplicates, so a full count means no two towns share a title.
    for (int t = 0; t < kTownCount; ++t) titles.emplace(TownTitle(t));
    EXPECT_EQ(titles.size(), static_cast<std::size_t>(kTownCount));
    EXPECT_EQ(PropName(0), "等级(1)");
    EXPECT_EQ(PropName(9), "等级(10)");
}

// The ferris wheel turns while its gondolas keep hanging level.
class TownMotion : public engine::test::SceneFixture {};

TEST_F(TownMotion, FerrisWheelTurnsAndGondolasHangLevel) {
    const TownContent town = BuildTown(scene, 5);
    Transform* wheel = town.props[9].object->GetTransform().Find("Wheel");
    ASSERT_NE(wheel, nullptr);
    ASSERT_GT(wheel->ChildCount(), 0u);
    Transform& gondola = wheel->GetChild(0);
    // Awakened only after the town is built, so its components are in place before the first frame
    // runs.
    scene.Awaken();
    Frames(1);
    const glm::vec3 before = gondola.Position();
    Seconds(3.0);
    const glm::vec3 after = gondola.Position();
    EXPECT_GT(glm::distance(before, after), 1.0f);  // carried round the rim
    const glm::vec3 up = gondola.Rotation() * glm::vec3(0, 1, 0);
    // The gondola is the wheel's child, so it stays level only by undoing the wheel's turn. 0.999
    // allows a tilt of about 2.6 degrees.
    EXPECT_GT(up.y, 0.999f);
    const glm::vec3 wheelUp = wheel->Rotation() * glm::vec3(0, 1, 0);
    // The wheel itself must be more than about 8 degrees from upright, or a wheel standing still
    // would pass the check above.
    EXPECT_LT(wheelUp.y, 0.99f);
}

}  // namespace
}  // namespace game
