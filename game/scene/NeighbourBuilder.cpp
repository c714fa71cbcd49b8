// Neighbour figures. Every part is one of a small library of white meshes, built once and shared
// by the whole crowd, and takes its colour from its renderer's tint; the figure's sizes come from
// the part objects' scales. Head parts are made for a head of radius 1, torso parts for a torso one
// unit tall and one unit across; limbs hang one unit down from their joint.
#include "game/scene/NeighbourBuilder.h"

#include "game/scene/CharacterAnimation.h"
#include "game/scene/Palette.h"
#include "game/scene/PropMotion.h"
#include "game/scene/PropShapes.h"

#include "engine/anim/Animator.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/render/LodGroup.h"
#include "engine/render/MeshLod.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshShapes.h"

#include <fmt/format.h>

#include <glm/gtc/constants.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <memory>

namespace game {
namespace {

namespace P = game::palette;
using engine::GameObject;
using engine::Mesh;
using engine::Pose;
using engine::Transform;
using shapes::Kit;

// White leaves a part's colour to the renderer's tint. The reverse also holds: parts whose meshes
// carry their own colours, such as the face, are drawn with this as the tint so those colours come
// out unchanged.
const glm::vec4 kWhite(1.0f);
// Baked into the leg mesh, so shoe and leg share one renderer and one tint.
const glm::vec4 kShoe(0.32f, 0.3f, 0.34f, 1.0f);

// The values index the mesh caches and the triangle counts, so they must stay contiguous from zero
// with Count last. Count also fills the "nothing" slots of the hat and item tables. A new value
// that BuildPart does not list falls through to BuildExtra, which gives an empty mesh unless it
// has a case there.
enum class Part : int {
    ShadowCarrier,
    Head,
    Face,
    HairShort,
    HairLong,
    HairBun,
    HairPigtails,
    HairMohawk,
    HairCurly,
    HairPonytail,
    Torso,
    Stripes,
    Overalls,
    Buttons,
    Sleeve,
    Hand,
    Leg,
    Trousers,
    Shorts,
    Skirt,
    Cap,
    Beanie,
    StrawHat,
    TopHat,
    ChefHat,
    Beret,
    Bow,
    Headphones,
    Crown,
    RoundGlasses,
    Shades,
    Backpack,
    ShoulderBag,
    Scarf,
    Cape,
    Balloon,
    Flower,
    IceCream,
    Cane,
    Sparkle,
    Phone,
    Marker,
    Coin,
    Count
};

// ---- head parts (head radius 1, face toward +z) ------------------------------------------------

void HairCap(Kit& k, int segments = 9, int rings = 5) {
    // A ball behind and above the head's own: it covers the crown, the back and the sides and
    // leaves the face clear below a fringe.
    k.Sphere({0, 0.3f, -0.22f}, 1.1f, kWhite, segments, rings, {1.0f, 0.8f, 1.0f});
}

// Each style except the mohawk starts from HairCap and adds its own shapes in head radii. A part
// that is no hair style gives an empty mesh.
Mesh BuildHair(Part part) {
    Kit k;
    switch (part) {
        case Part::HairShort:
            HairCap(k);
            break;
        case Part::HairLong:
            HairCap(k);
            k.Sphere({0, -0.5f, -0.5f}, 1.0f, kWhite, 7, 4, {1.05f, 1.1f, 0.55f});
            break;
        case Part::HairBun:
            HairCap(k);
            k.Sphere({0, 1.1f, -0.3f}, 0.42f, kWhite, 6, 4);
            break;
        case Part::HairPigtails:
            HairCap(k);
            for (float x : {-1.0f, 1.0f}) {
                k.Sphere({x, -0.2f, -0.3f}, 0.36f, kWhite, 5, 3, {0.85f, 1.35f, 0.85f});
                // The hair tie is a darkened white, so under any tint it comes out as a darker
                // shade of that neighbour's own hair. The factor 0.93 sets it slightly inside the
                // tail, at 0.93 across instead of 1.
                k.Sphere({x * 0.93f, 0.22f, -0.3f}, 0.14f, P::Shade(kWhite, 0.6f), 4, 2);
            }
            break;
        case Part::HairMohawk:
            // No cap under this one: a ball squeezed to a fin 0.2 by 0.52 by 0.95. Centred at 0.88
            // it runs from about 0.36 to 1.40 before the tilt, so its lower part is sunk in the
            // head and leaves no gap.
            k.Add(engine::Shapes::Sphere(1.0f, 8, 5, kWhite),
                  Pose({0, 0.88f, -0.12f}, {-8.0f, 0, 0}, {0.2f, 0.52f, 0.95f}));
            break;
        case Part::HairCurly: {
            // Fewer facets than the cap's default 9 by 5, as the five puffs bring their own and
            // hide much of it.
            HairCap(k, 6, 4);
            // Each entry is a centre in x, y, z and a radius in w.
            const glm::vec4 puffs[] = {{0, 1.0f, 0.15f, 0.44f},
                                       {-0.66f, 0.7f, -0.15f, 0.42f},
                                       {0.66f, 0.7f, -0.15f, 0.42f},
                                       {-0.45f, 0.5f, -0.75f, 0.44f},
                                       {0.45f, 0.5f, -0.75f, 0.44f}};
            for (const glm::vec4& p : puffs) k.Sphere(glm::vec3(p), p.w, kWhite, 5, 3);
            break;
        }
        case Part::HairPonytail:
            HairCap(k);
            // Goes through Add with a Pose because the tail is tilted as well as stretched.
            k.Add(engine::Shapes::Sphere(1.0f, 7, 4, kWhite),
                  Pose({0, 0.05f, -1.25f}, {-20.0f, 0, 0}, {0.32f, 0.75f, 0.32f}));
            k.Sphere({0, 0.62f, -1.08f}, 0.14f, P::Shade(kWhite, 0.6f), 4, 2);
            break;
        default:
            break;
    }
    // The mesh is a member of a local, which a plain return would copy; the move hands its buffers
    // over instead. The other builders return the same way.
    return std::move(k.mesh);
}

// Eyes, cheeks and mouth sit almost on the unit ball: an eye's centre is about 0.98 from the
// middle, so half of it shows. They are a mesh apart from the head because the head is tinted with
// the skin colour, which would stain them.
Mesh BuildFace() {
    Kit k;
    for (float x : {-0.34f, 0.34f}) {
        k.Sphere({x, 0.02f, 0.92f}, 0.13f, P::kInk, 5, 3, {0.9f, 1.25f, 0.5f});
        // The cheek reuses the eye's x, spread by 1.7 to 0.578, and steps back to z 0.76 to stay
        // on the curve of the head.
        k.Sphere({x * 1.7f, -0.22f, 0.76f}, 0.14f, P::Rgb(255, 150, 160), 5, 2, {1.3f, 0.6f, 0.4f});
    }
    k.Box({0, -0.34f, 0.925f}, {0.18f, 0.05f, 0.05f}, P::kInk);
    return std::move(k.mesh);
}

// Hats are modelled round the head's own centre, not from their brim, so each can be placed at the
// head's origin with no offset. Trim made from a shaded white follows the hat's tint.
Mesh BuildHat(Part part) {
    Kit k;
    switch (part) {
        case Part::Cap: {
            // Profile points are radius then height, here from a rim of 1.05 at 0.3 up to a closed
            // tip at 1.14.
            const glm::vec2 dome[] = {{1.05f, 0.3f}, {0.98f, 0.72f}, {0.62f, 1.04f}, {0, 1.14f}};
            k.Add(shapes::Lathe(dome, 8, kWhite, false));
            k.Box({0, 0.32f, 1.2f}, {1.3f, 0.08f, 0.8f}, P::Shade(kWhite, 0.85f), 0.0f);
            k.Sphere({0, 1.15f, 0}, 0.12f, P::Shade(kWhite, 0.8f), 4, 2);
            break;
        }
        case Part::Beanie: {
            const glm::vec2 dome[] = {{1.03f, 0.42f}, {0.95f, 0.8f}, {0.6f, 1.08f}, {0, 1.16f}};
            // The rolled brim stands outside the dome, 1.08 against 1.03, and spans 0.14 to 0.44,
            // so it overlaps the dome's start at 0.42. Passing the same colour twice makes the
            // striped band plain.
            k.Add(shapes::StripedBand(1.08f, 1.08f, 0.3f, 8, P::Shade(kWhite, 0.8f),
                                      P::Shade(kWhite, 0.8f)),
                  Pose({0, 0.14f, 0}));
            k.Add(shapes::Lathe(dome, 8, kWhite, false));
            k.Sphere({0, 1.25f, 0}, 0.28f, kWhite, 5, 3);
            break;
        }
        case Part::StrawHat: {
            const glm::vec2 crown[] = {{1.0f, 0.45f}, {0.88f, 1.05f}};
            k.Cylinder({0, 0.42f, 0}, 1.85f, 0.07f, kWhite, 10);
            k.Add(shapes::Lathe(crown, 8, kWhite, false));
            // The ribbon's radii keep it about 0.02 outside the crown, which has narrowed to
            // roughly 0.996 and 0.962 at the ribbon's two edges. Flush surfaces would flicker.
            // Both have 8 sides, so keep the counts equal or the crown's corners may poke through.
            k.Add(shapes::StripedBand(1.02f, 0.98f, 0.17f, 8, {1.0f, 0.42f, 0.5f, 1.0f},
                                      {1.0f, 0.42f, 0.5f, 1.0f}),
                  Pose({0, 0.47f, 0}));
        } break;
        case Part::TopHat: {
            const glm::vec2 crown[] = {{0.82f, 0.6f}, {0.82f, 1.75f}};
            k.Cylinder({0, 0.55f, 0}, 1.3f, 0.08f, kWhite, 8);
            k.Add(shapes::Lathe(crown, 8, kWhite, false));
            k.Add(shapes::StripedBand(0.84f, 0.84f, 0.22f, 8, {1.0f, 0.5f, 0.5f, 1.0f},
                                      {1.0f, 0.5f, 0.5f, 1.0f}),
                  Pose({0, 0.64f, 0}));
        } break;
        case Part::ChefHat:
            // The band ends at 0.80 and the squashed puff reaches down to 1.12 - 0.6 = 0.52, so
            // the two overlap with no gap.
            k.Add(shapes::StripedBand(0.98f, 1.02f, 0.42f, 10, kWhite, kWhite),
                  Pose({0, 0.38f, 0}));
            k.Sphere({0, 1.12f, 0}, 1.0f, kWhite, 8, 4, {1.15f, 0.6f, 1.15f});
            break;
        case Part::Beret:
            k.Add(engine::Shapes::Sphere(1.0f, 8, 4, kWhite),
                  Pose({0.12f, 0.8f, -0.05f}, {0, 0, -10.0f}, {1.12f, 0.3f, 1.12f}));
            k.Cone({0.1f, 1.05f, 0}, 0.08f, 0.16f, kWhite, 4);
            break;
        case Part::Bow:
            // Moves to the side of the head so the bow can be laid out symmetrically about its
            // knot. Each Push needs its Pop, or shapes added afterwards would land in this frame.
            k.Push({0.55f, 0.9f, 0.15f}, 20.0f);
            for (float side : {-1.0f, 1.0f})
                k.Add(engine::Shapes::Cone(0.26f, 0.48f, 6, kWhite),
                      Pose({side * 0.24f, 0, 0}, {0, 0, side * 90.0f}));
            k.Sphere({0, 0, 0}, 0.14f, P::Shade(kWhite, 0.85f), 5, 3);
            k.Pop();
            break;
        case Part::Headphones:
            // Three bars approximate the headband's arc: 15 to 65, 65 to 115 and 115 to 165
            // degrees. Each starts at the angle where the last one ended, and the outer ends come
            // down at x of about 1.08, beside the ear cups.
            for (int i = 0; i < 3; ++i) {
                const float a0 = glm::radians(15.0f + 50.0f * float(i));
                const float a1 = glm::radians(65.0f + 50.0f * float(i));
                k.Bar({std::cos(a0) * 1.12f, std::sin(a0) * 1.12f, 0},
                      {std::cos(a1) * 1.12f, std::sin(a1) * 1.12f, 0}, 0.13f, kWhite);
            }
            for (float x : {-1.02f, 1.02f})
                k.Add(engine::Shapes::Cylinder(0.32f, 0.28f, 6, P::Shade(kWhite, 0.7f)),
                      Pose({x, 0.15f, 0}, {0, 0, 90.0f}));
            break;
        case Part::Crown: {
            k.Add(shapes::StripedBand(0.78f, 0.8f, 0.34f, 10, P::kGold, P::Shade(P::kGold, 1.15f)),
                  Pose({0, 0.78f, 0}));
            for (int i = 0; i < 5; ++i) {
                // Spikes stand 72 degrees apart, the first at angle 0, which is straight ahead on
                // +z because sine goes to x and cosine to z.
                const float a = glm::two_pi<float>() * float(i) / 5.0f;
                k.Cone({std::sin(a) * 0.72f, 1.1f, std::cos(a) * 0.72f}, 0.15f, 0.38f, P::kGold, 4);
            }
            const glm::vec4 gems[] = {P::kRed, P::kBlue, P::kGreen};
            for (int i = 0; i < 3; ++i) {
                // Gives -40, 0 and 40 degrees, so the gems share the front of the crown with the
                // middle one dead ahead.
                const float a = glm::radians(-40.0f + 40.0f * float(i));
                k.Sphere({std::sin(a) * 0.8f, 0.95f, std::cos(a) * 0.8f}, 0.1f, gems[i], 4, 2);
            }
            break;
        }
        default:
            break;
    }
    return std::move(k.mesh);
}

// Round frames are white and take the tint. Shades carry ink in the mesh and are drawn with a
// white tint, so the look's glasses colour does not reach them.
Mesh BuildGlasses(Part part) {
    Kit k;
    if (part == Part::RoundGlasses) {
        for (float x : {-0.36f, 0.36f})
            k.Add(engine::Shapes::Cylinder(0.25f, 0.06f, 6, kWhite),
                  Pose({x, 0.04f, 0.97f}, {90.0f, 0, 0}));
        k.Box({0, 0.06f, 1.0f}, {0.3f, 0.05f, 0.05f}, kWhite);
    } else {
        for (float x : {-0.34f, 0.34f}) k.Box({x, -0.07f, 0.96f}, {0.44f, 0.26f, 0.06f}, P::kInk);
        k.Box({0, 0.04f, 0.99f}, {0.3f, 0.05f, 0.05f}, P::kInk);
    }
    return std::move(k.mesh);
}

// ---- torso parts (y from 0 to 1, one unit across) ----------------------------------------------

constexpr glm::vec2 kTorsoProfile[] = {{0.0f, 0.0f},  {0.44f, 0.02f}, {0.5f, 0.3f},
                                       {0.47f, 0.7f}, {0.36f, 0.95f}, {0.0f, 1.02f}};

float TorsoRadius(float y) {
    for (std::size_t i = 0; i + 1 < std::size(kTorsoProfile); ++i) {
        const glm::vec2 a = kTorsoProfile[i], b = kTorsoProfile[i + 1];
        // The floor under the divisor keeps two profile points at equal height from dividing by
        // zero.
        if (y <= b.y) return glm::mix(a.x, b.x, (y - a.y) / std::max(b.y - a.y, 1e-4f));
    }
    return 0.0f;
}

// Wraps cloth round the torso 5 per cent outside it: from 0.36 to 0.5 the radius goes from about
// 0.520 to 0.509. The band is straight between its ends, so if it crosses a bend in the profile
// that margin has to cover the bulge.
void Band(Kit& k, float y0, float y1, const glm::vec4& color) {
    k.Add(shapes::StripedBand(TorsoRadius(y0) * 1.05f, TorsoRadius(y1) * 1.05f, y1 - y0, 8, color,
                              color),
          Pose({0, y0, 0}));
}

// These are built at unit size and placed under the scaled torso shape, so they stretch with the
// body. On a regular one, x, y and z shrink by 0.5, 0.5 and 0.4.
Mesh BuildTorsoPart(Part part) {
    Kit k;
    switch (part) {
        case Part::Torso:
            k.Add(shapes::Lathe(kTorsoProfile, 8, kWhite));
            break;
        case Part::Stripes:
            Band(k, 0.36f, 0.5f, kWhite);
            Band(k, 0.62f, 0.76f, kWhite);
            break;
        case Part::Overalls:
            Band(k, 0.03f, 0.32f, kWhite);
            k.Box({0, 0.3f, 0.49f}, {0.52f, 0.38f, 0.06f}, kWhite);
            // Each side gets a front strap, a back strap and a piece over the shoulder that joins
            // them.
            for (float x : {-0.17f, 0.17f}) {
                k.Box({x, 0.62f, 0.45f}, {0.08f, 0.3f, 0.05f}, kWhite, 0.0f);
                k.Box({x, 0.6f, -0.45f}, {0.08f, 0.34f, 0.05f}, kWhite, 0.0f);
                k.Box({x, 0.9f, 0}, {0.08f, 0.05f, 0.8f}, kWhite, 0.0f);
            }
            break;
        case Part::Buttons:
            // Asks the profile for the radius at each height, so the buttons stay on the chest if
            // the torso is reshaped: at 0.42 the radius is 0.491 and the button sits at 0.501.
            for (float y : {0.42f, 0.68f})
                k.Sphere({0, y, TorsoRadius(y) + 0.01f}, 0.055f, P::kGold, 4, 2);
            break;
        case Part::Backpack:
            k.Box({0, 0.3f, -0.6f}, {0.74f, 0.62f, 0.34f}, kWhite);
            k.Box({0, 0.78f, -0.6f}, {0.76f, 0.2f, 0.36f}, P::Shade(kWhite, 0.8f));
            // The pack hangs on the back at -z; these are its straps on the chest, which make it
            // readable from the front.
            for (float x : {-0.22f, 0.22f})
                k.Box({x, 0.32f, 0.485f}, {0.09f, 0.55f, 0.04f}, P::Shade(kWhite, 0.8f));
            break;
        case Part::ShoulderBag:
            // Two bars meet at (0.05, 0.6, 0.52), in front of the chest, so the strap bends round
            // the body where one straight bar would cut through it.
            k.Bar({-0.3f, 0.97f, 0.05f}, {0.05f, 0.6f, 0.52f}, 0.07f, P::Shade(kWhite, 0.8f));
            k.Bar({0.05f, 0.6f, 0.52f}, {0.48f, 0.2f, 0.3f}, 0.07f, P::Shade(kWhite, 0.8f));
            k.Box({0.55f, -0.08f, 0.12f}, {0.3f, 0.3f, 0.16f}, kWhite, 70.0f);
            break;
        case Part::Scarf:
            k.Add(engine::Shapes::Torus(0.4f, 0.12f, 8, 3, kWhite), Pose({0, 0.96f, 0}));
            k.Add(engine::Shapes::Box({0.15f, 0.42f, 0.06f}, P::Shade(kWhite, 0.9f)),
                  Pose({0.17f, 0.72f, 0.47f}, {-8.0f, 0, 0}));
            break;
        case Part::Cape: {
            const glm::vec3 a(-0.4f, 0.92f, -0.42f), b(0.4f, 0.92f, -0.42f);
            const glm::vec3 c(0.66f, -0.55f, -0.7f), d(-0.66f, -0.55f, -0.7f);
            // The cape has no thickness, so each side is its own quad over the same corners: the
            // outside facing back, then a darker lining facing the body.
            shapes::AddFlatQuad(k.mesh, a, b, c, d, kWhite, {0, 0.2f, -1});
            shapes::AddFlatQuad(k.mesh, a, b, c, d, P::Shade(kWhite, 0.7f), {0, -0.2f, 1});
            k.Box({0, 0.88f, -0.1f}, {0.86f, 0.1f, 0.7f}, kWhite);
            break;
        }
        default:
            break;
    }
    return std::move(k.mesh);
}

// ---- limbs and lower body ----------------------------------------------------------------------

Mesh BuildLimb(Part part) {
    // Sleeves and legs hang from their joint at y 0. Trousers, shorts and skirt have their origin
    // at hip height and are scaled in y by the leg length, so a skirt ending at -0.62 covers 62
    // per cent of the leg and shorts ending at -0.48 about half.
    Kit k;
    switch (part) {
        case Part::Sleeve: {
            // A radius of 0.5 becomes the arm radius once scaled by twice that. The profile starts
            // 0.14 above the joint to round off the shoulder.
            const glm::vec2 profile[] = {
                {0.0f, 0.14f}, {0.5f, 0.0f}, {0.45f, -0.95f}, {0.0f, -1.0f}};
            k.Add(shapes::Lathe(profile, 6, kWhite));
            break;
        }
        case Part::Hand:
            k.Sphere({0, 0, 0}, 1.0f, kWhite, 5, 3);
            break;
        case Part::Leg: {
            const glm::vec2 profile[] = {
                {0.0f, 0.12f}, {0.5f, 0.0f}, {0.46f, -0.9f}, {0.0f, -0.97f}};
            k.Add(shapes::Lathe(profile, 6, kWhite));
            // The leg is hung at the leg's length and scaled by it, so y -1 is the ground. The box
            // is pushed forward so the toes point to +z, the way the face looks.
            k.Box({0, -1.0f, 0.2f}, {1.15f, 0.14f, 1.6f}, kShoe);
            break;
        }
        case Part::Trousers: {
            // Wider than the torso where they meet, so the join reads as a clean waistline.
            const glm::vec2 profile[] = {{0.0f, -0.26f}, {0.53f, -0.02f}, {0.3f, 0.2f}};
            k.Add(shapes::Lathe(profile, 8, kWhite, false, false));
            break;
        }
        case Part::Shorts: {
            const glm::vec2 profile[] = {{0.5f, -0.48f}, {0.55f, -0.05f}, {0.3f, 0.2f}};
            k.Add(shapes::Lathe(profile, 8, kWhite, false, false));
            break;
        }
        case Part::Skirt: {
            const glm::vec2 profile[] = {{0.7f, -0.62f}, {0.55f, -0.05f}, {0.3f, 0.2f}};
            k.Add(shapes::Lathe(profile, 10, kWhite, false, false));
            break;
        }
        default:
            break;
    }
    return std::move(k.mesh);
}

// ---- things held, worn extras and markers (world units unless said)
// ------------------------------

Mesh BuildExtra(Part part) {
    // Held items have their origin in the hand. A part with no case here gives an empty mesh,
    // which is also where parts unknown to BuildPart end up.
    Kit k;
    switch (part) {
        case Part::ShadowCarrier:  // one speck inside the hips: it only carries the blob shadow
            shapes::AddFlatTriangle(k.mesh, {-0.02f, 0.24f, 0}, {0.02f, 0.24f, 0}, {0, 0.27f, 0},
                                    kShoe, {0, 0, -1});
            break;
        case Part::Balloon:
            k.Bar({0, 0, 0}, {0, 1.0f, 0.06f}, 0.012f, kWhite);
            // The stretched ball reaches down to 1.22 - 0.23 = 0.99, so the string, ending at 1.0,
            // runs just into it.
            k.Sphere({0, 1.22f, 0.06f}, 0.2f, kWhite, 7, 4, {1.0f, 1.15f, 1.0f});
            k.Cone({0, 0.98f, 0.06f}, 0.04f, 0.06f, kWhite, 4);
            break;
        case Part::Flower:
            k.Bar({0, 0, 0.02f}, {0, 0.32f, 0.08f}, 0.025f, P::kGreen);
            k.Sphere({0, 0.36f, 0.09f}, 0.09f, P::kPink, 5, 3, {1.0f, 1.0f, 0.6f});
            k.Sphere({0, 0.36f, 0.13f}, 0.04f, P::kYellow, 4, 2);
            break;
        case Part::IceCream:
            k.Add(engine::Shapes::Cone(0.06f, 0.2f, 5, P::Rgb(230, 180, 120)),
                  Pose({0, 0.12f, 0.04f}, {180.0f, 0, 0}));
            k.Sphere({0, 0.26f, 0.04f}, 0.08f, P::kPink, 5, 3);
            break;
        case Part::Cane:  // one unit long, scaled to the height of the hand
            k.Bar({0, 0.02f, 0.04f}, {0, -1.0f, 0.04f}, 0.035f, P::kWoodDark);
            k.Bar({0, 0.02f, 0.04f}, {0, 0.02f, 0.14f}, 0.035f, P::kWoodDark);
            break;
        case Part::Sparkle:  // head units
            // The star is 1.35 to the side of its object's origin, so when the object spins in
            // place the star circles the head.
            k.Add(shapes::Star(0.55f, 0.22f, 0.16f, 4, P::kGold), Pose({1.35f, 0, 0}));
            break;
        case Part::Phone:
            k.Box({0, -0.075f, 0}, {0.09f, 0.15f, 0.022f}, P::kInk);
            k.Box({0, -0.063f, 0.012f}, {0.074f, 0.12f, 0.006f}, P::kSkyCyan);
            break;
        case Part::Marker:
            k.Add(engine::Shapes::Cone(0.2f, 0.34f, 8, P::kYellow),
                  Pose({0, 0.17f, 0}, {180.0f, 0, 0}));
            k.Box({0, 0.34f, 0}, {0.12f, 0.26f, 0.12f}, P::kYellow);
            k.Add(engine::Shapes::Torus(0.34f, 0.05f, 16, 3, P::kPink), Pose({0, 0.2f, 0}));
            break;
        case Part::Coin: {
            // Turns the cylinders from lying flat to standing with their faces toward +z and -z.
            const glm::mat4 upright = Pose({0, 0, 0}, {90.0f, 0, 0});
            k.Add(engine::Shapes::Cylinder(0.3f, 0.07f, 14, P::kGold), upright);
            // The inner disc is smaller but thicker than the coin, 0.085 against 0.07, so it
            // stands proud of both faces. Its face is at 0.0425, which is why the stars sit at
            // 0.045. Thicken one and the others must follow.
            k.Add(engine::Shapes::Cylinder(0.22f, 0.085f, 14, P::Shade(P::kGold, 0.85f)), upright);
            for (float z : {-0.045f, 0.045f})
                k.Add(shapes::Star(0.13f, 0.055f, 0.02f, 5, P::Shade(P::kGold, 1.3f)),
                      Pose({0, 0, z}));
            k.Bar({0, -0.3f, 0}, {0, -0.65f, 0}, 0.015f, kWhite);
            break;
        }
        default:
            break;
    }
    return std::move(k.mesh);
}

// Sends a part to the builder that knows its family and builds it afresh on each call. Shared
// keeps the result for reuse; Triangles only counts it and lets it go.
Mesh BuildPart(Part part) {
    switch (part) {
        case Part::Head: {
            Kit k;
            k.Sphere({0, 0, 0}, 1.0f, kWhite, 10, 6);
            return std::move(k.mesh);
        }
        case Part::Face:
            return BuildFace();
        case Part::HairShort:
        case Part::HairLong:
        case Part::HairBun:
        case Part::HairPigtails:
        case Part::HairMohawk:
        case Part::HairCurly:
        case Part::HairPonytail:
            return BuildHair(part);
        case Part::Torso:
        case Part::Stripes:
        case Part::Overalls:
        case Part::Buttons:
        case Part::Backpack:
        case Part::ShoulderBag:
        case Part::Scarf:
        case Part::Cape:
            return BuildTorsoPart(part);
        case Part::Sleeve:
        case Part::Hand:
        case Part::Leg:
        case Part::Trousers:
        case Part::Shorts:
        case Part::Skirt:
            return BuildLimb(part);
        case Part::Cap:
        case Part::Beanie:
        case Part::StrawHat:
        case Part::TopHat:
        case Part::ChefHat:
        case Part::Beret:
        case Part::Bow:
        case Part::Headphones:
        case Part::Crown:
            return BuildHat(part);
        case Part::RoundGlasses:
        case Part::Shades:
            return BuildGlasses(part);
        default:
            return BuildExtra(part);
    }
}

// The crowd's shared meshes. Held weakly: they live while some neighbour shows them, so none
// outlives the renderer that uploaded it.
std::shared_ptr<const Mesh> Shared(Part part) {
    static std::array<std::weak_ptr<const Mesh>, static_cast<std::size_t>(Part::Count)> cache;
    std::weak_ptr<const Mesh>& slot = cache[static_cast<std::size_t>(part)];
    // The lock takes ownership before the mesh is handed out, so it cannot vanish between the
    // check and the return.
    if (auto mesh = slot.lock()) return mesh;
    auto mesh = std::make_shared<const Mesh>(BuildPart(part));
    // Only a weak reference stays here. If the caller drops the mesh, it is freed and the next
    // request builds it again.
    slot = mesh;
    return mesh;
}

// A part with fewer facets, for a neighbour a few dozen pixels tall: a head's ball of sixty
// facets keeps about a quarter of them, and every colour stays where it was.
constexpr int kCoarseCellsAcross = 4;

std::shared_ptr<const Mesh> SharedCoarse(Part part) {
    static std::array<std::weak_ptr<const Mesh>, static_cast<std::size_t>(Part::Count)> cache;
    // A cache of its own, with the same rules as the full meshes. The full mesh is needed only
    // while the copy is made and is not kept alive by it.
    std::weak_ptr<const Mesh>& slot = cache[static_cast<std::size_t>(part)];
    if (auto mesh = slot.lock()) return mesh;
    auto mesh =
        std::make_shared<const Mesh>(engine::ClusteredCopy(*Shared(part), kCoarseCellsAcross));
    slot = mesh;
    return mesh;
}

// Counted once: the look generator asks for them many times while it fits looks to the budget.
int Triangles(Part part) {
    // The first call builds every part at full detail, notes its size and throws the mesh away;
    // later calls only read the table. Coarse and merged meshes are not counted.
    static std::array<int, static_cast<std::size_t>(Part::Count)> counts = [] {
        std::array<int, static_cast<std::size_t>(Part::Count)> all{};
        for (std::size_t i = 0; i < all.size(); ++i)
            all[i] = static_cast<int>(BuildPart(static_cast<Part>(i)).TriangleCount());
        return all;
    }();
    return counts[static_cast<std::size_t>(part)];
}

// ---- which parts a look uses -------------------------------------------------------------------

Part HairPart(HairStyle hair) {
    // Bald also lands on the default, short hair, so callers test for it first.
    switch (hair) {
        case HairStyle::Long:
            return Part::HairLong;
        case HairStyle::Bun:
            return Part::HairBun;
        case HairStyle::Pigtails:
            return Part::HairPigtails;
        case HairStyle::Mohawk:
            return Part::HairMohawk;
        case HairStyle::Curly:
            return Part::HairCurly;
        case HairStyle::Ponytail:
            return Part::HairPonytail;
        default:
            return Part::HairShort;
    }
}

Part HatPart(HatStyle hat) {
    // Listed in the order of HatStyle, whose value is the index; reorder one and the other must
    // follow. The first slot, for no hat, holds Count, which is no mesh and must not reach Shared,
    // so callers test for None first.
    constexpr Part kHats[] = {Part::Count,      Part::Cap,     Part::Beanie, Part::StrawHat,
                              Part::TopHat,     Part::ChefHat, Part::Beret,  Part::Bow,
                              Part::Headphones, Part::Crown};
    return kHats[static_cast<int>(hat)];
}

Part BottomPart(BottomStyle bottom) {
    return bottom == BottomStyle::Skirt
               ? Part::Skirt
               : (bottom == BottomStyle::Shorts ? Part::Shorts : Part::Trousers);
}

Part ItemPart(HandItem item) {
    // Follows the order of HandItem, with the same rule for None as the hats.
    constexpr Part kItems[] = {Part::Count, Part::Balloon, Part::Flower, Part::IceCream,
                               Part::Cane};
    return kItems[static_cast<int>(item)];
}

// Every part a look shows at first, with how many times it appears.
template <class F>
void ForEachShownPart(const CharacterLook& look, F&& visit) {
    // This list has to match what Builder makes: a part added there but not here leaves the
    // triangle count short. Phone, marker and coin are missing because they start hidden.
    visit(Part::ShadowCarrier, 1);
    visit(Part::Head, 1);
    visit(Part::Face, 1);
    if (look.hair != HairStyle::Bald) visit(HairPart(look.hair), 1);
    visit(Part::Torso, 1);
    if (look.pattern == TopPattern::Stripes) visit(Part::Stripes, 1);
    if (look.pattern == TopPattern::Overalls) visit(Part::Overalls, 1);
    if (look.goldTrim) visit(Part::Buttons, 1);
    visit(Part::Sleeve, 2);
    visit(Part::Hand, 2);
    visit(Part::Leg, 2);
    visit(BottomPart(look.bottom), 1);
    if (look.hat != HatStyle::None) visit(HatPart(look.hat), 1);
    if (look.glasses == GlassesStyle::Round) visit(Part::RoundGlasses, 1);
    if (look.glasses == GlassesStyle::Shades) visit(Part::Shades, 1);
    if (look.bag == BagStyle::Backpack) visit(Part::Backpack, 1);
    if (look.bag == BagStyle::ShoulderBag) visit(Part::ShoulderBag, 1);
    if (look.scarf) visit(Part::Scarf, 1);
    if (look.cape) visit(Part::Cape, 1);
    if (look.item != HandItem::None) visit(ItemPart(look.item), 1);
    if (look.sparkle) visit(Part::Sparkle, 1);
}

// ---- building ----------------------------------------------------------------------------------

GameObject& Node(engine::Scene& scene, std::string_view name, Transform& parent,
                 const glm::vec3& position, const glm::vec3& scale = glm::vec3(1.0f)) {
    GameObject& object = scene.CreateObject(std::string(name), &parent);
    object.SetLayer(engine::Layers::People);
    object.GetTransform().SetLocalPosition(position);
    object.GetTransform().SetLocalScale(scale);
    return object;
}

// The colour goes on the renderer and never into the mesh, which is what lets neighbours in
// different clothes share one mesh. The coarse copy is attached alongside for the middle level of
// detail.
GameObject& Piece(engine::Scene& scene, std::string_view name, Transform& parent, Part part,
                  const glm::vec4& tint, const glm::vec3& position,
                  const glm::vec3& scale = glm::vec3(1.0f)) {
    GameObject& object = Node(scene, name, parent, position, scale);
    auto& renderer = object.AddComponent<engine::MeshRenderer>(Shared(part));
    renderer.coarseMesh = SharedCoarse(part);
    renderer.color = tint;
    return object;
}

// The rest pose is read from the object as it stands now, so place and turn the object before
// calling this.
PropMotion& AddMotion(GameObject& object, float spin, float bobHeight, float bobPerSecond) {
    auto& motion = object.AddComponent<PropMotion>();
    motion.spinDegreesPerSecond = spin;
    motion.bobHeight = bobHeight;
    motion.bobPerSecond = bobPerSecond;
    motion.SetRestPose(object.GetTransform().LocalPosition(),
                       object.GetTransform().LocalRotation());
    return motion;
}

// Room to leave above the top of the head, in world units and not head radii. It is a roomy
// allowance rather than a measure: the top hat's mesh rises 0.75 of a head radius above the head,
// about 0.23 at radius 0.31, while 0.8 is returned.
float HatHeight(HatStyle hat) {
    switch (hat) {
        case HatStyle::TopHat:
            return 0.8f;
        case HatStyle::ChefHat:
            return 0.7f;
        case HatStyle::Crown:
            return 0.5f;
        // These add little or nothing above the head and share the smallest allowance.
        case HatStyle::None:
        case HatStyle::Bow:
        case HatStyle::Headphones:
            return 0.2f;
        default:
            return 0.3f;
    }
}

// Levels of detail by the neighbour's share of the screen's height. At the camera's default
// zoom a neighbour stands 3 to 9 per cent of the screen tall. The software renderers of small
// phones pay for every vertex, so only the front rows (over 7 per cent, some seventy pixels)
// keep every facet; the middle draw coarse parts, and from under 4.5 per cent, some forty pixels
// where a swinging arm is a pixel or two, one merged figure per look.
constexpr float kCoarseBelowShare = 0.07f;
// Must stay below kCoarseBelowShare: the two are handed to the level-of-detail group as a
// descending list.
constexpr float kMergedBelowShare = 0.045f;

// Details a figure thirty pixels tall does not show.
bool LeftOutOfMergedFigure(std::string_view name) {
    // These are the object names given in Head and TorsoDetails. Rename one there without changing
    // it here and the detail quietly joins the merged figure.
    return name == "Face" || name == "Glasses" || name == "Buttons" || name == "Sparkle";
}

void AppendCoarseParts(Mesh& merged, const Transform& t, const glm::mat4& toRoot) {
    // Stopping here skips the children as well, so a hidden object such as the phone takes
    // everything below it out of the figure.
    if (!t.GetGameObject().ActiveSelf() || LeftOutOfMergedFigure(t.GetGameObject().Name())) return;
    // Objects with no renderer, such as the arm joints, add nothing themselves but are still
    // walked through. The tint is passed along with the mesh because the merged figure has one
    // renderer for parts of many colours.
    if (const auto* renderer = t.GetGameObject().GetComponent<engine::MeshRenderer>())
        merged.Append(*(renderer->coarseMesh ? renderer->coarseMesh : renderer->mesh),
                      toRoot * t.LocalToWorldMatrix(), renderer->color);
    for (std::size_t i = 0; i < t.ChildCount(); ++i)
        AppendCoarseParts(merged, t.GetChild(i), toRoot);
}

// One mesh per look, shared by every neighbour wearing it; held weakly as the parts are.
std::shared_ptr<const Mesh> MergedFigure(int number, const Transform& root, const Transform& body) {
    static std::array<std::weak_ptr<const Mesh>, kNeighbourCount> cache;
    // Numbers run from 1 to kNeighbourCount, hence the minus one. While the mesh lives, root and
    // body are not looked at: the first neighbour with this look decides the figure for all.
    std::weak_ptr<const Mesh>& slot = cache[static_cast<std::size_t>(number - 1)];
    if (auto mesh = slot.lock()) return mesh;
    Mesh merged;
    // Going from world space back into the root's space cancels where this neighbour stands and
    // faces, so the result fits every other one that shares it.
    AppendCoarseParts(merged, body, root.WorldToLocalMatrix());
    // Merged again over the whole figure: cells of about a third of a metre.
    auto mesh = std::make_shared<const Mesh>(engine::ClusteredCopy(merged, 6));
    slot = mesh;
    return mesh;
}

// Works for one neighbour and is then dropped. The steps fill in the rig as they create objects,
// and Build passes it to the animation at the end. Scene and look are held by reference and must
// outlive the builder.
struct Builder {
    engine::Scene& scene;
    const CharacterLook& look;
    BodyProportions b;
    CharacterRig rig;

