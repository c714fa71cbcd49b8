// The eighty neighbours: names carrying their numbers, the parts the game and the animation look
// for, the triangle budget, grades by number, looks that all stand apart (as chosen and as built),
// and the same neighbour for the same number every time.
#include "game/scene/CharacterAnimation.h"
#include "game/scene/NeighbourBuilder.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace game {
namespace {

using engine::GameObject;
using engine::MeshRenderer;
using engine::Transform;

// Visits the object itself before its children, at any depth and whether active or not; leaving
// out hidden objects is up to the visitor.
void Walk(const Transform& t, const std::function<void(const GameObject&)>& visit) {
    visit(t.GetGameObject());
    for (std::size_t i = 0; i < t.ChildCount(); ++i) Walk(t.GetChild(i), visit);
}

// The far figure stands in for the rest only when the neighbour is far off.
bool InFarFigure(const GameObject& o) {
    // The climb starts at the object itself, so FarBody counts as part of the far figure along
    // with everything below it.
    for (const Transform* t = &o.GetTransform(); t; t = t->Parent())
        if (t->GetGameObject().Name() == "FarBody") return true;
    return false;
}

// Triangles of the figure up close (coarse: at the middle distances).
int ShownTriangles(const GameObject& root, bool coarse = false) {
    // Adds up active parts only, which leaves out the marker, the coin and the phone of a freshly
    // built neighbour. With coarse set, a part that has no coarse mesh is counted at its full one.
    int total = 0;
    Walk(root.GetTransform(), [&](const GameObject& o) {
        if (!o.ActiveInHierarchy() || InFarFigure(o)) return;
        if (auto* r = o.GetComponent<MeshRenderer>(); r && r->mesh)
            total += static_cast<int>(
                (coarse && r->coarseMesh ? r->coarseMesh : r->mesh)->TriangleCount());
    });
    return total;
}

// A missing figure, renderer or mesh gives -1, so a check for more than zero fails instead of
// dividing the blame with an empty mesh.
int FarTriangles(const GameObject& root) {
    const Transform* far = root.GetTransform().Find("FarBody");
    const auto* r = far ? far->GetGameObject().GetComponent<MeshRenderer>() : nullptr;
    return r && r->mesh ? static_cast<int>(r->mesh->TriangleCount()) : -1;
}

// What the built figure shows, part by part: which mesh, in which colour, at which size.
using BuiltLook = std::map<std::string, std::string>;

// Maps each part's name to a short text of what it draws, so two figures can be compared part by
// part. Parts sharing a name overwrite each other, and the last one visited stays.
BuiltLook Describe(const GameObject& root) {
    BuiltLook parts;
    Walk(root.GetTransform(), [&](const GameObject& o) {
        if (!o.ActiveInHierarchy()) return;
        auto* r = o.GetComponent<MeshRenderer>();
        // The root is left out because its name carries the number; a drawn root would make every
        // pair differ for no visible reason.
        if (!r || !r->mesh || &o == &root) return;
        const glm::vec3 s = o.GetTransform().LocalScale();
        const glm::vec4 c = r->color;
        char text[160];
        // Rounding keeps tiny float differences from counting: scales 1.001 and 1.004 both read
        // 1.00. The mesh is told apart by its triangle count alone, so two shapes with equal
        // counts pass for the same, which can only lower the number of differences found.
        std::snprintf(text, sizeof text, "%zu %.3f %.3f %.3f %.2f %.2f %.2f",
                      r->mesh->TriangleCount(), c.r, c.g, c.b, s.x, s.y, s.z);
        parts[o.Name()] = text;
    });
    return parts;
}

// Compares over the names of both figures, so a part only one of them has counts once, as does a
// part drawn differently. Red hair and a hat against brown hair and a cape makes three.
int Differences(const BuiltLook& a, const BuiltLook& b) {
    std::set<std::string> names;
    for (const auto& [name, text] : a) names.insert(name);
    for (const auto& [name, text] : b) names.insert(name);
    int differences = 0;
    for (const std::string& name : names) {
        const auto ia = a.find(name), ib = b.find(name);
        // Both end checks must come before the texts are read, since a name may be missing on
        // either side.
        if (ia == a.end() || ib == b.end() || ia->second != ib->second) ++differences;
    }
    return differences;
}

TEST(NeighbourBuilder, NameStartsWithTheNumberAndAFullStop) {
    engine::Scene scene;
    for (int number : {1, 12, 40, 41, 80}) {
        const GameObject& neighbour = BuildNeighbour(scene, number);
        EXPECT_EQ(neighbour.Name(), std::to_string(number) + ".Neighbour");
        // The name must lead back to the number it was built from; anything without digits right
        // up to the full stop reads as 0, which is no neighbour's number.
        EXPECT_EQ(NeighbourNumberFromName(neighbour.Name()), number);
    }
    for (const char* bad : {"Neighbour", ".Neighbour", "x1.Neighbour", "12a.Neighbour", ""})
        EXPECT_EQ(NeighbourNumberFromName(bad), 0) << bad;
}

TEST(NeighbourBuilder, HasTheJointedPartsAndHiddenOverheads) {
    engine::Scene scene;
    const GameObject& neighbour = BuildNeighbour(scene, 12);
    const Transform& t = neighbour.GetTransform();
    for (const char* part :
         {"Body", "Head", "Torso", "ArmL", "ArmR", "LegL", "LegR", "HandL", "HandR"})
        EXPECT_NE(t.FindDeep(part), nullptr) << part;
    for (std::string_view hidden : {kSelectedMarkerName, kCoinBalloonName, kPhoneName}) {
        Transform* found = t.FindDeep(hidden);
        // Stops the test here, as the next lines go through the pointer.
        ASSERT_NE(found, nullptr) << hidden;
        EXPECT_FALSE(found->GetGameObject().ActiveSelf()) << hidden;
        EXPECT_NE(found->GetGameObject().GetComponent<MeshRenderer>(), nullptr) << hidden;
    }
    // The marker and the coin float over the head, whatever hat it wears.
    const float head = t.FindDeep("Head")->Position().y;
    EXPECT_GT(t.Find(kSelectedMarkerName)->Position().y, head + 0.4f);
    EXPECT_GT(t.Find(kCoinBalloonName)->Position().y, head + 0.4f);
    auto* animator = neighbour.GetComponent<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_TRUE(animator->GetBool("isIdling"));
    EXPECT_FALSE(animator->GetBool("isWalking"));
    // The four switches the animation reads: walking, idling, texting and waving.
    EXPECT_EQ(animator->ParameterCount(), 4u);
    auto* animation = neighbour.GetComponent<CharacterAnimation>();
    ASSERT_NE(animation, nullptr);
    // The rig must point at this neighbour's own parts, or the animation would move nothing or
    // something else.
    EXPECT_EQ(animation->Rig().armRight, t.FindDeep("ArmR"));
    EXPECT_EQ(animation->Rig().phone, &t.FindDeep(kPhoneName)->GetGameObject());
}

TEST(NeighbourBuilder, EveryNeighbourFitsTheTriangleBudgetOnThePeopleLayer) {
    engine::Scene scene;
    for (int number = 1; number <= kNeighbourCount; ++number) {
        const GameObject& neighbour = BuildNeighbour(scene, number);
        const int triangles = ShownTriangles(neighbour);
        EXPECT_GE(triangles, kNeighbourMinTriangles) << number;
        EXPECT_LE(triangles, kNeighbourMaxTriangles) << number;
        // The count worked out from the look alone has to match the figure actually built, so a
        // part added to the builder must be added to that sum too.
        EXPECT_EQ(triangles, LookTriangleCount(LookOf(number))) << number;
        // Hidden objects and the far figure are visited as well, so they need the people layer
        // from the start and not only once they show.
        Walk(neighbour.GetTransform(), [&](const GameObject& o) {
            EXPECT_EQ(o.Layer(), engine::Layers::People) << number << " " << o.Name();
        });
    }
}

TEST(NeighbourBuilder, FartherLevelsDrawFewerTriangles) {
    engine::Scene scene;
    for (int number = 1; number <= kNeighbourCount; ++number) {
        const GameObject& neighbour = BuildNeighbour(scene, number);
        const int full = ShownTriangles(neighbour);
        // Fails if no part has a coarse mesh, because the count then falls back to the full one.
        EXPECT_LT(ShownTriangles(neighbour, true), full) << number;
        const int far = FarTriangles(neighbour);
        EXPECT_GT(far, 0) << number;
        // Doubling the far count avoids a rounded half: 700 against 1500 passes as 1400, while 751
        // would fail as 1502.
        EXPECT_LE(far * 2, full) << number << ": the merged figure costs half at most";
    }
}

TEST(NeighbourBuilder, GradesFollowTheNumber) {
    struct Case {
        int number, grade;
    };
    // The numbers on both sides of each change of grade: 1 to 40, 41 to 60, 61 to 72, 73 to 78,
    // and 79 to 80.
    const Case cases[] = {{1, 0},  {40, 0}, {41, 1}, {60, 1}, {61, 2},
                          {72, 2}, {73, 3}, {78, 3}, {79, 4}, {80, 4}};
    for (const Case& c : cases) {
        EXPECT_EQ(NeighbourGrade(c.number), c.grade) << c.number;
        EXPECT_EQ(LookOf(c.number).grade, c.grade) << c.number;
    }
    std::vector<std::string> warnings;
    auto previous = engine::Log::SetSink([&](engine::LogLevel level, std::string_view line) {
        if (level == engine::LogLevel::Warning) warnings.emplace_back(line);
    });
    // A number out of range is moved to the nearest valid one with a warning: 0 counts as 1, 81 as
    // 80, and -3 builds neighbour 1.
    EXPECT_EQ(NeighbourGrade(0), 0);
    EXPECT_EQ(NeighbourGrade(81), 4);
    engine::Scene scene;
    EXPECT_EQ(BuildNeighbour(scene, -3).Name(), "1.Neighbour");
    engine::Log::SetSink(previous);
    // One warning for each of the three calls, so building must correct the number once and use
    // the corrected one from then on.
    EXPECT_EQ(warnings.size(), 3u);
}

TEST(NeighbourBuilder, HigherGradesLookMoreSpecial) {
    engine::Scene scene;
    for (int number = 1; number <= kNeighbourCount; ++number) {
        const int grade = NeighbourGrade(number);
        const Transform& t = BuildNeighbour(scene, number).GetTransform();
        // Compares presence with the grade in both directions: the part must be there from its
        // grade on and absent below it. Number 72 has buttons but no cape, number 73 has both.
        EXPECT_EQ(t.FindDeep("Buttons") != nullptr, grade >= 2) << number;
        EXPECT_EQ(t.FindDeep("Sparkle") != nullptr, grade >= 3) << number;
        EXPECT_EQ(t.FindDeep("Cape") != nullptr, grade >= 3) << number;
        EXPECT_EQ(LookOf(number).hat == HatStyle::Crown, grade == 4) << number;
    }
}

TEST(NeighbourBuilder, AllEightyLooksDifferInAtLeastTwoVisibleFeatures) {
    // Starting b after a takes each pair once, 3160 pairs for eighty neighbours.
    for (int a = 1; a <= kNeighbourCount; ++a)
        for (int b = a + 1; b <= kNeighbourCount; ++b)
            EXPECT_GE(VisibleDifferences(LookOf(a), LookOf(b)), 2)
                << DescribeLook(LookOf(a)) << "\n"
                << DescribeLook(LookOf(b));
}

TEST(NeighbourBuilder, AllEightyBuiltFiguresDifferInAtLeastTwoParts) {
    // Judged on what is drawn, not on the choices: a choice that draws nothing would not count.
    engine::Scene scene;
    // Descriptions are kept so that each figure is built once and not again for every pair.
    std::vector<BuiltLook> built;
    for (int number = 1; number <= kNeighbourCount; ++number)
        built.push_back(Describe(BuildNeighbour(scene, number)));
    // Indices start at 0 here while neighbours start at 1, hence the added one in the message.
    for (int a = 0; a < kNeighbourCount; ++a)
        for (int b = a + 1; b < kNeighbourCount; ++b)
            EXPECT_GE(Differences(built[a], built[b]), 2) << a + 1 << " and " << b + 1;
}

TEST(NeighbourBuilder, SameNumberBuildsTheSameNeighbour) {
    // Separate scenes, so nothing left by the first build can help the second one match.
    engine::Scene first, second;
    const BuiltLook a = Describe(BuildNeighbour(first, 12));
    const BuiltLook b = Describe(BuildNeighbour(second, 12));
    EXPECT_EQ(a, b);
    EXPECT_NE(a, Describe(BuildNeighbour(second, 13)));
    // A look is generated from the looks before it as well as from its number. Given the same
    // eleven, number 12 must come out the same as from LookOf; the count passed has to match the
    // entries.
    std::vector<CharacterLook> earlier;
    for (int n = 1; n < 12; ++n) earlier.push_back(LookOf(n));
    EXPECT_EQ(SignatureOf(GenerateLook(12, earlier.data(), 11)), SignatureOf(LookOf(12)));
}

TEST(NeighbourBuilder, BodiesFitTheTapCylinder) {
    engine::Scene scene;
    std::set<BodyShape> seen;
    for (int number = 1; number <= kNeighbourCount; ++number) {
        const BodyShape body = LookOf(number).body;
        // Measures only the first neighbour found with each body shape. The parts listed below
        // leave out hats, hair and capes, so those are not held to the limits.
        if (!seen.insert(body).second) continue;
        const Transform& t = BuildNeighbour(scene, number).GetTransform();
        float reach = 0.0f, top = 0.0f;
        for (const char* part :
             {"TorsoShape", "SleeveL", "SleeveR", "HandL", "HandR", "LegL", "LegR", "Head"}) {
            const Transform* found = t.FindDeep(part);
            ASSERT_NE(found, nullptr) << part;
            const glm::mat4 world = found->LocalToWorldMatrix();
            for (const glm::vec3& p :
                 found->GetGameObject().GetComponent<MeshRenderer>()->mesh->positions) {
                const glm::vec3 w(world * glm::vec4(p, 1.0f));
                // Distance from the world's vertical axis, which equals the neighbour's own reach
                // only because it is measured where it was built, at the origin.
                reach = std::max(reach, glm::length(glm::vec2(w.x, w.z)));
                top = std::max(top, w.y);
            }
        }
        EXPECT_LE(reach, kNeighbourRadius) << number;
        EXPECT_LE(top, kNeighbourHeight) << number;
        // HeadTopHeight must agree with the highest vertex within 0.02, so a change to the body's
        // proportions has to reach both.
        EXPECT_NEAR(top, HeadTopHeight(body), 0.02f) << number;
    }
    // Makes sure all the shapes occur among the eighty; one that did not would slip through
    // unmeasured.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(BodyShape::Count));
    EXPECT_LT(HeadTopHeight(BodyShape::Child), HeadTopHeight(BodyShape::Regular));
    EXPECT_LT(HeadTopHeight(BodyShape::Regular), HeadTopHeight(BodyShape::Tall));
}

TEST(NeighbourBuilder, TheCrowdSharesAFewMeshes) {
    // One draw call per distinct mesh: the whole cast must not need one per neighbour.
    engine::Scene scene;
    // Meshes are told apart by address, so two equal shapes built separately count as two and
    // sharing has to be real.
    std::set<const engine::Mesh*> meshes;
    for (int number = 1; number <= kNeighbourCount; ++number)
        Walk(BuildNeighbour(scene, number).GetTransform(), [&](const GameObject& o) {
            // The far figure is merged per neighbour and would swamp the count. Hidden parts are
            // included, since their meshes are shared too.
            if (auto* r = o.GetComponent<MeshRenderer>(); r && r->mesh && !InFarFigure(o))
                meshes.insert(r->mesh.get());
        });
    EXPECT_LE(meshes.size(), 50u);
    EXPECT_GE(meshes.size(), 30u);  // every hair style, hat and extra is its own shape
}

}  // namespace
}  // namespace game
