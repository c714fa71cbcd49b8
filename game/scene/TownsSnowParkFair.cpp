// The last three towns: the snowy hill, the park with its pond and the night fair. As in the
// others, tall pieces keep to the back and the sides, and the middle is left to the crowd.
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

// Two logs lie side by side and the third rests in the groove between them. The lower centres are
// 0.42 apart for a radius of 0.2, so they nearly touch, and the upper one is raised 0.36, which
// puts it about 0.417 from each of them.
void LogPile(Kit& k, const glm::vec3& at) {
    for (int i = 0; i < 3; ++i) {
        const glm::vec3 log = at + glm::vec3(0, 0.22f + (i == 2 ? 0.36f : 0.0f),
                                             i == 2 ? 0.0f : (i == 0 ? -0.21f : 0.21f));
        // The quarter turn about Z lays the cylinder along X, which is why the blocked box below
        // is longest in that direction.
        k.Add(engine::Shapes::Cylinder(0.2f, 1.3f, 7, P::kWood), Pose(log, {0, 0, 90.0f}));
    }
    k.BlockBox(at, {1.4f, 0.8f, 0.9f});
}

// Builds the bed in world or local space, whichever frame is active, with its base at the given
// point. Each bloom calls Range twice, angle first and then distance, so changing the number of
// blooms shifts every later result taken from the same generator.
void RoundBed(Kit& k, const glm::vec3& at, float radius, int blooms, engine::RandomSource& random) {
    k.Cylinder(at, radius, 0.3f, P::kStone, 12);
    // The earth is 0.15 narrower and 0.03 taller than the stone, so the stone shows as a rim and
    // the two top faces do not coincide. The radius must therefore be larger than 0.15.
    k.Cylinder(at, radius - 0.15f, 0.33f, P::kEarthDark, 12);
    k.Blob(at + glm::vec3(0, 0.35f, 0), radius * 0.8f, P::kLeaf, {1.0f, 0.35f, 1.0f});
    const glm::vec4 colours[] = {P::kPink, P::kYellow, P::kWhite, P::kRoofCoral, P::kPurple};
    for (int i = 0; i < blooms; ++i) {
        const float a = random.Range(0.0f, glm::two_pi<float>());
        // Blooms stop at 0.75 of the radius because the leaf mound reaches 0.8; further out they
        // would float beside it.
        const float r = random.Range(0.1f, 0.75f) * radius;
        k.Sphere(at + glm::vec3(std::cos(a) * r, 0.55f, std::sin(a) * r), 0.14f, colours[i % 5], 5,
                 3);
    }
    k.BlockCylinder(at, radius + 0.1f, 0.7f);
}

// The body sphere has its centre one radius above the given point, so that point is where the bear
// sits. The head starts at 0.35, inside the body that ends at 0.4, which leaves no gap. No blocked
// area is added; the caller has to cover it.
void Teddy(Kit& k, const glm::vec3& at, const glm::vec4& fur) {
    k.Sphere(at + glm::vec3(0, 0.2f, 0), 0.2f, fur, 6, 4);
    k.Sphere(at + glm::vec3(0, 0.5f, 0), 0.15f, fur, 6, 4);
    for (float x : {-0.11f, 0.11f}) k.Sphere(at + glm::vec3(x, 0.64f, 0), 0.06f, fur, 4, 2);
}

// A sagging wire of little round bulbs between two points.
void StringLights(Kit& k, const glm::vec3& from, const glm::vec3& to, float sag, int bulbs) {
    const glm::vec4 colours[] = {P::kYellow, P::kPink, P::kWindowLit, P::kTeal};
    // The drop is a parabola that is zero at both ends and equals sag in the middle. With a sag of
    // 0.6 the wire hangs 0.45 lower at a quarter of the way and 0.6 lower at the half.
    const auto at = [&](float t) {
        return glm::mix(from, to, t) - glm::vec3(0, 4.0f * sag * t * (1.0f - t), 0);
    };
    // The bulb count is also the number of straight wire pieces, with one bulb under the middle of
    // each piece. A count of zero draws nothing and never reaches the division.
    for (int i = 0; i < bulbs; ++i) {
        const float t0 = float(i) / float(bulbs), t1 = float(i + 1) / float(bulbs);
        k.Bar(at(t0), at(t1), 0.03f, P::kInk);
        k.Sphere(at((t0 + t1) * 0.5f) - glm::vec3(0, 0.12f, 0), 0.11f, colours[i % 4], 5, 3);
    }
}