    glm::vec4 Skin() const { return SkinTone(look.skin); }

    void Head(Transform& torso) {
        const float r = b.headRadius;
        // The centre is 0.78 radii above the torso, so the ball sinks in and needs no neck. On a
        // regular body it sits at about 0.742 with its lowest point at 0.432, under the torso's
        // 0.5. The scale by r is inherited, so hair, hat and face fit at the origin.
        GameObject& head = Piece(scene, "Head", torso, Part::Head, Skin(),
                                 {0, b.torsoHeight + r * 0.78f, 0}, glm::vec3(r));
        Transform& t = head.GetTransform();
        rig.head = &t;
        Piece(scene, "Face", t, Part::Face, kWhite, glm::vec3(0.0f));
        if (look.hair != HairStyle::Bald)
            Piece(scene, "Hair", t, HairPart(look.hair), HairColor(look.hairColor),
                  glm::vec3(0.0f));
        if (look.hat != HatStyle::None)
            Piece(scene, "Hat", t, HatPart(look.hat), HatTint(look), glm::vec3(0.0f));
        if (look.glasses != GlassesStyle::None)
            Piece(scene, "Glasses", t,
                  look.glasses == GlassesStyle::Round ? Part::RoundGlasses : Part::Shades,
                  look.glasses == GlassesStyle::Round ? ClothColor(look.glassesColor) : kWhite,
                  glm::vec3(0.0f));
        if (look.sparkle) {
            // Everything under the head is in head radii, so the hat's world height is divided by
            // r first. With no hat on a regular body that is 1.3 + 0.2 / 0.31 * 0.5, about 1.62.
            GameObject& sparkle = Piece(scene, "Sparkle", t, Part::Sparkle, kWhite,
                                        {0, 1.3f + HatHeight(look.hat) / r * 0.5f, 0});
            AddMotion(sparkle, 110.0f, 0.12f, 0.7f);
        }
    }

