// The first three towns: the village green, the harbour and the market street. Tall pieces stand
// toward the back (+z) and the sides so the crowd in the middle stays in view of the camera,
// which looks from −z.
#include "game/scene/Palette.h"
#include "game/scene/TownRecipes.h"

#include "engine/render/MeshShapes.h"

#include <glm/gtc/constants.hpp>

#include <cmath>

namespace game::recipes {
namespace {

namespace P = game::palette;
using engine::Pose;
using shapes::Kit;

// Drafts three towns as meshes in town space. Each town function builds its ground and its bare
// look, sets the walkable square, then has its props function fill slots 0 to 9 in level order.
// Push opens a local frame for a prop or a piece of it and Pop must close it, while focus points
// and moving pivots stay in town space. Moving parts are built in kits of their own around the
// point they turn or rock about. Block calls add the footprints the crowd walks around, next to
// the shapes they belong to.
void Bollard(Kit& k, const glm::vec3& at) {
    k.Cylinder(at, 0.22f, 0.5f, P::kInk, 8);
    k.Sphere(at + glm::vec3(0, 0.5f, 0), 0.24f, P::kInk, 8, 3, {1.0f, 0.5f, 1.0f});
    k.BlockCylinder(at, 0.3f, 0.6f);
}

// The given point is where the bird stands, and it looks toward +x: the cone of the beak is laid
// over by -90 degrees about z.
void Seagull(Kit& k, const glm::vec3& at) {
    k.Sphere(at + glm::vec3(0, 0.15f, 0), 0.16f, P::kWhite, 6, 4, {1.4f, 0.9f, 0.9f});
    k.Sphere(at + glm::vec3(0.2f, 0.3f, 0), 0.09f, P::kWhite, 6, 3);
    k.Add(engine::Shapes::Cone(0.035f, 0.12f, 4, P::kOrange),
          Pose(at + glm::vec3(0.32f, 0.29f, 0), {0, 0, -90.0f}));
    k.Sphere(at + glm::vec3(-0.05f, 0.2f, 0), 0.1f, P::kStone, 5, 3, {1.5f, 0.4f, 1.3f});
}

// A loaf or pretzel on a bracket: the sign every bakery hangs out.
void BreadSign(Kit& k, const glm::vec3& wallPoint) {
    // The bracket sticks out toward -z, the front of a house in its own frame, so call this inside
    // the house's frame with a point on its front wall.
    k.Bar(wallPoint, wallPoint + glm::vec3(0, 0, -0.8f), 0.07f, P::kInk);
    k.Sphere(wallPoint + glm::vec3(0, -0.35f, -0.75f), 0.34f, P::Rgb(214, 150, 84), 6, 4,
             {1.4f, 0.7f, 0.6f});
}

// The slot index is the level minus one. The flower beds and trees draw from one random sequence,
// so adding, removing or reordering a draw changes the look of the planting that comes after it.
void VillageProps(TownDraft& town, engine::RandomSource& random) {
    {  // 1: a cottage at the back left, reached by a little path
        Kit& k = town.Prop(0, {-12, 1.5f, 13}).kit;
        k.Push({-12, 0, 13});
        shapes::HouseStyle s;
        s.size = {4.2f, 2.6f, 3.4f};
        s.wall = P::kWallCream;
        s.roof = P::kRoofRed;
        s.door = P::kDoor;
        s.window = P::kWindow;
        s.trim = P::kWhite;
        shapes::House(k, s);
        // A frame inside the cottage's frame: local (2.9, -1.0) lands at town x = -9.1, z = 12. It
        // has its own Pop before the mailbox post is placed relative to the cottage again.
        k.Push({2.9f, 0, -1.0f});
        shapes::FlowerBed(k, 1.2f, 1.6f, 5, random);
        k.BlockBox({0, 0, 0}, {1.3f, 0.6f, 1.7f});
        k.Pop();
        k.Box({-2.7f, 0, -2.3f}, {0.1f, 0.9f, 0.1f}, P::kWood);
        k.Box({-2.7f, 0.9f, -2.3f}, {0.32f, 0.26f, 0.46f}, P::kRed);
        k.Pop();
    }
    {  // 2: the old well
        Kit& k = town.Prop(1, {-6, 1.0f, -9}).kit;
        k.Push({-6, 0, -9});
        k.Cylinder({0, 0, 0}, 0.95f, 0.85f, P::kStone, 12);
        // The water is a second solid cylinder, 0.02 taller than the stone one, so its disc shows
        // on top with the stone left as a rim.
        k.Cylinder({0, 0, 0}, 0.74f, 0.87f, P::kWaterDeep, 12);
        for (float x : {-0.82f, 0.82f}) k.Box({x, 0, 0}, {0.14f, 2.0f, 0.14f}, P::kWood);
        k.Add(shapes::GableRoof(2.2f, 1.6f, 0.7f, P::kRoofBlue), Pose({0, 2.0f, 0}));
        k.Bar({-0.82f, 1.55f, 0}, {0.82f, 1.55f, 0}, 0.09f, P::kWoodDark);
        k.Bar({0, 1.55f, 0}, {0, 1.2f, 0}, 0.025f, P::kInk);
        k.Frustum({0, 0.95f, 0}, 0.14f, 0.19f, 0.25f, P::kWood, 6);
        // The height of 2.7 is the posts' 2.0 plus the roof's 0.7, and the radius reaches a little
        // past the stone.
        k.BlockCylinder({0, 0, 0}, 1.05f, 2.7f);
        k.Pop();
    }
    {  // 3: a grove along the left edge
        Kit& k = town.Prop(2, {-16.5f, 2.0f, 1.5f}, {0, 16, -22}, 45).kit;
        // The first three numbers are the place and the fourth is the size handed to the tree.
        const glm::vec4 trees[] = {
            {-17, 0, -4, 3.2f}, {-16.4f, 0, 1.5f, 3.8f}, {-17.4f, 0, 6.5f, 3.0f}};
        for (const glm::vec4& t : trees) {
            k.Push(glm::vec3(t));
            shapes::RoundTree(k, t.w, P::kLeaf, random);
            k.Pop();
        }
        for (const glm::vec3& at : {glm::vec3(-15.4f, 0, -1.2f), glm::vec3(-15.2f, 0, 4.4f)}) {
            k.Push(at);
            shapes::Bush(k, 0.6f, P::kLeafLight);
            k.BlockCylinder({0, 0, 0}, 0.7f, 1.0f);
            k.Pop();
        }
    }
    {  // 4: a white picket fence and flower beds along the front
        Kit& k = town.Prop(3, {0, 0.5f, -16.5f}, {0, 14, -18}, 45).kit;
        // Mirrors the fence about the main path. Each run is 9 long around x = 7.4, so it starts
        // at 2.9, and the gate posts at 2.2 leave an opening wider than the 2.6 path.
        for (float side : {-1.0f, 1.0f}) {
            k.Push({side * 7.4f, 0, -18.3f});
            shapes::Fence(k, 9.0f, P::kWhite);
            k.BlockBox({0, 0, 0}, {9.2f, 0.8f, 0.3f});
            k.Pop();
            k.Box({side * 2.2f, 0, -18.3f}, {0.3f, 1.05f, 0.3f}, P::kWhite);
            k.Sphere({side * 2.2f, 1.15f, -18.3f}, 0.18f, P::kWhite, 6, 3);
        }
        // The inner beds end at 4.5 on either side, which keeps the way in through the gate open.
        for (float x : {-10.0f, -5.8f, 5.8f, 10.0f}) {
            k.Push({x, 0, -16.6f});
            shapes::FlowerBed(k, 2.6f, 1.1f, 6, random);
            k.BlockBox({0, 0, 0}, {2.6f, 0.6f, 1.1f});
            k.Pop();
        }
    }
    {  // 5: the windmill at the back right, sails turning
        PropDraft& p = town.Prop(4, {14, 3.5f, 14}, {0, 18, -26}, 45);
        Kit& k = p.kit;
        k.Push({14, 0, 14});
        k.Frustum({0, 0, 0}, 2.15f, 2.05f, 0.4f, P::kStone, 8);
        // The pieces overlap upward: the body ends at 5.6, the wooden ring runs from 5.45 to 5.75
        // and the roof starts at 5.7. Changing one height opens a gap unless its neighbours move
        // too.
        k.Frustum({0, 0, 0}, 2.0f, 1.35f, 5.6f, P::kWallCream, 8);
        k.Cylinder({0, 5.45f, 0}, 1.5f, 0.3f, P::kWood, 8);
        k.Frustum({0, 5.7f, 0}, 1.7f, 0.0f, 2.0f, P::kRoofRed, 8);
        k.Box({0, 0, -1.95f}, {0.8f, 1.4f, 0.3f}, P::kDoor);
        k.Box({0, 2.9f, -1.7f}, {0.55f, 0.65f, 0.2f}, P::kWindow);
        k.BlockCylinder({0, 0, 0}, 2.2f, 7.7f);
        k.Pop();
        // Built around the hub at the origin and outside the tower's frame, because the whole kit
        // turns about that point.
        Kit sails;
        for (int i = 0; i < 4; ++i) {
            // Gives 45, 135, 225 and 315 degrees, so the sails stand as a diagonal cross at rest.
            const float a = glm::radians(45.0f + 90.0f * float(i));
            const glm::vec3 out(std::cos(a), std::sin(a), 0), side(-std::sin(a), std::cos(a), 0);
            sails.Bar({0, 0, 0}, out * 3.6f, 0.14f, P::kWoodDark);
            const glm::vec3 a0 = out * 0.8f, a1 = out * 3.5f;
            const glm::vec3 b0 = a0 + side * 0.75f, b1 = a1 + side * 0.75f;
            // The same four corners are laid down twice, facing opposite ways, so the cloth can be
            // seen from both sides: white toward the camera, pink behind.
            shapes::AddFlatQuad(sails.mesh, a0, a1, b1, b0, P::kWhite, {0, 0, -1});
            shapes::AddFlatQuad(sails.mesh, a0, a1, b1, b0, P::kWallPink, {0, 0, 1});
        }
        sails.Sphere({0, 0, -0.1f}, 0.32f, P::kWoodDark, 6, 4);
        // The hub's z is the tower's centre at 14 less 1.8. The roof's eave, 1.7 in radius,
        // reaches z = 12.3, so the sails pass just in front of it, and their tips come down to 1.4
        // above the ground.
        const int index = p.AddMoving("Sails", sails, {14, 5.0f, 12.2f});
        p.moving[index].spinAxis = {0, 0, 1};
        // One full turn takes a little over ten seconds.
        p.moving[index].spinDegreesPerSecond = 35.0f;
    }
    {  // 6: the bakery on the right, facing the green
        Kit& k = town.Prop(5, {15.4f, 1.6f, 1}).kit;
        // A yaw of 90 turns the house front from -z to -x, toward the middle of town. Houses on
        // the left side use -90 for the same reason.
        k.Push({16.4f, 0, 1}, 90.0f);
        shapes::HouseStyle s;
        s.size = {4.6f, 2.9f, 3.4f};
        s.wall = P::kWallLemon;
        s.roof = P::kRoofCoral;
        s.trim = P::kWhite;
        s.awning = true;
        s.awningColor = P::kRoofCoral;
        shapes::House(k, s);
        // The z of -1.7 is half the house's depth of 3.4, which puts the bracket on the front
        // wall; change both together.
        BreadSign(k, {1.4f, 2.35f, -1.7f});
        k.Pop();
    }
    {  // 7: lamps and benches round the plaza
        Kit& k = town.Prop(6, {0, 1.0f, 3}, {0, 17, -23}, 50).kit;
        for (int i = 0; i < 4; ++i) {
            // The lamps stand on the diagonals, 5.7 from the plaza's centre at (0, 3). That is
            // outside the disc of radius 5 and about 4 to either side of the main path's middle
            // line.
            const float a = glm::radians(45.0f + 90.0f * float(i));
            k.Push({std::cos(a) * 5.7f, 0, 3 + std::sin(a) * 5.7f});
            shapes::LampPost(k, 2.4f, P::kInk, P::kWindowLit);
            k.Pop();
        }
        for (float side : {-1.0f, 1.0f}) {
            k.Push({side * 6.4f, 0, 3}, side * 90.0f);
            shapes::Bench(k, P::kWood, P::kInk);
            k.Pop();
        }
    }
    {  // 8: a big oak with a swing
        Kit& k = town.Prop(7, {-14, 2.5f, -13}, {0, 16, -22}, 45).kit;
        k.Push({-14, 0, -13});
        k.Frustum({0, 0, 0}, 0.55f, 0.38f, 3.2f, P::kWood, 7);
        k.Bar({0.2f, 2.6f, 0}, {2.3f, 3.3f, 0}, 0.26f, P::kWood);
        k.Blob({0, 4.3f, 0}, 2.0f, P::kLeaf);
        k.Blob({1.7f, 3.9f, 0.4f}, 1.3f, P::Shade(P::kLeaf, 1.1f));
        k.Blob({-1.4f, 3.8f, -0.4f}, 1.3f, P::Shade(P::kLeaf, 0.92f));
        k.Blob({0.3f, 5.4f, 0.5f}, 1.2f, P::kLeafLight);
        // The ropes start at 3.05, where the branch passes x = 1.5 (2.6 + 0.7 * 1.3 / 2.1 is about
        // 3.03), and end at the seat.
        for (float z : {-0.3f, 0.3f}) k.Bar({1.5f, 3.05f, z}, {1.5f, 0.55f, z}, 0.04f, P::kWhite);
        k.Box({1.5f, 0.5f, 0}, {0.4f, 0.08f, 0.8f}, P::kRed);
        k.BlockCylinder({0, 0, 0}, 0.75f, 6.0f);
        // The swing has its own footprint, as it hangs well outside the one around the trunk.
        k.BlockBox({1.5f, 0, 0}, {0.9f, 1.2f, 1.2f});
        k.Pop();
    }
    {  // 9: the town hall with its clock tower, closing the main path
        Kit& k = town.Prop(8, {0, 3.5f, 16}, {0, 19, -27}, 45).kit;
        // With a depth of 4.2 the front wall comes to z = 14.7, just behind the end of the main
        // path at 14.5.
        k.Push({0, 0, 16.8f});
        shapes::HouseStyle s;
        s.size = {8.0f, 3.4f, 4.2f};
        s.wall = P::kWallSky;
        s.roof = P::kRoofBlue;
        s.trim = P::kWhite;
        s.floors = 2;
        s.chimney = false;
        shapes::House(k, s);
        k.Box({0, 0, 0.4f}, {2.2f, 7.4f, 2.2f}, P::kWallCream);
        k.Box({0, 7.4f, 0.4f}, {2.6f, 0.3f, 2.6f}, P::kWhite);
        // Four sides turned by 45 degrees make a square pyramid. Its corner radius of 1.9 gives a
        // half side of about 1.34, slightly past the slab's 1.3.
        k.Add(shapes::Faceted(shapes::Frustum(1.9f, 0.0f, 2.3f, 4, P::kRoofBlue)),
              Pose({0, 7.7f, 0.4f}, {0, 45.0f, 0}));
        k.Add(engine::Shapes::Cylinder(0.75f, 0.1f, 14, P::kWhite),
              Pose({0, 6.2f, -0.72f}, {90.0f, 0, 0}));
        // The hands lie at z = -0.8, in front of the face, so they are not lost in it.
        k.Bar({0, 6.2f, -0.8f}, {0, 6.7f, -0.8f}, 0.07f, P::kInk);
        k.Bar({0, 6.2f, -0.8f}, {0.36f, 6.05f, -0.8f}, 0.07f, P::kInk);
        k.Bar({0, 9.9f, 0.4f}, {0, 10.9f, 0.4f}, 0.05f, P::kInk);
        // Triangles go straight into the mesh and skip the kit's current frame, so k.Point has to
        // carry each corner into town space first.
        shapes::AddFlatTriangle(k.mesh, k.Point({0, 10.85f, 0.4f}), k.Point({0, 10.45f, 0.4f}),
                                k.Point({0.7f, 10.65f, 0.4f}), P::kRed, {0, 0, -1});
        for (float x : {-1.6f, 1.6f}) {
            k.Frustum({x, 0, -2.6f}, 0.3f, 0.38f, 0.5f, P::kRoofCoral, 8);
            k.Blob({x, 0.75f, -2.6f}, 0.38f, P::kLeaf);
        }
        k.Pop();
    }
    {  // 10: the fountain in the middle of the plaza
        Kit& k = town.Prop(9, {0, 1.0f, 3}).kit;
        // The same centre as the plaza disc and ring laid in VillageGreen; move them together.
        k.Push({0, 0, 3});
        shapes::Fountain(k, 2.2f, P::kStone);
        k.Pop();
    }
}

// The quay's top is y = 0 and its edge is z = 20; beyond it the sea's surface lies at y = -0.45.
// Things afloat are therefore placed at -0.45, so that their own y = 0 is the waterline.
void HarbourProps(TownDraft& town, engine::RandomSource& random) {
    {  // 1: a wooden jetty with a rowboat
        Kit& k = town.Prop(0, {10, 0.5f, 20.5f}).kit;
        // Shifts x only, so the z values in this block are still town coordinates.
        k.Push({10, 0, 0});
        // The deck's top is level with the quay, and it starts exactly at the quay's edge: 23.5
        // less half of 7 is 20.
        k.Box({0, -0.12f, 23.5f}, {2.4f, 0.12f, 7.0f}, P::kWood);
        // The dark joints rise 0.01 above the deck and stick out 0.02 on each side, so they never
        // share a surface with it.
        for (int i = 0; i < 7; ++i)
            k.Box({0, -0.11f, 20.5f + float(i)}, {2.44f, 0.12f, 0.08f}, P::kWoodDark);
        for (float z : {21.0f, 24.0f, 26.9f})
            for (float x : {-1.15f, 1.15f})
                k.Cylinder({x, -1.5f, z}, 0.15f, 1.85f, P::kWoodDark, 6);
        // This boat is part of the still kit, so it does not rock as the sailboat does.
        k.Push({2.5f, -0.45f, 24.2f});
        shapes::Boat(k, 2.8f, P::kRed, P::kWhite);
        k.Pop();
        k.Bar({2.0f, 0.0f, 23.9f}, {3.3f, 0.1f, 25.0f}, 0.06f, P::kWood);
        k.Push({0.9f, 0, 26.5f});
        shapes::LampPost(k, 2.0f, P::kInk, P::kWindowLit, false);
        k.Pop();
        Bollard(k, {1.6f, 0, 19.2f});
        k.Pop();
    }
    {  // 2: the fish stall
        Kit& k = town.Prop(1, {-8, 1.2f, 9}).kit;
        k.Push({-8, 0, 9});
        shapes::Stall(k, 2.8f, P::kBlue, P::kWhite,
                      {P::Rgb(170, 200, 220), P::Rgb(255, 160, 150), P::Rgb(200, 210, 230)});
        k.Sphere({0, 3.0f, 0.5f}, 0.3f, P::kTeal, 8, 4, {1.8f, 0.8f, 0.4f});
        // The tail starts at x = 0.5, inside the body's half width of 0.54, so the two join
        // without a gap.
        shapes::AddFlatTriangle(k.mesh, k.Point({0.5f, 3.0f, 0.5f}), k.Point({0.95f, 3.3f, 0.5f}),
                                k.Point({0.95f, 2.7f, 0.5f}), P::kTeal, {0, 0, -1});
        k.Push({2.2f, 0, -0.2f});
        k.Box({0, 0, 0}, {1.0f, 0.6f, 0.8f}, P::kWhite);
        k.Box({0, 0.6f, 0}, {0.9f, 0.08f, 0.7f}, P::kIce);
        k.BlockBox({0, 0, 0}, {1.1f, 0.7f, 0.9f});
        k.Pop();
        k.Pop();
    }
    {  // 3: crates and barrels waiting by the water
        Kit& k = town.Prop(2, {14, 0.8f, -12}).kit;
        k.Push({14, 0, -12});
        // The fourth number is the crate's size. The last crate sits at y = 1.0, on top of the two
        // crates of size 1.0.
        const glm::vec4 crates[] = {{0, 0, 0, 1.0f},
                                    {1.1f, 0, 0.2f, 0.9f},
                                    {0.4f, 0, 1.1f, 1.0f},
                                    {0.5f, 1.0f, 0.4f, 0.8f}};
        for (const glm::vec4& c : crates) {
            k.Push(glm::vec3(c), random.Range(-12.0f, 12.0f));
            shapes::Crate(k, c.w, P::kWood);
            k.Pop();
        }
        // One footprint serves the whole stack; its height of 1.8 is the lower crates' 1.0 plus
        // the upper one's 0.8.
        k.BlockBox({0.55f, 0, 0.55f}, {2.4f, 1.8f, 2.3f});
        const glm::vec3 barrels[] = {{-1.4f, 0, -0.6f}, {-1.6f, 0, 0.5f}, {-0.6f, 0, -1.3f}};
        const glm::vec4 tints[] = {P::kRoofBlue, P::kWoodDark, P::kRoofTeal};
        for (int i = 0; i < 3; ++i) {
            k.Push(barrels[i]);
            shapes::Barrel(k, 1.1f, tints[i]);
            k.BlockCylinder({0, 0, 0}, 0.45f, 1.1f);
            k.Pop();
        }
        k.Blob({1.6f, 0.15f, -1.2f}, 0.5f, P::Rgb(200, 170, 120), {1.4f, 0.45f, 1.0f});
        k.Pop();
    }
    {  // 4: the lighthouse on the far corner
        Kit& k = town.Prop(3, {-16.5f, 4.0f, 16.5f}, {0, 20, -28}, 48).kit;
        k.Push({-16.5f, 0, 16.5f});
        k.Add(shapes::Faceted(shapes::Frustum(2.3f, 2.0f, 0.7f, 9, P::kRock)));
        // The tower's radius at height y, falling evenly from 1.5 at the foot (0.7) to 1.0 at the
        // gallery (8.7). At y = 2.7 it is 1.5 - 0.5 * 2 / 8 = 1.375.
        const auto radius = [](float y) { return 1.5f - 0.5f * (y - 0.7f) / 8.0f; };
        for (int i = 0; i < 4; ++i) {
            const float y = 0.7f + 2.0f * float(i);
            // Each band ends with the radius the next one starts with, so the colours meet without
            // a step.
            k.Frustum({0, y, 0}, radius(y), radius(y + 2.0f), 2.0f,
                      i % 2 == 0 ? P::kWhite : P::kRed, 10);
        }
        k.Cylinder({0, 8.7f, 0}, 1.45f, 0.22f, P::kInk, 10);
        k.Add(engine::Shapes::Torus(1.35f, 0.05f, 12, 3, P::kInk), Pose({0, 9.35f, 0}));
        k.Cylinder({0, 8.9f, 0}, 0.78f, 1.1f, P::kWindowLit, 8);
        k.Frustum({0, 10.0f, 0}, 1.0f, 0.0f, 1.0f, P::kRed, 8);
        k.Sphere({0, 11.05f, 0}, 0.15f, P::kInk, 5, 3);
        k.Box({0, 0.7f, -1.45f}, {0.7f, 1.3f, 0.3f}, P::kDoor);
        // Uses the same taper, so both windows sit on the wall: at y = 3.4 the radius is about
        // 1.33.
        for (float y : {3.4f, 5.9f})
            k.Box({0, y, -radius(y) + 0.05f}, {0.45f, 0.55f, 0.2f}, P::kWindow);
        k.BlockCylinder({0, 0, 0}, 2.35f, 11.0f);
        k.Pop();
    }
    {  // 5: a sailboat moored off the quay, rocking on the swell
        PropDraft& p = town.Prop(4, {-6, 1.2f, 20.5f}, {0, 16, -22}, 45);
        Kit& k = p.kit;
        Bollard(k, {-6.8f, 0, 19.3f});
        // The rope belongs to the still part and does not follow the boat, so a much larger bob or
        // sway would pull the two visibly apart.
        k.Bar({-6.8f, 0.4f, 19.3f}, {-7.2f, -0.1f, 23.6f}, 0.04f, P::kWhite);
        Kit boat;
        shapes::Boat(boat, 4.2f, P::kWhite, P::kBlue);
        boat.Cylinder({0, 0, 0}, 0.07f, 4.3f, P::kWood, 6);
        // Each sail is laid down twice with opposite facings, to be seen from both sides. The
        // points need no conversion because this kit has no frame pushed here.
        shapes::AddFlatTriangle(boat.mesh, {0, 4.2f, 0}, {0, 0.7f, 0}, {-1.7f, 0.65f, 0}, P::kWhite,
                                {0, 0, -1});
        shapes::AddFlatTriangle(boat.mesh, {0, 4.2f, 0}, {0, 0.7f, 0}, {-1.7f, 0.65f, 0}, P::kWhite,
                                {0, 0, 1});
        shapes::AddFlatTriangle(boat.mesh, {0.08f, 3.8f, 0}, {0.08f, 0.7f, 0}, {1.9f, 0.6f, 0},
                                P::kPink, {0, 0, -1});
        shapes::AddFlatTriangle(boat.mesh, {0.08f, 3.8f, 0}, {0.08f, 0.7f, 0}, {1.9f, 0.6f, 0},
                                P::kPink, {0, 0, 1});
        boat.Bar({0, 0.65f, 0}, {-1.75f, 0.62f, 0}, 0.07f, P::kWood);
        const int index = p.AddMoving("Sailboat", boat, {-6, -0.45f, 24});
        p.moving[index].bobHeight = 0.07f;
        p.moving[index].bobPerSecond = 0.35f;
        p.moving[index].swayDegrees = 2.5f;
    }
    {  // 6: the blue boathouse on the right
        Kit& k = town.Prop(5, {15.5f, 2.0f, 8}).kit;
        k.Push({16.6f, 0, 8}, 90.0f);
        shapes::HouseStyle s;
        s.size = {5.4f, 3.6f, 4.0f};
        s.wall = P::kWallSky;
        s.roof = P::kRoofTeal;
        s.trim = P::kWhite;
        s.door = P::kWood;
        s.floors = 2;
        s.chimney = false;
        shapes::House(k, s);
        // The big door and its parts are layered outward from the wall at -2.0: door around -2.06,
        // crossbars at -2.13, so none is buried in the one behind.
        k.Box({0, 0, -2.06f}, {1.9f, 2.2f, 0.1f}, P::kWood);
        k.Bar({-0.9f, 0.1f, -2.13f}, {0.9f, 2.1f, -2.13f}, 0.1f, P::kWoodDark);
        k.Bar({0.9f, 0.1f, -2.13f}, {-0.9f, 2.1f, -2.13f}, 0.1f, P::kWoodDark);
        k.Box({0, 2.45f, -2.1f}, {2.4f, 0.5f, 0.08f}, P::kWhite);
        k.Sphere({0, 2.7f, -2.16f}, 0.18f, P::kBlue, 6, 3, {2.2f, 0.9f, 0.3f});
        k.Pop();
    }
    {  // 7: the harbour crane swinging a crate over the water
        Kit& k = town.Prop(6, {4, 3.0f, 17}, {0, 18, -25}, 45).kit;
        k.Push({4, 0, 17.6f});
        k.Box({0, 0, 0}, {1.9f, 0.5f, 1.9f}, P::kMetal);
        for (float x : {-0.4f, 0.4f})
            for (float z : {-0.4f, 0.4f}) k.Box({x, 0.5f, z}, {0.16f, 5.5f, 0.16f}, P::kYellow);
        for (int i = 0; i < 4; ++i) {
            // The braces start at 0.8, 2.1, 3.4 and 4.7; the last ends at 5.9, just under the cab
            // at 6.0.
            const float y = 0.8f + 1.3f * float(i);
            k.Bar({-0.4f, y, -0.4f}, {0.4f, y + 1.2f, -0.4f}, 0.08f, P::kYellow);
            k.Bar({0.4f, y, 0.4f}, {-0.4f, y + 1.2f, 0.4f}, 0.08f, P::kYellow);
        }
        k.Box({0, 6.0f, 0}, {1.4f, 1.2f, 1.5f}, P::kYellow);
        k.Box({0, 6.35f, -0.72f}, {1.0f, 0.5f, 0.1f}, P::kWindow);
        // The jib runs diagonally over the quay's edge: its tip is at town z = 21.2. The shorter
        // arm points the opposite way and carries the counterweight.
        k.Bar({0, 6.9f, 0}, {3.6f, 7.6f, 3.6f}, 0.28f, P::kOrange);
        k.Bar({0, 6.9f, 0}, {-1.5f, 7.1f, -1.5f}, 0.28f, P::kOrange);
        k.Box({-1.5f, 6.4f, -1.5f}, {0.8f, 0.7f, 0.8f}, P::kMetal);
        k.Bar({3.5f, 7.5f, 3.5f}, {3.5f, 2.6f, 3.5f}, 0.04f, P::kInk);
        // The crate's base at 1.7 plus its size of 0.9 gives 2.6, where the cable ends.
        k.Push({3.5f, 1.7f, 3.5f}, 20.0f);
        shapes::Crate(k, 0.9f, P::kRoofCoral);
        k.Pop();
        // Only the foot and mast block the crowd; the jib overhead does not.
        k.BlockBox({0, 0, 0}, {2.1f, 7.0f, 2.1f});
        k.Pop();
    }
    {  // 8: bollards, life rings, gulls and bobbing buoys along the quay
        PropDraft& p = town.Prop(7, {-2, 0.6f, 18.5f}, {0, 15, -21}, 50);
        Kit& k = p.kit;
        for (float x : {-12.0f, -9.0f, -2.5f, 14.5f}) Bollard(k, {x, 0, 19.2f});
        // The height is the top of the bollard's flattened cap: 0.5 + 0.24 * 0.5 = 0.62. Both
        // gulls need a bollard at the same x in the row above.
        Seagull(k, {-9.0f, 0.62f, 19.2f});
        Seagull(k, {14.5f, 0.62f, 19.2f});
        for (float x : {-4.5f, 7.2f}) {
            k.Box({x, 0, 19.3f}, {0.14f, 1.5f, 0.14f}, P::kWood);
            // Turned 90 degrees about x so that the ring stands upright, on the side of the post
            // that faces the camera.
            k.Add(engine::Shapes::Torus(0.34f, 0.1f, 10, 4, P::kRed),
                  Pose({x, 1.1f, 19.18f}, {90.0f, 0, 0}));
            k.BlockCylinder({x, 0, 19.3f}, 0.3f, 1.6f);
        }
        Kit buoy;
        buoy.Sphere({0, 0.1f, 0}, 0.38f, P::kRed, 8, 5);
        buoy.Cylinder({0, 0.12f, 0}, 0.4f, 0.12f, P::kWhite, 8);
        buoy.Cylinder({0, 0.4f, 0}, 0.05f, 0.6f, P::kInk, 4);
        buoy.Sphere({0, 1.05f, 0}, 0.1f, P::kYellow, 5, 3);
        const glm::vec3 spots[] = {{-13, -0.45f, 24.5f}, {16, -0.45f, 24}, {-1, -0.45f, 29}};
        for (int i = 0; i < 3; ++i) {
            MovingDraft draft;
            // AddMoving empties the buoy kit, so it runs for the first buoy alone. The other two
            // copy that draft, which shares the mesh through its pointer, and change the pivot.
            if (i == 0) {
                p.AddMoving("Buoy", buoy, spots[0]);
            } else {
                draft = p.moving.front();
                draft.pivot = spots[i];
                p.moving.push_back(draft);
            }
            // In either branch the newest buoy is the last element. Phases of 0, 0.9 and 1.8 keep
            // the three from rocking in step.
            p.moving.back().bobHeight = 0.08f;
            p.moving.back().bobPerSecond = 0.4f;
            p.moving.back().swayDegrees = 6.0f;
            p.moving.back().phase = 0.9f * float(i);
        }
    }
    {  // 9: two fishermen's cottages on the left
        Kit& k = town.Prop(8, {-15.5f, 1.5f, -6}, {0, 16, -23}, 45).kit;
        shapes::HouseStyle a;
        a.size = {3.6f, 2.5f, 3.2f};
        a.wall = P::kWallPink;
        a.roof = P::kRoofBlue;
        a.trim = P::kWhite;
        k.Push({-16.6f, 0, -2.5f}, -90.0f);
        shapes::House(k, a);
        k.Pop();
        // Starts as a copy, so the white trim carries over and only size, wall and roof differ.
        shapes::HouseStyle b = a;
        b.size = {3.8f, 2.7f, 3.2f};
        b.wall = P::kWallMint;
        b.roof = P::kRoofRed;
        k.Push({-16.6f, 0, -9.5f}, -90.0f);
        shapes::House(k, b);
        k.Pop();
        for (float z : {-5.0f, -7.0f}) k.Box({-15.8f, 0, z}, {0.12f, 1.6f, 0.12f}, P::kWood);
        k.Box({-15.8f, 0.5f, -6.0f}, {0.05f, 1.0f, 2.0f}, P::Rgb(200, 180, 140));
        // One footprint covers the net and both its posts, so no one walks between them.
        k.BlockBox({-15.8f, 0, -6.0f}, {0.4f, 1.7f, 2.2f});
    }
    {  // 10: the ferry alongside the quay
        PropDraft& p = town.Prop(9, {2, 1.5f, 22}, {0, 18, -26}, 45);
        Kit& k = p.kit;
        for (float x : {-2.0f, 5.5f}) Bollard(k, {x, 0, 19.2f});
        // Two rails rise from the quay to the ferry's side. They are still while the ship bobs,
        // which suits its small motion, and they end near deck height: 1.15 - 0.45 = 0.70 in town
        // space.
        k.Bar({-1.0f, 0.05f, 19.7f}, {-1.0f, 0.75f, 24.6f}, 0.12f, P::kWood);
        k.Bar({-1.4f, 0.05f, 19.7f}, {-1.4f, 0.75f, 24.6f}, 0.12f, P::kWood);
        Kit ship;
        // The red hull is 0.1 larger each way than the white one and ends at 0.25 above the
        // waterline, so it shows as a low band around the ship.
        ship.RoundBox({0, -0.7f, 0}, {9.2f, 0.95f, 3.1f}, 0.4f, P::kRed);
        ship.RoundBox({0, -0.4f, 0}, {9.0f, 1.5f, 3.0f}, 0.5f, P::kWhite);
        ship.Box({0, 1.05f, 0}, {8.0f, 0.1f, 2.6f}, P::kWood);
        ship.Box({-0.5f, 1.1f, 0}, {5.0f, 1.2f, 2.2f}, P::kWhite);
        // The window band is 0.05 larger than the cabin in length and width, so it stands out by
        // 0.025 on each side instead of sharing the walls' surface.
        ship.Box({-0.5f, 1.45f, 0}, {5.05f, 0.4f, 2.25f}, P::kWindow);
        ship.Box({-1.0f, 2.3f, 0}, {3.0f, 0.9f, 1.8f}, P::kWhite);
        ship.Box({-1.0f, 2.55f, 0}, {3.05f, 0.35f, 1.85f}, P::kWindow);
        ship.Cylinder({-2.0f, 3.2f, 0}, 0.45f, 1.3f, P::kRed, 8);
        ship.Cylinder({-2.0f, 4.3f, 0}, 0.47f, 0.25f, P::kInk, 8);
        for (float x : {1.6f, -2.8f})
            ship.RoundBox({x, 1.4f, -1.25f}, {1.2f, 0.4f, 0.45f}, 0.15f, P::kOrange);
        ship.Bar({2.6f, 1.1f, 0}, {2.6f, 4.2f, 0}, 0.08f, P::kInk);
        shapes::AddFlatTriangle(ship.mesh, {2.6f, 4.15f, 0}, {2.6f, 3.7f, 0}, {3.3f, 3.92f, 0},
                                P::kYellow, {0, 0, -1});
        shapes::AddFlatTriangle(ship.mesh, {2.6f, 4.15f, 0}, {2.6f, 3.7f, 0}, {3.3f, 3.92f, 0},
                                P::kYellow, {0, 0, 1});
        // The hull covers x from -2.6 to 6.6 and z from about 24.85 to 27.95. That keeps it
        // between the sailboat and the jetty, whose deck starts at x = 8.8, and in front of the
        // buoy at z = 29.
        const int index = p.AddMoving("Ferry", ship, {2, -0.45f, 26.4f});
        p.moving[index].bobHeight = 0.05f;
        p.moving[index].bobPerSecond = 0.25f;
        p.moving[index].swayDegrees = 1.0f;
    }
}

void MarketProps(TownDraft& town, engine::RandomSource& random) {
    {  // 1: the fruit stall
        Kit& k = town.Prop(0, {-6.5f, 1.2f, -5}).kit;
        k.Push({-6.5f, 0, -5});
        shapes::Stall(k, 2.8f, P::kRed, P::kWhite, {P::kRed, P::kOrange, P::kYellow, P::kLime});
        // The frame is nested in the stall's, so the crate, its fruit and its footprint move along
        // with the stall.
        k.Push({1.9f, 0, -0.3f}, 15.0f);
        shapes::Crate(k, 0.6f, P::kWood);
        k.Sphere({0, 0.68f, 0}, 0.25f, P::kGreen, 6, 3, {1.0f, 0.5f, 1.0f});
        k.BlockBox({0, 0, 0}, {0.7f, 0.8f, 0.7f});
        k.Pop();
        k.Pop();
    }
    {  // 2: a flower cart
        Kit& k = town.Prop(1, {6.5f, 1.0f, -9}).kit;
        k.Push({6.5f, 0, -9}, -15.0f);
        k.Box({0, 0.45f, 0}, {2.1f, 0.6f, 1.1f}, P::kWallMint);
        k.Box({0, 1.0f, 0}, {2.2f, 0.08f, 1.2f}, P::kWhite);
        // Laid over by 90 degrees so the axle runs along z. The centre height equals the radius of
        // 0.42, so the wheels just touch the ground.
        for (float z : {-0.62f, 0.62f})
            k.Add(engine::Shapes::Cylinder(0.42f, 0.1f, 10, P::kWood),
                  Pose({0.4f, 0.42f, z}, {90.0f, 0, 0}));
        k.Bar({-1.0f, 0.7f, 0.4f}, {-1.9f, 0.55f, 0.4f}, 0.06f, P::kWood);
        k.Bar({-1.0f, 0.7f, -0.4f}, {-1.9f, 0.55f, -0.4f}, 0.06f, P::kWood);
        k.Box({-0.8f, 0, 0}, {0.1f, 0.45f, 0.1f}, P::kWood);
        const glm::vec4 blooms[] = {P::kPink,   P::kYellow, P::kRed,
                                    P::kPurple, P::kWhite,  P::kOrange};
        // Pot i takes three colours starting at bloom i: pot 0 is pink, yellow and red, pot 3 is
        // purple, white and orange.
        for (int i = 0; i < 4; ++i) {
            const float x = -0.7f + 0.47f * float(i);
            k.Frustum({x, 1.05f, 0}, 0.18f, 0.22f, 0.3f, P::kMetal, 6);
            for (int j = 0; j < 3; ++j)
                k.Sphere(
                    {x + 0.1f * float(j - 1), 1.45f + 0.06f * float(j % 2), 0.08f * float(j - 1)},
                    0.12f, blooms[(i + j) % 6], 5, 3);
        }
        shapes::Parasol(k, 1.2f, 2.3f, P::kPink, P::kWhite);
        // Centred at x = -0.3 rather than 0 so that it also takes in most of the handles, which
        // reach to -1.9.
        k.BlockBox({-0.3f, 0, 0}, {3.0f, 1.2f, 1.5f});
        k.Pop();
        (void)random;
    }
    {  // 3: a little corner shop on the right (grows into the market hall at level 10)
        // The market hall in slot 9 names this slot by its index of 2, so moving the shop to
        // another slot means changing that number too.
        Kit& k = town.Prop(2, {15.2f, 1.5f, 12}).kit;
        k.Push({15.8f, 0, 12}, 90.0f);
        shapes::HouseStyle s;
        s.size = {3.6f, 2.6f, 3.0f};
        s.wall = P::kWallLilac;
        s.roof = P::kRoofPurple;
        s.trim = P::kWhite;
        s.awning = true;
        s.awningColor = P::kPink;
        shapes::House(k, s);
        k.Pop();
    }
    {  // 4: a row of stalls along the left side of the street
        Kit& k = town.Prop(3, {-14.5f, 1.2f, 6}, {0, 16, -22}, 45).kit;
        const glm::vec4 awnings[][2] = {
            {P::kBlue, P::kWhite}, {P::kYellow, P::kWhite}, {P::kGreen, P::kWhite}};
        // An initializer_list does not own its colours; they live as long as this local array, so
        // the lists must not be kept beyond this block.
        const std::initializer_list<glm::vec4> goods[] = {{P::kPurple, P::kPink, P::kYellow},
                                                          {P::kOrange, P::kRed, P::kLime},
                                                          {P::kWhite, P::kYellow, P::kBlossom}};
        for (int i = 0; i < 3; ++i) {
            // The stalls stand at z = 2, 6 and 10 and are turned toward the street; the camera's
            // focus is on the middle one.
            k.Push({-15.2f, 0, 2.0f + 4.0f * float(i)}, -90.0f);
            shapes::Stall(k, 2.6f, awnings[i][0], awnings[i][1], goods[i]);
            k.Pop();
        }
    }
    {  // 5: street lamps along both kerbs
        Kit& k = town.Prop(4, {0, 1.5f, -3}, {0, 16, -24}, 50).kit;
        // At 4.2 the lamps clear the white edge lines, which reach out to 3.45.
        for (float x : {-4.2f, 4.2f})
            for (float z : {-12.0f, -4.0f, 4.0f}) {
                k.Push({x, 0, z});
                shapes::LampPost(k, 2.8f, P::kInk, P::kWindowLit);
                k.Pop();
            }
    }
    {  // 6: the bakery, two floors and a loaf on its sign
        Kit& k = town.Prop(5, {-15.2f, 2.0f, -10}).kit;
        k.Push({-16.2f, 0, -10}, -90.0f);
        shapes::HouseStyle s;
        s.size = {4.2f, 3.8f, 3.4f};
        s.wall = P::kWallCream;
        s.roof = P::kRoofBrown;
        s.trim = P::kWhite;
        s.floors = 2;
        s.awning = true;
        s.awningColor = P::kOrange;
        shapes::House(k, s);
        BreadSign(k, {1.6f, 2.9f, -1.7f});
        k.Pop();
    }
    {  // 7: café tables under parasols
        Kit& k = town.Prop(6, {8, 1.0f, 4}, {0, 15, -21}, 45).kit;
        const glm::vec3 spots[] = {{7, 0, 1}, {10.5f, 0, 3.8f}, {7.3f, 0, 6.6f}};
        const glm::vec4 colours[][2] = {
            {P::kTeal, P::kWhite}, {P::kYellow, P::kWhite}, {P::kPink, P::kWhite}};
        for (int i = 0; i < 3; ++i) {
            // Each table is turned 20 degrees further than the last, so the three do not look
            // lined up.
            k.Push(spots[i], 20.0f * float(i));
            shapes::CafeTable(k, colours[i][0], colours[i][1]);
            k.Pop();
        }
    }
    {  // 8: the clock tower at the head of the street, its hand going round
        PropDraft& p = town.Prop(7, {0, 4.0f, 16.5f}, {0, 20, -28}, 48);
        Kit& k = p.kit;
        k.Push({0, 0, 17.5f});
        k.Box({0, 0, 0}, {3.4f, 1.0f, 3.4f}, P::kStone);
        // From here each storey starts where the one below ends: 1.0 + 7.2 = 8.2, + 0.35 = 8.55, +
        // 1.3 = 9.85, + 0.3 = 10.15 for the roof. A change to one height has to be carried through
        // everything above it.
        k.Box({0, 1.0f, 0}, {2.6f, 7.2f, 2.6f}, P::kWallCream);
        for (float x : {-1.3f, 1.3f})
            for (float z : {-1.3f, 1.3f}) k.Box({x, 1.0f, z}, {0.3f, 7.2f, 0.3f}, P::kWhite);
        k.Box({0, 0, -1.35f}, {1.0f, 1.8f, 0.2f}, P::kDoor);
        k.Box({0, 8.2f, 0}, {3.0f, 0.35f, 3.0f}, P::kWhite);
        for (float x : {-1.2f, 1.2f})
            for (float z : {-1.2f, 1.2f}) k.Box({x, 8.55f, z}, {0.25f, 1.3f, 0.25f}, P::kWhite);
        k.Sphere({0, 9.0f, 0}, 0.45f, P::kGold, 7, 4, {1.0f, 1.1f, 1.0f});
        k.Box({0, 9.85f, 0}, {3.0f, 0.3f, 3.0f}, P::kWhite);
        k.Add(shapes::Faceted(shapes::Frustum(2.2f, 0.0f, 2.8f, 4, P::kRoofTeal)),
              Pose({0, 10.15f, 0}, {0, 45.0f, 0}));
        k.Sphere({0, 13.0f, 0}, 0.2f, P::kGold, 5, 3);
        // The clock is layered toward the camera: face at -1.32, rim at -1.38, the still hand at
        // -1.42 and the turning one at -1.46.
        k.Add(engine::Shapes::Cylinder(0.95f, 0.1f, 16, P::kWhite),
              Pose({0, 6.6f, -1.32f}, {90.0f, 0, 0}));
        k.Add(engine::Shapes::Torus(0.95f, 0.07f, 16, 3, P::kInk),
              Pose({0, 6.6f, -1.38f}, {90.0f, 0, 0}));
        k.Bar({0, 6.6f, -1.42f}, {0, 7.1f, -1.42f}, 0.08f, P::kInk);
        k.BlockBox({0, 0, 0}, {3.6f, 10.0f, 3.6f});
        k.Pop();
        Kit hand;
        hand.Bar({0, 0, 0}, {0, 0.78f, 0}, 0.06f, P::kRed);
        hand.Sphere({0, 0, 0}, 0.09f, P::kInk, 5, 3);
        // The pivot is in town space, outside the tower's frame, so the tower's z of 17.5 is added
        // by hand; if the tower moves, this must follow.
        const int index = p.AddMoving("MinuteHand", hand, {0, 6.6f, 17.5f - 1.46f});
        p.moving[index].spinAxis = {0, 0, 1};
        // At 20 degrees a second the hand goes round in 18 seconds.
        p.moving[index].spinDegreesPerSecond = -20.0f;
    }
    {  // 9: bunting strung across the street
        Kit& k = town.Prop(8, {0, 2.5f, -1}, {0, 16, -23}, 50).kit;
        const glm::vec4 flags[] = {P::kRed, P::kYellow, P::kBlue, P::kGreen, P::kPink};
        // The strings hang at 3.4, just below the tops of the 3.6 poles. The loop after this one
        // joins the same four poles along the street, so its numbers must match these.
        for (float z : {-7.0f, 5.0f}) {
            for (float x : {-5.2f, 5.2f}) {
                k.Cylinder({x, 0, z}, 0.09f, 3.6f, P::kWhite, 6);
                k.Sphere({x, 3.65f, z}, 0.14f, P::kGold, 5, 3);
                k.BlockCylinder({x, 0, z}, 0.25f, 3.7f);
            }
            shapes::Bunting(k, {-5.2f, 3.4f, z}, {5.2f, 3.4f, z}, 0.5f,
                            {flags[0], flags[1], flags[2], flags[3], flags[4]}, 10);
        }
        for (float x : {-5.2f, 5.2f})
            shapes::Bunting(k, {x, 3.4f, -7.0f}, {x, 3.4f, 5.0f}, 0.6f,
                            {flags[4], flags[2], flags[1]}, 10);
    }
    {  // 10: the grand market hall, where the corner shop stood
        PropDraft& p = town.Prop(9, {15.0f, 2.5f, 12}, {0, 18, -25}, 45);
        // An index, not a level: slot 2 is the corner shop of level 3, to be hidden when this hall
        // appears.
        p.replaces = 2;
        Kit& k = p.kit;
        // The same z and yaw as the shop. The hall is deeper, so it is set further out, and its
        // front comes to x = 14.5 against the shop's 14.3.
        k.Push({16.8f, 0, 12}, 90.0f);
        shapes::HouseStyle s;
        s.size = {7.0f, 4.0f, 4.6f};
        s.roofHeight = 1.8f;
        s.wall = P::kWallPink;
        s.roof = P::kRoofRed;
        s.trim = P::kWhite;
        s.floors = 2;
        s.chimney = false;
        s.awning = true;
        s.awningColor = P::kRed;
        shapes::House(k, s);
        // Starts inside the roof and rises through it: the ridge is at 4.0 + 1.8 = 5.8, and the
        // turret ends at 6.6, where the dome is centred.
        k.Box({0, 4.6f, 0}, {1.8f, 2.0f, 1.8f}, P::kWallCream);
        k.Box({0, 5.5f, -0.92f}, {1.0f, 0.8f, 0.08f}, P::kWindow);
        k.Sphere({0, 6.6f, 0}, 1.1f, P::kRoofTeal, 10, 6, {1.0f, 0.85f, 1.0f});
        k.Bar({0, 7.4f, 0}, {0, 8.4f, 0}, 0.06f, P::kInk);
        shapes::AddFlatTriangle(k.mesh, k.Point({0, 8.35f, 0}), k.Point({0, 7.95f, 0}),
                                k.Point({0.7f, 8.15f, 0}), P::kYellow, {0, 0, -1});
        // The two counters stand before the front wall at -2.3, with their backs at -2.5, and each
        // adds its own footprint.
        for (float x : {-2.6f, 2.6f}) {
            k.Push({x, 0, -2.9f});
            k.Box({0, 0, 0}, {1.6f, 0.7f, 0.8f}, P::kWood);
            for (int i = 0; i < 3; ++i)
                k.Sphere({-0.5f + 0.5f * float(i), 0.8f, 0}, 0.22f,
                         i == 0 ? P::kRed : (i == 1 ? P::kYellow : P::kLime), 6, 3,
                         {1.0f, 0.6f, 1.0f});
            k.BlockBox({0, 0, 0}, {1.7f, 0.9f, 0.9f});
            k.Pop();
        }
        k.Pop();
    }
}

}  // namespace

void VillageGreen(TownDraft& town) {
    // A fixed seed makes the planting come out the same on every build. The bare ground has a seed
    // of its own, so changing its count leaves the props as they are.
    engine::RandomSource random(101);
    Kit& b = town.base;
    Island(b, {P::kGrass, P::kEarth, P::kRock});
    PathStrip(b, {0, -20}, {0, 14.5f}, 2.6f, P::kPath);
    PathStrip(b, {-20, -2}, {20, -2}, 2.2f, P::kPath);
    // Tops end up at 0.04 for the strips, 0.05 for this disc and 0.06 for the ring on it.
    PathDisc(b, {0, 3}, 5.0f, P::kPath, 1);
    PathRing(b, {0, 3}, 4.4f, 5.0f, P::Shade(P::kPath, 0.9f), 28, 2);
    PathStrip(b, {-1.0f, 8.0f}, {-12.8f, 10.6f}, 1.6f, P::kPath);
    // Leads from the cross path to the windmill, whose foot reaches to about z = 11.85.
    PathStrip(b, {15.0f, -2.0f}, {14.0f, 12.0f}, 1.4f, P::kPath);
    BareGround(town.basicGround, 7, P::kPebble, P::kGrassDark, P::Shade(P::kPath, 0.95f), 27);
    town.walkable = WalkSquare();
    VillageProps(town, random);
}

void Harbour(TownDraft& town) {
    engine::RandomSource random(202);
    Kit& b = town.base;
    // The sea the quay stands in: a tile of its own, floating like every town.
    b.RoundBox({0, -2.2f, 0}, {62, 1.75f, 62}, 0.4f, P::kWater);
    // Its top at -2.1 reaches into the water slab above, whose underside is at -2.2; the rock
    // below overlaps this box by 0.1 in the same way.
    b.Box({0, -4.6f, 0}, {61.4f, 2.5f, 61.4f}, P::kWaterDeep);
    b.Add(shapes::Faceted(shapes::Frustum(3.0f, 30.6f * glm::root_two<float>(), 8.0f, 4, P::kRock)),
          Pose({0, -12.5f, 0}, {0, 45.0f, 0}));
    const glm::vec4 quay = P::Rgb(222, 196, 164), street = P::Rgb(196, 164, 146);
    b.RoundBox({0, -0.3f, 0}, {40, 0.3f, 40}, 0.12f, quay);
    // The quay wall goes down to -1.6, well below the sea's surface at -0.45, so no gap shows at
    // the waterline.
    b.Box({0, -1.6f, 0}, {40.3f, 1.42f, 40.3f}, P::kStone);
    // A low kerb round the quay's rim, outside the square the crowd walks in.
    for (float side : {-1.0f, 1.0f}) {
        // The side kerbs end at z = 18.1, which leaves the edge toward the moorings open.
        b.Box({side * 19.6f, 0, -0.9f}, {0.7f, 0.28f, 38.0f}, P::kStone);
        b.Box({0, 0, -19.6f}, {40.0f, 0.28f, 0.7f}, P::kStone);
    }
    // The boardwalk covers z from 17.2 to 20, and the main street stops where it begins. Both tops
    // are at 0.04, so running the street further would make them share a surface.
    b.Box({0, -0.06f, 18.6f}, {40.0f, 0.1f, 2.8f}, P::kWood);
    for (int i = 0; i < 4; ++i)
        b.Box({0, -0.05f, 17.55f + 0.7f * float(i)}, {40.0f, 0.1f, 0.06f}, P::kWoodDark);
    PathStrip(b, {0, -20}, {0, 17.2f}, 3.2f, street);
    PathStrip(b, {-20, 3}, {20, 3}, 2.6f, street);
    PathDisc(b, {-13, -14}, 3.5f, P::kSand, 1);
    // Tiles and foam draw from their own sequence, so changing their number does not disturb the
    // props.
    engine::RandomSource tiles(22);
    for (int i = 0; i < 26; ++i) {
        const float x = tiles.Range(-17.0f, 17.0f), z = tiles.Range(-17.0f, 16.0f);
        // A 0.8 tile turned by 45 degrees reaches 0.57 from its centre, and 1.6 + 0.57 stays under
        // 2.2, so no tile lies on the main street. A skipped tile makes no yaw draw, so changing
        // these limits also shifts the later tiles and the foam.
        if (std::abs(x) < 2.2f || std::abs(z - 3.0f) < 1.8f) continue;
        b.Box({x, 0, z}, {0.8f, 0.03f, 0.8f}, P::Shade(quay, 0.9f), tiles.Range(0.0f, 90.0f));
    }
    // Foam streaks on the swell round the quay.
    for (int i = 0; i < 22; ++i) {
        const float angle = tiles.Range(0.0f, glm::two_pi<float>());
        const float r = tiles.Range(23.0f, 29.0f);
        // The top is just 0.02 above the sea. The yaw lays the streak's long side along the
        // circle: at angle 0 it is 90 degrees, so the streak runs along z.
        b.Box({std::cos(angle) * r, -0.46f, std::sin(angle) * r},
              {tiles.Range(1.2f, 2.6f), 0.03f, 0.18f}, P::Shade(P::kWater, 1.6f),
              glm::degrees(-angle) + 90.0f);
    }
    BareGround(town.basicGround, 8, P::kPebble, P::kGrassDark, P::kSand, 24);
    town.walkable = WalkSquare();
    HarbourProps(town, random);
}

void MarketStreet(TownDraft& town) {
    engine::RandomSource random(303);
    Kit& b = town.base;
    const glm::vec4 paving = P::Rgb(236, 196, 172), street = P::Rgb(212, 168, 156);
    Island(b, {paving, P::kEarth, P::kRock});
    PathStrip(b, {0, -20}, {0, 20}, 6.4f, street);
    // The lines straddle the street's edge at 3.2, covering 3.15 to 3.45, and lie on a higher
    // layer so they show over the street.
    for (float x : {-3.3f, 3.3f}) PathStrip(b, {x, -20}, {x, 15}, 0.3f, P::kWhite, 2);
    for (int i = 0; i < 6; ++i) {
        // Gives six bars at x from -2.5 to 2.5, each 0.45 wide with a gap of 0.55, which together
        // stay inside the street.
        const float x = -2.5f + float(i);
        PathStrip(b, {x, -15.5f}, {x, -13.5f}, 0.45f, P::kWhite, 3);
    }
    // Lifted one layer because it has the street's own colour and overlaps it.
    PathDisc(b, {0, 13.0f}, 4.6f, street, 1);
    PathRing(b, {0, 13.0f}, 4.0f, 4.6f, P::Shade(street, 0.85f), 28, 2);
    engine::RandomSource tiles(33);
    for (int i = 0; i < 18; ++i) {
        const float x = tiles.Range(-17.0f, 17.0f), z = tiles.Range(-17.0f, 17.0f);
        // Turned tiles reach 0.64 from their centre, so the nearest comes to 3.36, outside the
        // street's edge at 3.2.
        if (std::abs(x) < 4.0f) continue;
        // At 0.03 high the tiles stay below the path pieces, so the round plaza covers any that
        // fall under it.
        b.Box({x, 0, z}, {0.9f, 0.03f, 0.9f}, P::Shade(paving, 0.88f), tiles.Range(0.0f, 90.0f));
    }
    BareGround(town.basicGround, 9, P::kPebble, P::kGrassDark, P::Shade(paving, 0.85f), 24);
    town.walkable = WalkSquare();
    MarketProps(town, random);
}

}  // namespace game::recipes