// Each block asks for its prop, fills the returned kit and is finished with that reference before
// the next Prop call. Geometry is placed by pushing a frame, and every Push needs its own Pop or
// the pieces after it would land in the wrong place.
void SnowProps(TownDraft& town, engine::RandomSource& random) {
    {  // 1: a snowman in the square
        // The slot passed to Prop counts from zero while the block headings count from one, so
        // heading 1 is slot 0. The replaces field uses the slot number too.
        Kit& k = town.Prop(0, {-4, 1.0f, -7}).kit;
        k.Push({-4, 0, -7}, 15.0f);
        shapes::Snowman(k, 2.0f, P::kRed);
        k.Pop();
    }
    {  // 2: a small log cabin at the back left (grows into the ski lodge at level 5)
        Kit& k = town.Prop(1, {-14, 1.5f, 14}).kit;
        k.Push({-14, 0, 14});
        shapes::HouseStyle s;
        s.size = {3.6f, 2.4f, 3.0f};
        s.wall = P::kWood;
        s.roof = P::kSnow;
        s.trim = P::kWoodDark;
        s.window = P::kWindowLit;
        shapes::House(k, s);
        // The pile is placed in the cabin's own frame. Its logs reach from 1.95 to 3.25 along X,
        // just clear of the side wall at 1.8.
        LogPile(k, {2.6f, 0, -0.4f});
        k.Pop();
    }
    {  // 3: snowy pines along the left edge
        Kit& k = town.Prop(2, {-16.5f, 2.0f, 0}, {0, 17, -24}, 48).kit;
        // The first three numbers are the position and the fourth is the height of the tree.
        const glm::vec4 pines[] = {{-17.3f, 0, -7.5f, 3.6f}, {-16.9f, 0, -3.8f, 4.3f},
                                   {-17.5f, 0, 0.2f, 3.4f},  {-16.8f, 0, 4.0f, 4.0f},
                                   {-17.4f, 0, 7.8f, 3.2f},  {-15.3f, 0, 2.0f, 2.6f}};
        for (const glm::vec4& t : pines) {
            // One turn is drawn for each pine. These six draws are the only use of random in this
            // function, so the seed affects nothing else among these props.
            k.Push(glm::vec3(t), random.Range(0.0f, 60.0f));
            shapes::PineTree(k, t.w, P::kPine, true);
            k.Pop();
        }
    }
    {  // 4: a frozen pond for skating
        Kit& k = town.Prop(3, {8, 0.5f, -9}).kit;
        k.Push({8, 0, -9});
        // Scaling Z by 0.72 turns the disc into an oval reaching 3.4 sideways and about 2.45 in
        // depth. The snow rim must use the same scale to follow the edge.
        k.Add(engine::Shapes::Cylinder(3.4f, 0.06f, 20, P::kIce),
              Pose({0, 0.03f, 0}, glm::vec3(0.0f), {1, 1, 0.72f}));
        // The rim's tube begins at 3.25, inside the ice that ends at 3.4, so the edge of the ice
        // is covered.
        k.Add(engine::Shapes::Torus(3.45f, 0.2f, 20, 4, P::kSnow),
              Pose({0, 0.06f, 0}, glm::vec3(0.0f), {1, 1, 0.72f}));
        // The skating marks start at 0.07, just above the ice whose top is at 0.06, so they do not
        // share its surface.
        for (const glm::vec3& at : {glm::vec3(-1.0f, 0.07f, 0.6f), glm::vec3(1.3f, 0.07f, -0.4f)})
            k.Box(at, {1.6f, 0.01f, 0.06f}, P::kWhite, 25.0f);
        for (float x : {-3.7f, 3.7f}) {
            k.Cylinder({x, 0, 0}, 0.05f, 1.6f, P::kWoodDark, 5);
            // Triangles go straight into the mesh and skip the kit's frame, so each corner has to
            // pass through Point. The facing direction is given as it stands, which fits here
            // because the pushed frame has no turn.
            shapes::AddFlatTriangle(k.mesh, k.Point({x, 1.55f, 0}), k.Point({x, 1.15f, 0}),
                                    k.Point({x + 0.6f, 1.35f, 0}), x < 0 ? P::kRed : P::kBlue,
                                    {0, 0, -1});
        }
        k.BlockBox({0, 0, 0}, {7.2f, 0.4f, 5.2f});
        k.Pop();
    }
    {  // 5: the ski lodge, where the cabin stood
        PropDraft& p = town.Prop(4, {-13.8f, 2.2f, 14}, {0, 17, -24}, 45);
        // Slot 1 is the log cabin of heading 2. If the props are reordered, this number has to
        // follow.
        p.replaces = 1;
        Kit& k = p.kit;
        // The lodge is deeper than the cabin, so its centre moves back to 14.6. The front wall
        // then stays almost where it was: 14 - 1.5 = 12.5 for the cabin and 14.6 - 2.2 = 12.4
        // here.
        k.Push({-13.8f, 0, 14.6f});
        shapes::HouseStyle s;
        s.size = {6.0f, 3.8f, 4.4f};
        s.roofHeight = 1.9f;
        s.wall = P::kWood;
        s.roof = P::kSnow;
        s.trim = P::kWoodDark;
        s.window = P::kWindowLit;
        s.floors = 2;
        shapes::House(k, s);
        // The balcony deck spans Z from -2.9 to -2.1 and so bites into the front wall at -2.2. Its
        // top is at 2.09, the height where the railing posts begin.
        k.Box({0, 1.95f, -2.5f}, {6.0f, 0.14f, 0.8f}, P::kWoodDark);
        // Nine posts at steps of 0.725 run from -2.9 to 2.9, which keeps the outer two within the
        // 6.0 wide deck. They end at 2.59, inside the handrail that starts at 2.55.
        for (int i = 0; i < 9; ++i)
            k.Box({-2.9f + 0.725f * float(i), 2.09f, -2.85f}, {0.07f, 0.5f, 0.07f}, P::kWoodDark);
        k.Box({0, 2.55f, -2.85f}, {6.0f, 0.07f, 0.07f}, P::kWoodDark);
        k.Box({-1.9f, 3.8f, 0.6f}, {0.5f, 1.6f, 0.5f}, P::kStone);
        k.Bar({2.3f, 0.0f, -2.45f}, {2.6f, 1.7f, -2.35f}, 0.08f, P::kRed);
        k.Bar({2.9f, 0.0f, -2.45f}, {2.6f, 1.7f, -2.35f}, 0.08f, P::kBlue);
        LogPile(k, {-3.8f, 0, -0.6f});
        k.Pop();
    }
    {  // 6: a sledging hill with its sled
        Kit& k = town.Prop(5, {13, 1.5f, 15}, {0, 16, -22}, 45).kit;
        k.Push({13, 0, 15});
        // The centre lies at ground level, so the upper half of the stretched sphere forms a hill
        // 2.3 high, 8.4 wide and 7 deep.
        k.Sphere({0, 0, 0}, 1.0f, P::kSnow, 12, 6, {4.2f, 2.3f, 3.5f});
        k.Bar({-0.6f, 2.0f, -0.9f}, {-2.8f, 0.6f, -2.4f}, 0.05f, P::kIce);
        k.Bar({-0.2f, 2.0f, -0.9f}, {-2.4f, 0.6f, -2.6f}, 0.05f, P::kIce);
        // This frame is nested in the hill's, so the sled's position is measured from the hill
        // centre and puts it just past the foot of the slope. The inner Pop returns to the hill's
        // frame for the flag.
        k.Push({-3.2f, 0, -2.9f}, 30.0f);
        // The seat starts at 0.18 because the two runners below it are that tall.
        k.Box({0, 0.18f, 0}, {0.6f, 0.08f, 1.2f}, P::kRed);
        for (float x : {-0.25f, 0.25f}) k.Box({x, 0, 0}, {0.05f, 0.18f, 1.25f}, P::kInk);
        k.Pop();
        // The pole starts at 2.0, below the hill's surface at that spot, so it looks planted in
        // the snow.
        k.Cylinder({0.3f, 2.0f, 0}, 0.04f, 1.2f, P::kWoodDark, 4);
        shapes::AddFlatTriangle(k.mesh, k.Point({0.3f, 3.15f, 0}), k.Point({0.3f, 2.8f, 0}),
                                k.Point({0.9f, 2.97f, 0}), P::kYellow, {0, 0, -1});
        // A circle cannot follow the oval hill, so it takes the larger half-width of 4.2. In front
        // and behind it reaches 0.7 beyond the snow.
        k.BlockCylinder({0, 0, 0}, 4.2f, 2.4f);
        k.Pop();
    }
    {  // 7: an igloo
        Kit& k = town.Prop(6, {-14, 1.0f, -13}).kit;
        k.Push({-14, 0, -13}, 20.0f);
        k.Sphere({0, 0, 0}, 2.0f, P::kSnow, 12, 8);
        // Each ring takes the radius of the dome at its own height: at 0.7 the root of 4 - 0.49 is
        // about 1.87, and at 1.4 it is about 1.43. The 4.0 is the dome radius squared and must
        // change with it; the extra 0.01 keeps the ring outside the snow.
        for (float y : {0.7f, 1.4f})
            k.Add(engine::Shapes::Torus(std::sqrt(4.0f - y * y) + 0.01f, 0.03f, 14, 3, P::kIce),
                  Pose({0, y, 0}));
        // Turned to lie along Z, the tunnel runs from -2.7 to -1.3, so its inner end is buried in
        // the dome. Its centre is only 0.15 above the ground, which leaves an arch one unit high.
        k.Add(engine::Shapes::Cylinder(0.85f, 1.4f, 10, P::kSnow),
              Pose({0, 0.15f, -2.0f}, {90.0f, 0, 0}));
        // The dark disc ends at -2.745, slightly in front of the tunnel's mouth at -2.7; any
        // further back it would be hidden by the snow-coloured end.
        k.Add(engine::Shapes::Cylinder(0.6f, 0.05f, 10, P::kInk),
              Pose({0, 0.2f, -2.72f}, {90.0f, 0, 0}));
        k.BlockCylinder({0, 0, 0}, 2.1f, 2.0f);
        // The round area stops at 2.1, so the tunnel needs its own box, which reaches out to
        // -2.85.
        k.BlockBox({0, 0, -2.1f}, {1.8f, 1.0f, 1.5f});
        k.Pop();
    }
    {  // 8: lamps with snow on their heads along the path
        Kit& k = town.Prop(7, {0, 1.5f, -4}, {0, 16, -24}, 50).kit;
        for (float x : {-2.1f, 2.1f})
            for (float z : {-14.0f, -5.0f, 4.0f}) {
                k.Push({x, 0, z});
                shapes::LampPost(k, 2.5f, P::kInk, P::kWindowLit);
                // The snow cap's height of 3.1 belongs to a lamp built with 2.5 and has to be
                // moved by hand if the post changes.
                k.Sphere({0, 3.1f, 0}, 0.28f, P::kSnow, 6, 3, {1.0f, 0.5f, 1.0f});
                k.Pop();
            }
    }
    {  // 9: a hot cocoa stand on the right
        Kit& k = town.Prop(8, {15.2f, 1.2f, 0}).kit;
        // A turn of 90 degrees swings the local front, which is -Z, round to -X, so the stall on
        // the right looks toward the middle of the town.
        k.Push({15.6f, 0, 0}, 90.0f);
        shapes::Stall(k, 2.6f, P::kRoofBrown, P::kWallCream,
                      {P::kWoodDark, P::kWhite, P::kRoofCoral});
        k.Cylinder({0, 2.85f, 0.3f}, 0.38f, 0.55f, P::kWhite, 10);
        // The cocoa is narrower than the mug and ends at 3.41, a hair above the mug's top at 3.40,
        // so it shows as a dark surface inside a white rim.
        k.Cylinder({0, 3.35f, 0.3f}, 0.33f, 0.06f, P::kWoodDark, 10);
        k.Add(engine::Shapes::Torus(0.2f, 0.06f, 8, 3, P::kWhite),
              Pose({0.42f, 3.1f, 0.3f}, {90.0f, 0, 0}));
        k.Blob({0, 3.75f, 0.3f}, 0.22f, P::kWhite);
        k.Pop();
    }
    {  // 10: the great Christmas tree, its star turning on top
        PropDraft& p = town.Prop(9, {0, 4.0f, 14.5f}, {0, 20, -28}, 48);
        Kit& k = p.kit;
        const float height = 9.0f;
        k.Push({0, 0, 15});
        shapes::PineTree(k, height, P::kPine, false, false);
        // Each row holds a tier's lower edge, its radius and its own height, all as fractions of
        // the whole tree. They have to agree with the shape PineTree draws, or the baubles would
        // float or sink into the branches.
        const float tiers[3][3] = {
            {0.22f, 0.42f, 0.4f}, {0.44f, 0.33f, 0.34f}, {0.64f, 0.24f, 0.36f}};
        const glm::vec4 baubles[] = {P::kRed, P::kGold, P::kBlue, P::kPink, P::kWhite};
        int n = 0;
        for (const auto& tier : tiers) {
            for (int i = 0; i < 5; ++i) {
                const float a = glm::radians(36.0f * float(i) + 20.0f * tier[0] * 10.0f);
                const float t = 0.18f;
                // At 0.18 of the way up, a tier that tapers to a point has 0.82 of its radius
                // left. For the lowest tier that is 0.42 * 9 * 0.82 + 0.05, about 3.15, at a
                // height of about 2.63.
                const float r = tier[1] * height * (1.0f - t) + 0.05f;
                k.Sphere({std::cos(a) * r, (tier[0] + tier[2] * t) * height, std::sin(a) * r}, 0.2f,
                         baubles[n++ % 5], 6, 3);
            }
        }
        const glm::vec4 wraps[] = {P::kRed, P::kBlue, P::kYellow, P::kPurple};
        const glm::vec3 gifts[] = {
            {-2.6f, 0, -2.2f}, {2.4f, 0, -2.5f}, {-1.0f, 0, -3.2f}, {1.0f, 0, -3.3f}};
        for (int i = 0; i < 4; ++i) {
            const float size = 0.6f + 0.12f * float(i % 2);
            k.Box(gifts[i], glm::vec3(size), wraps[i], 15.0f * float(i));
            // The two ribbons are 0.02 longer than the parcel in the directions they wrap and
            // share its turn, so they stand out by 0.01 at the sides. With equal sizes the faces
            // would coincide.
            k.Box(gifts[i], {size + 0.02f, size + 0.02f, 0.12f}, P::kWhite, 15.0f * float(i));
            k.Box(gifts[i], {0.12f, size + 0.02f, size + 0.02f}, P::kWhite, 15.0f * float(i));
        }
        k.BlockCylinder({0, 0, 0}, 2.8f, height);
        // The round area under the tree stops at 2.8, so this box extends it over the presents in
        // front.
        k.BlockBox({0, 0, -2.8f}, {6.0f, 0.8f, 1.6f});
        k.Pop();
        // The star is modelled round its own origin in a separate kit because it turns about that
        // origin. A piece added to the prop's kit would stay still.
        Kit star;
        star.Add(shapes::Star(0.75f, 0.32f, 0.2f, 5, P::kGold));
        // The pivot is given in town coordinates, since the tree's frame has already been popped.
        // The 15 repeats the tree's Z and must move with it. The returned index is used to reach
        // the entry and set its motion.
        const int index = p.AddMoving("Star", star, {0, height + 0.45f, 15});
        p.moving[index].spinDegreesPerSecond = 45.0f;
        p.moving[index].bobHeight = 0.08f;
    }
}