    // Takes the scaled torso shape, not the plain torso joint. Under the joint these unit-sized
    // parts would keep a width and height of about one world unit.
    void TorsoDetails(Transform& shape) {
        if (look.pattern == TopPattern::Stripes)
            Piece(scene, "Stripes", shape, Part::Stripes, ClothColor(look.patternColor),
                  glm::vec3(0.0f));
        if (look.pattern == TopPattern::Overalls)
            Piece(scene, "Overalls", shape, Part::Overalls, ClothColor(look.patternColor),
                  glm::vec3(0.0f));
        if (look.goldTrim) Piece(scene, "Buttons", shape, Part::Buttons, kWhite, glm::vec3(0.0f));
        if (look.bag != BagStyle::None)
            Piece(scene, "Bag", shape,
                  look.bag == BagStyle::Backpack ? Part::Backpack : Part::ShoulderBag,
                  ClothColor(look.bagColor), glm::vec3(0.0f));
        if (look.scarf)
            Piece(scene, "Scarf", shape, Part::Scarf, ClothColor(look.scarfColor), glm::vec3(0.0f));
        if (look.cape)
            Piece(scene, "Cape", shape, Part::Cape, ClothColor(look.capeColor), glm::vec3(0.0f));
    }

    // Arm joint in the torso's space, with side -1 or 1. It is set in by 0.4 of the arm's radius
    // so the sleeve overlaps the body: 0.222 across and 0.42 up on a regular one.
    glm::vec3 Shoulder(float side) const {
        return {side * (b.torsoRadiusX - b.armRadius * 0.4f), b.torsoHeight * 0.84f, 0.0f};
    }

    // Where the two hands meet round the phone, and the arm turns that take them there.
    glm::vec3 TextingPose() {
        constexpr float kHalfGrip = 0.07f;
        const glm::vec3 shoulder = Shoulder(1.0f);
        const float y = b.torsoHeight * 0.55f;
        const float dx = shoulder.x - kHalfGrip, dy = shoulder.y - y;
        // Pythagoras: what is left of the squared arm length for reaching forward after the
        // sideways and downward parts. On a regular body 0.16 - 0.0231 - 0.0210 leaves 0.1159, so
        // z is about 0.34. The right shoulder is enough, as the left mirrors it.
        const float reach = b.armLength * b.armLength - dx * dx - dy * dy;
        // The inner limit keeps the square root from a negative number when an arm is too short;
        // the outer one keeps the hands in front of the belly. It decides the short body, whose
        // reach of 0.278 is raised to 0.28.
        const float z = std::max(std::sqrt(std::max(reach, 0.0f)), b.torsoRadiusZ + 0.06f);
        glm::vec3 grip(0.0f);
        for (float side : {-1.0f, 1.0f}) {
            const glm::vec3 from = Shoulder(side);
            const glm::vec3 to(side * kHalfGrip, y, z);
            const glm::vec3 direction = glm::normalize(to - from);
            // Turns the limb from straight down, the way it is modelled, to point at the grip.
            // Both vectors must have unit length, hence the normalize above.
            const glm::quat turn = glm::rotation(glm::vec3(0, -1, 0), direction);
            (side < 0 ? rig.armLeftTexting : rig.armRightTexting) = turn;
            // Uses the true end of the arm, not the target, which may be a little nearer or
            // farther. The phone then lies where the hands really are.
            grip += from + direction * b.armLength;
        }
        // The middle of both hands; their sideways offsets cancel, so the phone is centred on the
        // body.
        return grip * 0.5f;
    }