// The flower beds, trees and rocks share one generator, so their order matters. The three beds
// make 54 calls to Range before the first tree, and one more bloom would alter every tree and rock
// after it.
void ParkProps(TownDraft& town, engine::RandomSource& random) {
    {  // 1: benches along the main path
        Kit& k = town.Prop(0, {0, 0.6f, -2.5f}, {0, 15, -21}, 45).kit;
        const glm::vec3 spots[] = {{2.3f, 0, -8}, {-2.3f, 0, -2}, {2.3f, 0, 3}};
        for (const glm::vec3& at : spots) {
            // Benches on the right turn by 90 degrees and those on the left by -90, so opposite
            // sides face each other across the path.
            k.Push(at, at.x > 0 ? 90.0f : -90.0f);
            shapes::Bench(k, P::kWood, P::kInk);
            k.Pop();
        }
        k.Cylinder({-2.2f, 0, -8}, 0.25f, 0.7f, P::kRoofTeal, 8);
        k.BlockCylinder({-2.2f, 0, -8}, 0.3f, 0.7f);
    }
    {  // 2: round flower beds
        Kit& k = town.Prop(1, {0, 0.5f, -11}, {0, 15, -20}, 48).kit;
        RoundBed(k, {-6, 0, -12.5f}, 1.6f, 10, random);
        RoundBed(k, {6, 0, -13}, 1.6f, 10, random);
        RoundBed(k, {5, 0, -5.5f}, 1.1f, 7, random);
    }
    {  // 3: trees and a blossom tree along the left and the back
        Kit& k = town.Prop(2, {-15, 2.0f, 3}, {0, 18, -26}, 50).kit;
        // Position in the first three numbers and size in the fourth. The blossom colour is chosen
        // by index, entries 1 and 4, so reordering the rows moves it to other trees.
        const glm::vec4 trees[] = {{-17, 0, -11, 3.6f},
                                   {-16.8f, 0, -5.5f, 3.2f},
                                   {-17.3f, 0, 0.5f, 3.8f},
                                   {-16, 0, 16.5f, 3.4f},
                                   {-11, 0, 17.5f, 3.0f}};
        for (int i = 0; i < 5; ++i) {
            k.Push(glm::vec3(trees[i]));
            shapes::RoundTree(k, trees[i].w, i == 1 || i == 4 ? P::kBlossom : P::kLeaf, random);
            k.Pop();
        }
    }
    {  // 4: the pond, with ducks paddling round it
        PropDraft& p = town.Prop(3, {-8, 0.5f, 7});
        Kit& k = p.kit;
        k.Push({-8, 0, 7});
        k.Cylinder({0, 0, 0}, 4.2f, 0.06f, P::kWater, 24);
        for (int i = 0; i < 16; ++i) {
            // Sixteen stones stand 22.5 degrees, about 0.39 radians, apart. The shift of at most
            // 0.1 either way is less than half of that, so neighbours never swap places.
            const float a = glm::two_pi<float>() * float(i) / 16.0f + random.Range(-0.1f, 0.1f);
            k.Push({std::cos(a) * 4.3f, 0, std::sin(a) * 4.3f}, random.Range(0.0f, 180.0f));
            shapes::Rock(k, random.Range(0.28f, 0.42f), P::kStone, random);
            k.Pop();
        }
        // The pads start at 0.07, just above the water whose top is at 0.06. The first of them
        // also carries the flower.
        const glm::vec3 pads[] = {
            {1.8f, 0.07f, 1.5f}, {2.5f, 0.07f, 0.6f}, {-2.2f, 0.07f, -1.8f}, {-0.5f, 0.07f, 2.8f}};
        for (const glm::vec3& at : pads) k.Cylinder(at, 0.38f, 0.02f, P::kGreen, 8);
        k.Sphere(pads[0] + glm::vec3(0, 0.08f, 0), 0.13f, P::kPink, 5, 3);
        // Two clumps of reeds stand at these angles in radians, 3.8 from the centre and so inside
        // the water's edge at 4.2. The four blades of a clump lean by -8, 0, 8 and 16 degrees,
        // which fans them out.
        for (float a : {2.3f, 4.1f})
            for (int j = 0; j < 4; ++j)
                k.Add(engine::Shapes::Cone(0.06f, 1.0f, 4, P::kGrassDark),
                      Pose({std::cos(a) * 3.8f + 0.15f * float(j), 0.5f, std::sin(a) * 3.8f},
                           {0, 0, 8.0f * float(j - 1)}));
        // The blocked circle of 4.5 takes in the ring of stone centres at 4.3 and still stops
        // short of the path round the pond, which starts at 4.8.
        k.BlockCylinder({0, 0, 0}, 4.5f, 0.6f);
        k.Pop();
        // The ducks share one kit centred on the pond, so a single spin carries the whole group
        // round.
        Kit ducks;
        // Each pair is an angle in radians and a scale. Scales below 0.8 turn yellow: the
        // ducklings at 2.1 and 2.4 swim behind the white duck at 1.75, because the group moves
        // toward smaller angles.
        const float spots[][2] = {
            {0.0f, 0.9f}, {1.75f, 0.95f}, {2.1f, 0.6f}, {2.4f, 0.55f}, {4.2f, 1.0f}};
        for (const auto& spot : spots) {
            const float a = spot[0], s = spot[1];
            // The height is multiplied by the scale as well, so small ducks sit in the water in
            // the same proportion as large ones.
            const glm::vec3 at(std::cos(a) * 2.4f, 0.12f * s, std::sin(a) * 2.4f);
            // The spin carries them toward smaller angles; each faces the way it goes.
            const float yaw = 180.0f - glm::degrees(a);
            // The head is modelled toward +Z. For a duck at angle zero, on the +X side, the yaw is
            // 180 and the head points to -Z, which is the direction of travel there.
            ducks.Push(at, yaw, s);
            const glm::vec4 body = s < 0.8f ? P::kYellow : P::kWhite;
            ducks.Sphere({0, 0.12f, 0}, 0.3f, body, 7, 4, {0.8f, 0.7f, 1.25f});
            ducks.Sphere({0, 0.42f, 0.3f}, 0.17f, body, 6, 4);
            ducks.Add(engine::Shapes::Cone(0.07f, 0.16f, 4, P::kOrange),
                      Pose({0, 0.4f, 0.5f}, {90.0f, 0, 0}));
            ducks.Pop();
        }
        // The pivot repeats the pond's centre, with a height equal to the water's top of 0.06. At
        // 9 degrees a second one round takes 40 seconds.
        const int index = p.AddMoving("Ducks", ducks, {-8, 0.06f, 7});
        p.moving[index].spinDegreesPerSecond = 9.0f;
        p.moving[index].bobHeight = 0.025f;
        p.moving[index].bobPerSecond = 0.8f;
    }
    {  // 5: a bandstand
        Kit& k = town.Prop(4, {11, 1.8f, 11}, {0, 16, -23}, 45).kit;
        k.Push({11, 0, 11});
        k.Cylinder({0, 0, 0}, 3.0f, 0.4f, P::kWallCream, 8);
        k.Box({0, 0, -3.0f}, {1.4f, 0.2f, 0.6f}, P::kStone);
        for (int i = 0; i < 8; ++i) {
            // The half step puts columns at 22.5, 67.5 degrees and so on. The front at 270 degrees
            // stays open: its nearest columns stand about 1.0 to either side, while the step is
            // 0.7 wide each way.
            const float a = glm::two_pi<float>() * (float(i) + 0.5f) / 8.0f;
            k.Cylinder({std::cos(a) * 2.65f, 0.4f, std::sin(a) * 2.65f}, 0.1f, 2.3f, P::kWhite, 6);
        }
        // The columns end at 2.7, inside this plate, and the roof cone begins at its top, 2.6 +
        // 0.25 = 2.85.
        k.Cylinder({0, 2.6f, 0}, 3.05f, 0.25f, P::kWhite, 8);
        k.Add(shapes::StripedCone(3.4f, 1.8f, 8, P::kWhite, P::kRoofTeal), Pose({0, 2.85f, 0}));
        k.Sphere({0, 4.75f, 0}, 0.22f, P::kGold, 6, 3);
        k.BlockCylinder({0, 0, 0}, 3.1f, 4.9f);
        k.Pop();
    }
    {  // 6: a playground with swings, a slide and a sandpit
        Kit& k = town.Prop(5, {11.5f, 1.2f, -10}, {0, 15, -21}, 45).kit;
        // This outer frame holds the whole playground. The swings are drawn directly in it, while
        // the slide and the sandpit push frames of their own inside it.
        k.Push({10.5f, 0, -10});
        for (float x : {-1.6f, 1.6f}) {
            k.Bar({x, 0, -0.9f}, {x, 2.45f, 0}, 0.1f, P::kRed);
            k.Bar({x, 0, 0.9f}, {x, 2.45f, 0}, 0.1f, P::kRed);
        }
        k.Bar({-1.7f, 2.45f, 0}, {1.7f, 2.45f, 0}, 0.12f, P::kRed);
        for (float x : {-0.7f, 0.7f}) {
            // The ropes end at 0.55, within the seat that spans 0.5 to 0.57, so they meet it
            // without a gap.
            for (float dx : {-0.22f, 0.22f})
                k.Bar({x + dx, 2.4f, 0}, {x + dx, 0.55f, 0}, 0.03f, P::kInk);
            k.Box({x, 0.5f, 0}, {0.55f, 0.07f, 0.3f}, P::kYellow);
        }
        k.BlockBox({0, 0, 0}, {3.6f, 2.5f, 2.1f});
        k.Push({4.0f, 0, 0.6f});
        for (float x : {-0.45f, 0.45f})
            for (float z : {-0.45f, 0.45f}) k.Box({x, 0, z}, {0.1f, 1.7f, 0.1f}, P::kBlue);
        k.Box({0, 1.6f, 0}, {1.0f, 0.1f, 1.0f}, P::kBlue);
        // The chute is a single flat sheet from the platform at 1.6 down to 0.1. It is written
        // straight to the mesh, so its corners need Point to pick up both nested frames.
        shapes::AddFlatQuad(k.mesh, k.Point({-0.35f, 1.6f, -0.5f}), k.Point({0.35f, 1.6f, -0.5f}),
                            k.Point({0.35f, 0.1f, -2.7f}), k.Point({-0.35f, 0.1f, -2.7f}),
                            P::kYellow, glm::vec3(0, 1, 0));
        // The same corners again, facing down, give the underside its own orange surface. Both
        // quads must be edited together or the sheet splits.
        shapes::AddFlatQuad(k.mesh, k.Point({-0.35f, 1.6f, -0.5f}), k.Point({0.35f, 1.6f, -0.5f}),
                            k.Point({0.35f, 0.1f, -2.7f}), k.Point({-0.35f, 0.1f, -2.7f}),
                            P::kOrange, glm::vec3(0, -1, 0));
        for (float x : {-0.38f, 0.38f})
            k.Bar({x, 1.75f, -0.5f}, {x, 0.25f, -2.7f}, 0.07f, P::kOrange);
        for (float x : {-0.35f, 0.35f}) k.Bar({x, 0, 1.2f}, {x, 1.6f, 0.5f}, 0.07f, P::kWhite);
        // The rungs follow the sloping rails at a quarter, a half and three quarters. At the half
        // that gives a height of 0.8 and a Z of 0.85. The ends are left out, being the ground and
        // the platform.
        for (int i = 1; i < 4; ++i) {
            const float t = float(i) / 4.0f;
            k.Bar({-0.35f, 1.6f * t, 1.2f - 0.7f * t}, {0.35f, 1.6f * t, 1.2f - 0.7f * t}, 0.05f,
                  P::kWhite);
        }
        k.BlockBox({0, 0, -0.75f}, {1.2f, 1.8f, 3.8f});
        k.Pop();
        k.Push({-3.3f, 0, -1.0f});
        k.Box({0, 0, 0}, {2.0f, 0.28f, 2.0f}, P::kWood);
        // The sand is 0.2 narrower than the frame and 0.02 taller, which leaves a wooden border of
        // 0.1 on each side. The little bucket therefore starts at 0.3.
        k.Box({0, 0, 0}, {1.8f, 0.3f, 1.8f}, P::kSand);
        k.Frustum({0.4f, 0.3f, 0.3f}, 0.14f, 0.18f, 0.25f, P::kRed, 6);
        k.BlockBox({0, 0, 0}, {2.1f, 0.4f, 2.1f});
        k.Pop();
        // The second Pop closes the playground's outer frame; the one before it closed only the
        // sandpit.
        k.Pop();
    }
    {  // 7: the ice-cream cart
        Kit& k = town.Prop(6, {3.8f, 1.2f, 6}).kit;
        k.Push({3.8f, 0, 6}, -10.0f);
        k.RoundBox({0, 0.3f, 0}, {1.8f, 0.9f, 1.0f}, 0.15f, P::kWallPink);
        k.Box({0, 1.2f, 0}, {1.9f, 0.08f, 1.1f}, P::kWhite);
        for (float x : {-0.6f, 0.6f})
            k.Add(engine::Shapes::Cylinder(0.3f, 0.1f, 10, P::kInk),
                  Pose({x, 0.3f, -0.55f}, {90.0f, 0, 0}));
        // The half turn points the cone downward. With its centre at 1.6 it runs from a tip at
        // 1.3, just above the cart's lid, to a rim at 1.9 where the first scoop sits.
        k.Add(engine::Shapes::Cone(0.22f, 0.6f, 8, P::Rgb(230, 180, 120)),
              Pose({-0.45f, 1.6f, 0}, {180.0f, 0, 0}));
        k.Sphere({-0.45f, 1.95f, 0}, 0.24f, P::kWallMint, 7, 4);
        k.Sphere({-0.45f, 2.28f, 0}, 0.21f, P::kPink, 7, 4);
        shapes::Parasol(k, 1.1f, 2.6f, P::kPink, P::kWhite);
        k.BlockBox({0, 0, 0}, {2.0f, 1.3f, 1.3f});
        k.Pop();
    }
    {  // 8: hedges and topiary along the front
        Kit& k = town.Prop(7, {0, 0.8f, -17}, {0, 14, -18}, 48).kit;
        // Each hedge is 4.5 long, so the pairs leave gaps 1.5 wide centred on -10.5 and 10.5,
        // where the two topiary figures stand. The wide opening between -5.25 and 5.25 keeps the
        // entrance free.
        for (float x : {-13.5f, -7.5f, 7.5f, 13.5f}) {
            k.RoundBox({x, 0, -18.4f}, {4.5f, 0.9f, 0.9f}, 0.3f, P::kGrassDark);
            k.BlockBox({x, 0, -18.4f}, {4.6f, 1.0f, 1.0f});
        }
        for (float x : {-2.2f, 2.2f}) {
            k.Frustum({x, 0, -18.4f}, 0.35f, 0.45f, 0.5f, P::kRoofCoral, 8);
            k.Blob({x, 1.0f, -18.4f}, 0.5f, P::kGrassDark);
            k.BlockCylinder({x, 0, -18.4f}, 0.5f, 1.5f);
        }
        k.Push({-10.5f, 0, -18.4f});
        k.Blob({0, 0.5f, 0}, 0.55f, P::kGrassDark);
        k.Blob({0, 1.2f, -0.1f}, 0.35f, P::kGrassDark);
        for (float x : {-0.12f, 0.12f})
            k.Blob({x, 1.7f, -0.05f}, 0.12f, P::kGrassDark, {0.8f, 2.4f, 0.8f});
        k.BlockCylinder({0, 0, 0}, 0.6f, 2.0f);
        k.Pop();
        k.Push({10.5f, 0, -18.4f});
        k.Blob({0, 0.5f, 0.1f}, 0.55f, P::kGrassDark, {1.0f, 0.9f, 1.3f});
        k.Blob({0, 1.1f, -0.35f}, 0.32f, P::kGrassDark);
        k.Blob({0, 1.05f, -0.7f}, 0.12f, P::kGrassDark, {0.8f, 0.6f, 1.4f});
        k.BlockCylinder({0, 0, 0}, 0.7f, 1.6f);
        k.Pop();
    }
    {  // 9: a picnic with a kite dancing above it
        PropDraft& p = town.Prop(8, {-6, 1.2f, -5}, {0, 16, -22}, 48);
        Kit& k = p.kit;
        k.Push({-6, 0, -5}, 10.0f);
        k.Box({0, 0, 0}, {2.2f, 0.03f, 2.2f}, P::kWhite);
        // Sixteen cells of 0.55 fill the 2.2 wide cloth, and red is laid where the indices add up
        // to an even number. The white cloth itself shows as the other eight squares, so the red
        // ones are raised by 0.01.
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                if ((i + j) % 2 == 0)
                    k.Box({-0.825f + 0.55f * float(i), 0.01f, -0.825f + 0.55f * float(j)},
                          {0.55f, 0.03f, 0.55f}, P::kRed);
        k.Box({0.5f, 0.03f, 0.4f}, {0.6f, 0.35f, 0.4f}, P::kWood);
        k.Bar({0.25f, 0.38f, 0.4f}, {0.5f, 0.6f, 0.4f}, 0.04f, P::kWoodDark);
        k.Bar({0.75f, 0.38f, 0.4f}, {0.5f, 0.6f, 0.4f}, 0.04f, P::kWoodDark);
        k.Sphere({-0.4f, 0.12f, -0.3f}, 0.12f, P::kRed, 6, 3);
        k.BlockBox({0.5f, 0, 0.4f}, {0.7f, 0.6f, 0.5f});
        // The string belongs to the fixed mesh and does not move with the kite. Its upper end is
        // given in the picnic's turned frame.
        k.Bar({0.9f, 0.1f, -0.7f}, {1.6f, 6.2f, 2.4f}, 0.02f, P::kWhite);
        k.Pop();
        Kit kite;
        const glm::vec3 top(0, 0.8f, 0), right(0.55f, 0, 0), bottom(0, -0.9f, 0),
            left(-0.55f, 0, 0);
        // The kite is a flat sheet, so its four triangles are added once for each side. All of
        // them meet at the origin, which is also the pivot.
        for (const glm::vec3& facing : {glm::vec3(0, 0, -1), glm::vec3(0, 0, 1)}) {
            shapes::AddFlatTriangle(kite.mesh, top, right, {0, 0, 0}, P::kYellow, facing);
            shapes::AddFlatTriangle(kite.mesh, right, bottom, {0, 0, 0}, P::kRed, facing);
            shapes::AddFlatTriangle(kite.mesh, bottom, left, {0, 0, 0}, P::kYellow, facing);
            shapes::AddFlatTriangle(kite.mesh, left, top, {0, 0, 0}, P::kBlue, facing);
        }
        for (int i = 0; i < 3; ++i)
            kite.Sphere({0.1f * float(i % 2), -1.1f - 0.35f * float(i), 0}, 0.09f, P::kPink, 4, 2,
                        {1.6f, 0.6f, 0.6f});
        // The picnic's frame has been popped, so these are town coordinates. The string's end,
        // turned by 10 degrees and shifted, comes to about (-4.0, 6.2, -2.9), close to this point;
        // moving the blanket means working it out again.
        const int index = p.AddMoving("Kite", kite, p.kit.Point({-4.2f, 6.4f, -2.8f}));
        p.moving[index].swayDegrees = 10.0f;
        p.moving[index].bobHeight = 0.25f;
        p.moving[index].bobPerSecond = 0.3f;
    }
    {  // 10: the glasshouse at the head of the park
        Kit& k = town.Prop(9, {2, 2.5f, 16}, {0, 18, -25}, 45).kit;
        k.Push({2, 0, 16.6f});
        const glm::vec4 glass = P::Rgb(196, 240, 246), pane = P::Rgb(170, 226, 240);
        k.Box({0, 0, 0}, {7.2f, 0.6f, 3.9f}, P::kStone);
        k.Box({0, 0.6f, 0}, {6.8f, 2.4f, 3.5f}, pane);
        k.Add(shapes::GableRoof(7.0f, 3.7f, 1.4f, glass), Pose({0, 3.0f, 0}));
        // Six bays need seven posts, hence the inclusive limit. They run from -3.4 to 3.4, and
        // each carries a roof bar from the eaves at 3.0 to the ridge at 4.4.
        for (int i = 0; i <= 6; ++i) {
            const float x = -3.4f + 6.8f / 6.0f * float(i);
            k.Box({x, 0.6f, -1.78f}, {0.09f, 2.4f, 0.08f}, P::kWhite);
            k.Bar({x, 3.0f, -1.85f}, {x, 4.4f, 0}, 0.08f, P::kWhite);
        }
        k.Box({0, 1.75f, -1.78f}, {6.8f, 0.08f, 0.08f}, P::kWhite);
        k.Sphere({0, 4.0f, 0}, 1.5f, glass, 12, 6, {1.0f, 0.9f, 1.0f});
        // The ring has the dome's radius and lies at the height of its centre, where the dome is
        // widest.
        k.Add(engine::Shapes::Torus(1.5f, 0.06f, 12, 3, P::kWhite), Pose({0, 4.0f, 0}));
        k.Sphere({0, 5.4f, 0}, 0.16f, P::kWhite, 5, 3);
        k.Box({0, 0.6f, -1.82f}, {1.1f, 1.8f, 0.1f}, P::kWhite);
        // The green door reaches 0.04 further forward than its white frame and is smaller in width
        // and height, so the frame shows round the sides and top.
        k.Box({0, 0.6f, -1.86f}, {0.9f, 1.65f, 0.1f}, P::kGreen);
        for (float x : {-1.6f, 1.6f}) {
            k.Frustum({x, 0, -2.5f}, 0.3f, 0.4f, 0.55f, P::kRoofCoral, 8);
            k.Cylinder({x, 0.55f, -2.5f}, 0.06f, 0.8f, P::kWood, 4);
            // Four leaves tilted by 60 degrees and turned by quarter circles make the crown of
            // each potted plant.
            for (int leaf = 0; leaf < 4; ++leaf)
                k.Add(engine::Shapes::Cone(0.12f, 0.9f, 4, P::kGreen),
                      Pose({x, 1.35f, -2.5f}, {60.0f, 90.0f * float(leaf), 0}));
        }
        k.BlockBox({0, 0, 0}, {7.4f, 4.5f, 4.2f});
        k.Pop();
    }
}