    void Arms(Transform& torso) {
        for (float side : {-1.0f, 1.0f}) {
            const bool right = side > 0;
            // The joint carries no scale. The sleeve's uneven scale sits on its own object beside
            // the hand and the item, so it does not squash them.
            GameObject& arm = Node(scene, right ? "ArmR" : "ArmL", torso, Shoulder(side));
            // Eight degrees outward on each side, so the arms hang clear of the body.
            const glm::quat rest = glm::angleAxis(glm::radians(side * 8.0f), glm::vec3(0, 0, 1));
            arm.GetTransform().SetLocalRotation(rest);
            (right ? rig.armRightRest : rig.armLeftRest) = rest;
            (right ? rig.armRight : rig.armLeft) = &arm.GetTransform();
            Piece(scene, right ? "SleeveR" : "SleeveL", arm.GetTransform(), Part::Sleeve,
                  ClothColor(look.topColor), glm::vec3(0.0f),
                  {2.0f * b.armRadius, b.armLength, 2.0f * b.armRadius});
            Piece(scene, right ? "HandR" : "HandL", arm.GetTransform(), Part::Hand, Skin(),
                  {0, -b.armLength, 0}, glm::vec3(b.armRadius * 1.3f));
            if (right && look.item != HandItem::None) {
                // Shoulder height less the arm's length: 0.40 + 0.42 - 0.40 = 0.42 on a regular
                // body. The cane is one unit long, so stretching it by this in y brings its foot
                // down about to the ground while the stick stays as thin.
                const float handHeight = b.legLength + b.torsoHeight * 0.84f - b.armLength;
                const glm::vec3 scale = look.item == HandItem::Cane
                                            ? glm::vec3(1.0f, handHeight, 1.0f)
                                            : glm::vec3(1.0f);
                // Only the balloon is a white mesh; the other items carry their own colours and
                // need the white tint to keep them.
                const glm::vec4 tint =
                    look.item == HandItem::Balloon ? ClothColor(look.itemColor) : kWhite;
                Piece(scene, "HandItem", arm.GetTransform(), ItemPart(look.item), tint,
                      {0, -b.armLength, 0.02f}, scale);
            }
        }
        // The call to TextingPose gives the phone's place and also fills in the rig's two texting
        // arm turns, so it is needed even if the phone is placed some other way.
        GameObject& phone = Piece(scene, kPhoneName, torso, Part::Phone, kWhite, TextingPose());
        phone.GetTransform().SetLocalEulerAngles({-110.0f, 0, 0});
        // Hidden until needed. This has to come before the merged figure is built, which leaves
        // out inactive objects.
        phone.SetActive(false);
        rig.phone = &phone;
    }

    void Legs(Transform& body) {
        const bool trousers = look.bottom == BottomStyle::Trousers;
        // Long trousers are the leg mesh in the trouser colour; with shorts or a skirt the same
        // mesh shows skin.
        const glm::vec4 tint = trousers ? ClothColor(look.bottomColor) : Skin();
        for (float side : {-1.0f, 1.0f}) {
            GameObject& leg = Piece(scene, side > 0 ? "LegR" : "LegL", body, Part::Leg, tint,
                                    {side * b.hipHalfWidth, b.legLength, 0},
                                    {2.0f * b.legRadius, b.legLength, 2.0f * b.legRadius});
            (side > 0 ? rig.legRight : rig.legLeft) = &leg.GetTransform();
        }
        // Belongs to the body beside the legs, so it does not turn with either leg when they
        // swing.
        Piece(scene, "Bottom", body, BottomPart(look.bottom), ClothColor(look.bottomColor),
              {0, b.legLength, 0},
              {2.0f * b.torsoRadiusX * 0.95f, b.legLength, 2.0f * b.torsoRadiusZ * 0.95f});
    }

    void Overhead(Transform& root) {
        // On a regular body with no hat this is 1.42 + 0.2 = 1.62, which puts the marker at 1.97
        // and the coin at 2.37.
        const float top = HeadTopHeight(look.body) + HatHeight(look.hat);
        // The marker and coin hang from the root, not the body, so they can still show when the
        // far level replaces the body.
        GameObject& marker =
            Piece(scene, kSelectedMarkerName, root, Part::Marker, kWhite, {0, top + 0.35f, 0});
        AddMotion(marker, 90.0f, 0.1f, 1.2f);
        marker.SetActive(false);
        GameObject& coin =
            Piece(scene, kCoinBalloonName, root, Part::Coin, kWhite, {0, top + 0.75f, 0});
        // No spin: the game turns the coin's face toward the camera while it shows.
        AddMotion(coin, 0.0f, 0.07f, 0.6f);
        coin.SetActive(false);
    }