// As in the other towns, slots count from zero and headings from one. The carousel, balloons and
// wheel hold a fixed part in the prop's kit and their moving parts in separate entries.
void FairProps(TownDraft& town, engine::RandomSource& random) {
    {  // 1: lantern posts along the avenue
        Kit& k = town.Prop(0, {0, 1.5f, -5}, {0, 16, -24}, 50).kit;
        const glm::vec4 colours[] = {P::kPink, P::kOrange, P::kYellow,
                                     P::kRed,  P::kPurple, P::kTeal};
        int n = 0;
        // The rows leave a wide space between -7 and 4, where the cross street and the round plaza
        // at Z -2 lie.
        for (float x : {-3.2f, 3.2f})
            for (float z : {-14.0f, -7.0f, 4.0f}) {
                k.Cylinder({x, 0, z}, 0.09f, 2.7f, P::kInk, 6);
                k.Bar({x - 0.7f, 2.6f, z}, {x + 0.7f, 2.6f, z}, 0.07f, P::kInk);
                for (float dx : {-0.6f, 0.6f}) {
                    k.Bar({x + dx, 2.6f, z}, {x + dx, 2.35f, z}, 0.03f, P::kInk);
                    // The counter carries on from post to post. Each side uses six lanterns for
                    // six colours, so the second side repeats the first: pink and orange at -14,
                    // yellow and red at -7, purple and teal at 4.
                    shapes::Lantern(k, {x + dx, 2.05f, z}, 0.24f, colours[n++ % 6]);
                }
                k.BlockCylinder({x, 0, z}, 0.25f, 2.8f);
            }
    }
    {  // 2: the popcorn cart
        Kit& k = town.Prop(1, {-6.5f, 1.2f, -9}).kit;
        k.Push({-6.5f, 0, -9}, 10.0f);
        k.Box({0, 0.3f, 0}, {1.6f, 0.9f, 1.0f}, P::kRed);
        for (int i = 0; i < 4; ++i)
            k.Box({-0.6f + 0.4f * float(i), 0.3f, -0.51f}, {0.16f, 0.9f, 0.04f}, P::kWhite);
        for (float x : {-0.55f, 0.55f})
            k.Add(engine::Shapes::Cylinder(0.3f, 0.1f, 10, P::kGold),
                  Pose({x, 0.3f, -0.55f}, {90.0f, 0, 0}));
        k.Box({0, 1.2f, 0}, {1.3f, 0.8f, 0.8f}, P::Rgb(220, 240, 255));
        for (int i = 0; i < 5; ++i)
            k.Blob({-0.4f + 0.2f * float(i), 1.35f + 0.08f * float(i % 2), 0.1f * float(i % 3 - 1)},
                   0.17f, i % 2 == 0 ? P::kWallLemon : P::kWhite);
        k.Cylinder({0, 2.0f, 0}, 0.05f, 0.5f, P::kGold, 5);
        k.Add(shapes::StripedCone(1.1f, 0.6f, 8, P::kRed, P::kWhite), Pose({0, 2.45f, 0}));
        k.Add(shapes::StripedBand(0.25f, 0.35f, 0.55f, 8, P::kRed, P::kWhite),
              Pose({0.95f, 1.0f, 0.2f}));
        k.Blob({0.95f, 1.62f, 0.2f}, 0.28f, P::kWallLemon);
        k.BlockBox({0, 0, 0}, {1.9f, 1.6f, 1.3f});
        k.Pop();
    }
    {  // 3: the balloon seller, the bunch bobbing on its strings
        PropDraft& p = town.Prop(2, {7.5f, 1.5f, -10});
        Kit& k = p.kit;
        k.Push({7.5f, 0, -10});
        shapes::Stall(k, 2.4f, P::kPurple, P::kWhite, {P::kPink, P::kYellow, P::kTeal});
        k.Pop();
        // The origin of this kit is the knot where the strings meet. Swaying turns the bunch about
        // that point, so the balloons swing while the lower ends stay together.
        Kit bunch;
        const glm::vec4 colours[] = {P::kRed,   P::kYellow, P::kBlue,  P::kPink,
                                     P::kGreen, P::kPurple, P::kOrange};
        for (int i = 0; i < 7; ++i) {
            const float a = glm::two_pi<float>() * float(i) / 7.0f;
            const glm::vec3 at(std::cos(a) * 0.55f, 1.9f + 0.35f * float(i % 3),
                               std::sin(a) * 0.45f);
            // Each string stops 0.3 below the balloon's centre, while the balloon reaches down
            // 0.345, so the two overlap.
            bunch.Bar({0, 0, 0}, at - glm::vec3(0, 0.3f, 0), 0.02f, P::kWhite);
            bunch.Sphere(at, 0.3f, colours[i], 7, 4, {1.0f, 1.15f, 1.0f});
        }
        const int index = p.AddMoving("Balloons", bunch, {9.1f, 0.95f, -10.4f});
        p.moving[index].swayDegrees = 5.0f;
        p.moving[index].bobPerSecond = 0.4f;
        p.moving[index].bobHeight = 0.05f;
    }
    {  // 4: a small striped tent (the big top takes its place at level 9)
        Kit& k = town.Prop(3, {-14, 1.5f, 12}).kit;
        k.Push({-14, 0, 12});
        k.Add(shapes::StripedBand(2.2f, 2.2f, 1.4f, 10, P::kPink, P::kWhite));
        // The roof begins at 1.4, the height of the striped wall, and overhangs it by 0.4 all
        // round.
        k.Add(shapes::StripedCone(2.6f, 1.9f, 10, P::kPink, P::kWhite), Pose({0, 1.4f, 0}));
        k.Box({0, 0, -2.12f}, {0.9f, 1.15f, 0.1f}, P::kInk);
        k.Cylinder({0, 3.2f, 0}, 0.04f, 0.8f, P::kGold, 4);
        shapes::AddFlatTriangle(k.mesh, k.Point({0, 3.95f, 0}), k.Point({0, 3.6f, 0}),
                                k.Point({0.55f, 3.78f, 0}), P::kYellow, {0, 0, -1});
        k.BlockCylinder({0, 0, 0}, 2.4f, 3.4f);
        k.Pop();
    }
    {  // 5: the carousel, horses and roof going round
        PropDraft& p = town.Prop(4, {12, 1.8f, 8}, {0, 16, -23}, 45);
        Kit& k = p.kit;
        k.Push({12, 0, 8});
        k.Cylinder({0, 0, 0}, 3.0f, 0.35f, P::kWallLilac, 12);
        // The striped band is 0.05 wider than the platform it wraps, otherwise the platform's
        // lilac side would lie in the same surface.
        k.Add(shapes::StripedBand(3.05f, 3.05f, 0.35f, 12, P::kGold, P::kPink));
        k.Cylinder({0, 0.35f, 0}, 0.45f, 2.3f, P::kGold, 10);
        // One fixed circle stands for the platform and everything turning on it, since the moving
        // part adds no blocked area of its own.
        k.BlockCylinder({0, 0, 0}, 3.2f, 4.3f);
        k.Pop();
        Kit top;
        const glm::vec4 coats[] = {P::kWhite, P::kPink, P::kWallSky, P::kWallLemon, P::kWallMint};
        for (int i = 0; i < 5; ++i) {
            const float a = glm::two_pi<float>() * float(i) / 5.0f;
            const glm::vec3 at(std::cos(a) * 2.1f, 0, std::sin(a) * 2.1f);
            top.Cylinder(at, 0.04f, 2.35f, P::kGold, 4);
            // The same turn as for the ducks: heads are modelled toward +Z and end up facing
            // smaller angles, the way a positive spin carries them. Every second horse hangs 0.2
            // higher.
            top.Push(at + glm::vec3(0, 0.75f + 0.2f * float(i % 2), 0), 180.0f - glm::degrees(a));
            top.Sphere({0, 0, 0}, 0.28f, coats[i], 7, 4, {0.9f, 0.85f, 1.6f});
            top.Sphere({0, 0.35f, 0.4f}, 0.17f, coats[i], 6, 3, {0.9f, 1.2f, 1.1f});
            for (float z : {-0.25f, 0.25f}) top.Box({0, -0.45f, z}, {0.12f, 0.4f, 0.1f}, coats[i]);
            top.Box({0, 0.28f, 0}, {0.06f, 0.12f, 0.5f}, P::kRed);
            top.Pop();
        }
        // This plate turns with the horses. Above the pivot at 0.35 it spans 2.55 to 2.85, so the
        // top of the fixed column at 2.65 stays hidden in it. The cone starts on the plate's top
        // at 2.5.
        top.Cylinder({0, 2.2f, 0}, 3.3f, 0.3f, P::kGold, 12);
        top.Add(shapes::StripedCone(3.4f, 1.5f, 12, P::kRed, P::kWhite), Pose({0, 2.5f, 0}));
        top.Sphere({0, 4.05f, 0}, 0.2f, P::kGold, 6, 3);
        // The pivot is the platform's centre at its top surface, so heights in the moving kit
        // count from the floor. A full turn takes 12 seconds.
        const int index = p.AddMoving("Carousel", top, {12, 0.35f, 8});
        p.moving[index].spinDegreesPerSecond = 30.0f;
    }
    {  // 6: game booths with prizes along the left
        Kit& k = town.Prop(5, {-15, 1.2f, -6.5f}, {0, 15, -21}, 45).kit;
        const glm::vec4 roofs[][2] = {{P::kTeal, P::kWhite}, {P::kOrange, P::kWhite}};
        for (int i = 0; i < 2; ++i) {
            // The booths stand at Z -4 and -9. The turn of -90 degrees points their local front,
            // -Z, toward +X and the middle of the town, so the back wall at +Z ends up on the
            // outer side.
            k.Push({-15.8f, 0, -4.0f - 5.0f * float(i)}, -90.0f);
            k.Box({0, 0, 0}, {2.6f, 0.9f, 0.8f}, roofs[i][0]);
            k.Box({0, 0, 0.9f}, {2.8f, 2.4f, 0.15f}, P::kWallLilac);
            k.Box({0, 1.2f, 0.7f}, {2.6f, 0.08f, 0.35f}, P::kWood);
            const glm::vec4 furs[] = {P::Rgb(214, 170, 120), P::kPink, P::kWallSky};
            // The bears stand at 1.28 because the shelf starts at 1.2 and is 0.08 thick.
            for (int j = 0; j < 3; ++j) Teddy(k, {-0.8f + 0.8f * float(j), 1.28f, 0.7f}, furs[j]);
            for (int j = 0; j < 4; ++j)
                k.Cylinder({-0.9f + 0.6f * float(j), 0.9f, -0.1f}, 0.07f, 0.3f, P::kGreen, 5);
            for (float x : {-1.35f, 1.35f}) k.Box({x, 0, -0.3f}, {0.1f, 2.3f, 0.1f}, P::kWhite);
            // The awning has its own frame inside the booth's, so two Pops are needed before the
            // next booth is placed.
            k.Push({0, 2.45f, 0.85f});
            shapes::Awning(k, 3.0f, 1.3f, 0.4f, roofs[i][0], roofs[i][1], 5);
            k.Pop();
            k.BlockBox({0, 0, 0.3f}, {3.0f, 2.5f, 1.6f});
            k.Pop();
        }
    }
    {  // 7: strings of lights over the avenue
        Kit& k = town.Prop(6, {0, 3.0f, -5}, {0, 16, -22}, 50).kit;
        for (float z : {-12.0f, 2.0f})
            for (float x : {-5.2f, 5.2f}) {
                k.Cylinder({x, 0, z}, 0.09f, 3.8f, P::kInk, 6);
                k.Sphere({x, 3.85f, z}, 0.15f, P::kGold, 5, 3);
                k.BlockCylinder({x, 0, z}, 0.25f, 3.9f);
            }
        // Wires are fixed at 3.7, slightly below the tops of the posts at 3.8. These two cross the
        // avenue between posts at the same Z.
        for (float z : {-12.0f, 2.0f}) StringLights(k, {-5.2f, 3.7f, z}, {5.2f, 3.7f, z}, 0.6f, 12);
        // The two diagonals have equal sag and meet at their midpoints, above (0, -5) at a height
        // of 2.8. The lowest bulbs hang to about 2.6, which is the headroom left below.
        StringLights(k, {-5.2f, 3.7f, -12.0f}, {5.2f, 3.7f, 2.0f}, 0.9f, 14);
        StringLights(k, {5.2f, 3.7f, -12.0f}, {-5.2f, 3.7f, 2.0f}, 0.9f, 14);
    }
    {  // 8: a food truck on the right
        Kit& k = town.Prop(7, {15, 1.4f, -9}).kit;
        // The turn puts the serving side, local -Z, toward the middle of the town. The local +X
        // end with the windscreen then points to -Z.
        k.Push({15.6f, 0, -9}, 90.0f);
        k.RoundBox({-0.4f, 0.45f, 0}, {4.0f, 2.2f, 2.2f}, 0.25f, P::kWallMint);
        // The cab starts at 1.55 and the body ends at 1.6, so the two rounded boxes overlap and
        // show no slit between them.
        k.RoundBox({2.3f, 0.45f, 0}, {1.5f, 1.5f, 2.1f}, 0.25f, P::kWallMint);
        k.Box({2.95f, 1.3f, 0}, {0.1f, 0.55f, 1.8f}, P::kWindow);
        for (float x : {-1.6f, 2.2f})
            for (float z : {-1.0f, 1.0f})
                k.Add(engine::Shapes::Cylinder(0.4f, 0.25f, 10, P::kInk),
                      Pose({x, 0.4f, z}, {90.0f, 0, 0}));
        k.Box({-0.4f, 1.25f, -1.12f}, {2.4f, 0.9f, 0.06f}, P::kWindowLit);
        k.Push({-0.4f, 2.3f, -1.1f});
        shapes::Awning(k, 2.8f, 0.8f, 0.3f, P::kOrange, P::kWhite, 5);
        k.Pop();
        k.Box({-0.4f, 2.65f, 0}, {1.6f, 0.5f, 0.12f}, P::kWhite);
        // Both capsules are laid along X. The red one ends at 3.41 and the bun at 3.32, so the red
        // strip shows on top.
        k.Add(engine::Shapes::Capsule(0.16f, 1.3f, 8, 2, P::kRed),
              Pose({-0.4f, 3.25f, 0}, {0, 0, 90.0f}));
        k.Add(engine::Shapes::Capsule(0.2f, 1.2f, 8, 2, P::kWallLemon),
              Pose({-0.4f, 3.12f, 0}, {0, 0, 90.0f}, {1.0f, 1.0f, 1.2f}));
        for (float x : {-1.3f, 0.5f}) k.Cylinder({x, 0, -2.0f}, 0.22f, 0.6f, P::kRoofCoral, 8);
        k.BlockBox({0.35f, 0, 0}, {5.6f, 2.8f, 2.5f});
        k.Pop();
    }
    {  // 9: the big top, where the small tent stood
        PropDraft& p = town.Prop(8, {-14, 2.5f, 12}, {0, 18, -26}, 45);
        // Slot 3 is the small striped tent of heading 4, which stands on the same spot.
        p.replaces = 3;
        Kit& k = p.kit;
        k.Push({-14, 0, 12.5f});
        k.Add(shapes::StripedBand(4.0f, 4.0f, 2.2f, 16, P::kRed, P::kWhite));
        k.Add(shapes::StripedCone(4.6f, 3.4f, 16, P::kRed, P::kWhite), Pose({0, 2.2f, 0}));
        k.Cylinder({0, 2.2f, 0}, 4.62f, 0.22f, P::kGold, 16);
        k.Cylinder({0, 5.5f, 0}, 0.06f, 1.2f, P::kGold, 5);
        shapes::AddFlatTriangle(k.mesh, k.Point({0, 6.65f, 0}), k.Point({0, 6.2f, 0}),
                                k.Point({0.8f, 6.45f, 0}), P::kYellow, {0, 0, -1});
        // The quarter turn makes the porch ridge run along Z, out from the tent wall over the
        // entrance.
        k.Add(shapes::GableRoof(1.8f, 1.8f, 0.7f, P::kRed), Pose({0, 1.7f, -4.3f}, {0, 90.0f, 0}));
        for (float x : {-0.8f, 0.8f}) k.Box({x, 0, -4.9f}, {0.1f, 1.75f, 0.1f}, P::kGold);
        k.Box({0, 0, -4.0f}, {1.3f, 1.6f, 0.2f}, P::kInk);
        for (int i = 0; i < 4; ++i) {
            // The lamps sit at 45, 135, 225 and 315 degrees on the eaves, which leaves 270
            // degrees, the side of the entrance, free.
            const float a = glm::radians(45.0f + 90.0f * float(i));
            k.Sphere({std::cos(a) * 4.62f, 2.3f, std::sin(a) * 4.62f}, 0.22f, P::kGold, 5, 3);
        }
        k.BlockCylinder({0, 0, 0}, 4.2f, 6.0f);
        k.Pop();
    }
    {  // 10: the ferris wheel, its gondolas hanging level as it turns
        PropDraft& p = town.Prop(9, {3, 6.0f, 15}, {0, 20, -30}, 50);
        Kit& k = p.kit;
        // These two values also set the ground clearance. The lowest hinge is at 7.8 - 6 = 1.8 and
        // a gondola hangs 1.25 below it, so its floor passes 0.55 above the ground.
        const float axle = 7.8f, radius = 6.0f;
        k.Push({3, 0, 16.8f});
        k.Box({0, 0, 0}, {7.4f, 0.4f, 2.4f}, P::kWallLilac);
        for (float z : {-0.85f, 0.85f}) {
            // The legs lean inward on both axes: they start 3.2 to each side and 0.85 in depth,
            // and meet at the axle with 0.51 in depth.
            k.Bar({-3.2f, 0.4f, z}, {0, axle, z * 0.6f}, 0.22f, P::kWhite);
            k.Bar({3.2f, 0.4f, z}, {0, axle, z * 0.6f}, 0.22f, P::kWhite);
        }
        // The axle reaches from 0.7 to -1.5 along Z. The wheel turns at -1.6, in front of the
        // frame, and its hub of radius 0.5 overlaps the axle's end.
        k.Add(engine::Shapes::Cylinder(0.35f, 2.2f, 8, P::kGold),
              Pose({0, axle, -0.4f}, {90.0f, 0, 0}));
        k.Box({2.4f, 0.4f, -1.6f}, {1.3f, 1.3f, 1.1f}, P::kPink);
        k.Box({2.4f, 1.7f, -1.6f}, {1.5f, 0.15f, 1.3f}, P::kWhite);
        k.Box({2.4f, 0.9f, -2.17f}, {0.8f, 0.5f, 0.05f}, P::kWindowLit);
        k.BlockBox({0, 0, 0}, {7.6f, 2.0f, 2.6f});
        k.BlockBox({2.4f, 0, -1.6f}, {1.5f, 1.9f, 1.3f});
        k.Pop();
        Kit wheel;
        // A torus is built lying flat. The quarter turn about X stands it in the XY plane, the
        // plane in which the spokes are laid out and the wheel spins.
        const glm::mat4 upright = Pose({0, 0, 0}, {90.0f, 0, 0});
        wheel.Add(engine::Shapes::Torus(radius, 0.12f, 24, 4, P::kPink), upright);
        wheel.Add(engine::Shapes::Torus(radius * 0.62f, 0.07f, 18, 3, P::kWhite), upright);
        // The spokes and the gondolas share this count, so each gondola hangs at a spoke's end.
        // The tint table has eight entries, and a larger count would read past it.
        constexpr int kSpokes = 8;
        for (int i = 0; i < kSpokes; ++i) {
            const float a = glm::two_pi<float>() * float(i) / float(kSpokes);
            const glm::vec3 out(std::cos(a), std::sin(a), 0);
            wheel.Bar({0, 0, 0}, out * radius, 0.08f, P::kWhite);
            wheel.Sphere(out * radius + glm::vec3(0, 0, -0.15f), 0.16f, P::kGold, 5, 3);
        }
        wheel.Sphere({0, 0, -0.1f}, 0.5f, P::kGold, 8, 4);
        // AddMoving has to come before the gondolas are made, because they store this index as
        // their parent. An index stays valid when the list grows, which a reference would not.
        const int wheelIndex = p.AddMoving("Wheel", wheel, {3, axle, 16.8f - 1.6f});
        p.moving[wheelIndex].spinAxis = {0, 0, 1};
        p.moving[wheelIndex].spinDegreesPerSecond = 12.0f;
        // The gondola is modelled hanging below its origin, so the origin is the hinge it turns
        // about.
        Kit gondola;
        gondola.Bar({0, 0.05f, 0}, {0, -0.4f, 0}, 0.05f, P::kInk);
        gondola.RoundBox({0, -1.25f, 0}, {0.9f, 0.85f, 0.75f}, 0.18f, P::kWhite);
        gondola.Box({0, -0.95f, -0.39f}, {0.7f, 0.3f, 0.04f}, P::kWindow);
        gondola.Cone({0, -0.42f, 0}, 0.55f, 0.3f, P::kWhite, 8);
        // The mesh is moved out once and the eight gondolas hold the same copy through a shared
        // pointer, differing by tint and position. The kit's mesh must not be used after this
        // line.
        const auto shared = std::make_shared<const engine::Mesh>(std::move(gondola.mesh));
        const glm::vec4 tints[] = {P::kPink,   P::kYellow, P::kWallMint, P::kBlue,
                                   P::kPurple, P::kOrange, P::kTeal,     P::kRed};
        for (int i = 0; i < kSpokes; ++i) {
            const float a = glm::two_pi<float>() * float(i) / float(kSpokes);
            MovingDraft cab;
            cab.name = "Gondola";
            cab.mesh = shared;
            cab.parent = wheelIndex;
            // Positions count from the wheel's centre because the wheel is the parent, so the axle
            // height is not added here.
            cab.pivot = {std::cos(a) * radius, std::sin(a) * radius, -0.35f};
            cab.spinAxis = {0, 0, 1};
            // This cancels the wheel's 12 degrees a second about the same axis, which keeps the
            // gondola level all the way round. The two speeds must stay equal and opposite, or the
            // cabins would slowly tip over.
            cab.spinDegreesPerSecond = -12.0f;
            cab.tint = tints[i];
            p.moving.push_back(cab);
        }
        (void)random;
    }
}

}  // namespace