    void AddLevelsOfDetail(GameObject& root, GameObject& body) {
        // The merged figure copies what stands under the body at this moment, so all its parts
        // must be in place and still in their rest pose.
        GameObject& far = Node(scene, "FarBody", root.GetTransform(), glm::vec3(0.0f));
        far.AddComponent<engine::MeshRenderer>(
            MergedFigure(look.number, root.GetTransform(), body.GetTransform()));
        auto& lod = root.AddComponent<engine::LodGroup>();
        lod.size = HeadTopHeight(look.body) + HatHeight(look.hat);
        lod.switchShares = {kCoarseBelowShare, kMergedBelowShare};
        // One more level than switch shares. A share of 0.08 shows the body in full, 0.05 the same
        // body with its coarse meshes, which is why it is listed twice, and 0.03 the merged
        // figure.
        lod.levels = {&body.GetTransform(), &body.GetTransform(), &far.GetTransform()};
    }

    // Order matters: the head and arms need the torso, the head's rest turn needs rig.head, the
    // levels of detail need the finished body, and the animation needs the full rig.
    GameObject& Build(Transform* parent) {
        GameObject& root = scene.CreateObject(NeighbourName(look.number), parent);
        root.SetLayer(engine::Layers::People);
        // The blob shadow is on the root, which no level of detail switches off, so it stays the
        // same at every distance.
        auto& shadow = root.AddComponent<engine::MeshRenderer>(Shared(Part::ShadowCarrier));
        shadow.castsBlobShadow = true;
        // The wider half of the torso plus a margin, so 0.43 on a regular body.
        shadow.blobRadius = std::max(b.torsoRadiusX, b.torsoRadiusZ) + 0.18f;
        shadow.blobOpacity = 0.3f;
        auto& animator = root.AddComponent<engine::Animator>();
        animator.SetBool(CharacterAnimation::kWalking, false);
        animator.SetBool(CharacterAnimation::kIdling, true);
        animator.SetBool(CharacterAnimation::kTexting, false);
        animator.SetBool(CharacterAnimation::kWaving, false);

        GameObject& body = Node(scene, "Body", root.GetTransform(), glm::vec3(0.0f));
        rig.body = &body.GetTransform();
        Legs(body.GetTransform());
        // Dropped 0.03 below the hips so the torso overlaps the lower body. HeadTopHeight takes
        // off the same amount.
        GameObject& torso = Node(scene, "Torso", body.GetTransform(), {0, b.legLength - 0.03f, 0});
        // A positive turn about x tips the top toward +z, which is forward.
        const glm::quat lean = glm::angleAxis(glm::radians(b.leanDegrees), glm::vec3(1, 0, 0));
        torso.GetTransform().SetLocalRotation(lean);
        rig.torso = &torso.GetTransform();
        rig.torsoRest = torso.GetTransform().LocalPosition();
        rig.torsoRestRotation = lean;
        // The uneven body scale lives on this child only. On the torso joint it would also distort
        // the head and arms.
        GameObject& shape =
            Piece(scene, "TorsoShape", torso.GetTransform(), Part::Torso, ClothColor(look.topColor),
                  glm::vec3(0.0f), {2.0f * b.torsoRadiusX, b.torsoHeight, 2.0f * b.torsoRadiusZ});
        TorsoDetails(shape.GetTransform());
        Head(torso.GetTransform());
        // An elder's stoop is given back at the neck, so they still look ahead.
        rig.headRestRotation = glm::inverse(lean);
        // Head has to have run already, since it sets rig.head.
        rig.head->SetLocalRotation(rig.headRestRotation);
        Arms(torso.GetTransform());
        Overhead(root.GetTransform());
        AddLevelsOfDetail(root, body);

        auto& animation = root.AddComponent<CharacterAnimation>();
        // Offsets each neighbour's animation by its number, 0.61 for the first and 1.22 for the
        // second, so the crowd does not move in step.
        animation.phase = 0.61f * float(look.number);
        animation.SetRig(rig);
        return root;
    }
};

}  // namespace

// Rows follow the order of BodyShape and columns the order of the fields in BodyProportions, so a
// change to either must be made here too.
BodyProportions ProportionsOf(BodyShape body) {
    //                         leg    legR    hip    torso  rx     rz     arm    armR   head   lean
    static constexpr BodyProportions kTable[] = {
        /* Regular */ {0.40f, 0.085f, 0.11f, 0.50f, 0.25f, 0.20f, 0.40f, 0.07f, 0.31f, 0.0f},
        /* Tall    */ {0.52f, 0.085f, 0.11f, 0.58f, 0.24f, 0.19f, 0.48f, 0.07f, 0.31f, 0.0f},
        /* Short   */ {0.30f, 0.090f, 0.12f, 0.44f, 0.27f, 0.22f, 0.35f, 0.075f, 0.31f, 0.0f},
        /* Round   */ {0.36f, 0.095f, 0.14f, 0.52f, 0.35f, 0.30f, 0.46f, 0.08f, 0.32f, 0.0f},
        /* Slim    */ {0.47f, 0.075f, 0.09f, 0.54f, 0.19f, 0.16f, 0.44f, 0.06f, 0.29f, 0.0f},
        /* Child   */ {0.26f, 0.070f, 0.09f, 0.36f, 0.20f, 0.17f, 0.30f, 0.06f, 0.28f, 0.0f},
        /* Elder   */ {0.36f, 0.085f, 0.11f, 0.48f, 0.27f, 0.22f, 0.40f, 0.07f, 0.30f, 9.0f},
    };
    const int index = static_cast<int>(body);
    // Count is turned away as well as negative and larger values; all get a warning and the
    // regular row.
    if (index < 0 || index >= static_cast<int>(BodyShape::Count)) {
        engine::Log::Warning("neighbour body shape {} is unknown; using the regular one", index);
        return kTable[0];
    }
    return kTable[index];
}

float HeadTopHeight(BodyShape body) {
    const BodyProportions b = ProportionsOf(body);
    // The 1.78 is the head centre's 0.78 radii above the torso plus one radius to the top. A
    // regular body gives 0.37 + 0.5 + 0.55, about 1.42. The lean is not taken into account.
    return b.legLength - 0.03f + b.torsoHeight + b.headRadius * 1.78f;
}

std::string NeighbourName(int number) {
    return fmt::format("{}.Neighbour", number);
}

// Reads back the number that NeighbourName wrote: "12.Neighbour" gives 12. Only the text before
// the first dot counts, so whatever follows it is not checked. No dot, nothing before it, other
// characters there or a number too big for an int all give 0.
int NeighbourNumberFromName(std::string_view name) {
    const std::size_t dot = name.find('.');
    if (dot == std::string_view::npos || dot == 0) return 0;
    int number = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + dot, number);
    // The end check turns away names such as "12a.x", where parsing succeeds but stops short of
    // the dot.
    if (error != std::errc() || end != name.data() + dot) return 0;
    return number;
}

int LookTriangleCount(const CharacterLook& look) {
    int total = 0;
    // Paired parts such as hands and legs are reported once with a count of 2.
    ForEachShownPart(look, [&](Part part, int count) { total += Triangles(part) * count; });
    return total;
}

engine::GameObject& BuildNeighbour(engine::Scene& scene, int number, engine::Transform* parent) {
    const CharacterLook& look = LookOf(number);  // logs and clamps a number out of range
    // From here the look's own number is used for the name, the merged figure and the phase, so a
    // clamped request stays consistent throughout.
    Builder builder{scene, look, ProportionsOf(look.body), {}};
    return builder.Build(parent);
}

}  // namespace game