void SnowyHill(TownDraft& town) {
    // The seed is fixed, so the hill is laid out the same way each time it is built.
    engine::RandomSource random(404);
    Kit& b = town.base;
    Island(b, {P::kSnow, P::Rgb(170, 150, 180), P::kRock});
    PathStrip(b, {0, -20}, {0, 11.5f}, 2.4f, P::kIce);
    // The side paths end near the props they serve: this one before the cabin and later the lodge,
    // the next at the igloo and the last at the cocoa stand. Moving a prop means moving its path
    // by hand.
    PathStrip(b, {-0.5f, 6}, {-12.5f, 11.6f}, 1.6f, P::kIce);
    PathStrip(b, {-0.5f, -9}, {-12.5f, -14.2f}, 1.6f, P::kIce);
    PathStrip(b, {0.5f, 0}, {14.5f, 0}, 1.6f, P::kIce);
    PathDisc(b, {0, 10.5f}, 3.0f, P::kIce, 1);
    // Drifts on the rim, outside the square the crowd wanders in.
    for (const glm::vec3& at :
         {glm::vec3(19.8f, 0, -19.5f), glm::vec3(-19.8f, 0, 19.5f), glm::vec3(19.8f, 0, 6)})
        b.Blob(at, 1.0f, P::kSnow, {1.4f, 0.6f, 1.0f});
    BareGround(town.basicGround, 10, P::kIce, P::kPine, P::Shade(P::kIce, 1.2f), 24);
    town.walkable = WalkSquare();
    SnowProps(town, random);
}

void PondPark(TownDraft& town) {
    engine::RandomSource random(505);
    Kit& b = town.base;
    Island(b, {P::kParkGrass, P::kEarth, P::kRock});
    PathStrip(b, {0, -20}, {0, 13}, 2.4f, P::kPath);
    // The ring shares its centre with the pond in ParkProps and starts at 4.8, outside the pond's
    // blocked circle of 4.5, so the whole path stays free to walk on.
    PathRing(b, {-8, 7}, 4.8f, 6.0f, P::kPath, 32);
    // The ring ends at X -2, so starting at -2.4 lets this short link overlap it and join the main
    // path without a gap.
    PathStrip(b, {-2.4f, 7}, {0, 7}, 1.6f, P::kPath);
    PathStrip(b, {0, 9.5f}, {8.6f, 10.6f}, 1.6f, P::kPath);
    PathStrip(b, {0, -8.5f}, {8.5f, -10}, 1.6f, P::kPath);
    BareGround(town.basicGround, 11, P::kPebble, P::kGrassDark, P::Shade(P::kPath, 0.95f), 27);
    town.walkable = WalkSquare();
    ParkProps(town, random);
}

void NightFair(TownDraft& town) {
    engine::RandomSource random(606);
    Kit& b = town.base;
    Island(b, {P::kNightGround, P::Rgb(130, 104, 160), P::Rgb(112, 100, 156)});
    PathStrip(b, {0, -20}, {0, 13}, 3.0f, P::kNightPath);
    PathStrip(b, {-20, -2}, {20, -2}, 2.4f, P::kNightPath);
    // The disc covers the crossing of the two streets. The gold ring that follows ends at the same
    // radius of 3.4 and forms its border.
    PathDisc(b, {0, -2}, 3.4f, P::kNightPath, 1);
    PathRing(b, {0, -2}, 2.9f, 3.4f, P::kGold, 24, 2);
    // The confetti has a generator of its own, so changing the number of dots leaves the sequence
    // of the other one untouched.
    engine::RandomSource confetti(66);
    const glm::vec4 dots[] = {P::kYellow, P::kPink, P::kTeal, P::kWhite};
    for (int i = 0; i < 30; ++i) {
        // Dots fall within 18 of the centre in both directions, and the thin discs start at ground
        // level. They are part of the base and not of any prop.
        const glm::vec3 at(confetti.Range(-18.0f, 18.0f), 0.0f, confetti.Range(-18.0f, 18.0f));
        b.Cylinder(at, 0.12f, 0.02f, dots[i % 4], 5);
    }
    BareGround(town.basicGround, 12, P::kNightPath, P::Rgb(96, 150, 140),
               P::Shade(P::kNightGround, 0.9f), 24);
    town.walkable = WalkSquare();
    FairProps(town, random);
}

}  // namespace game::recipes
