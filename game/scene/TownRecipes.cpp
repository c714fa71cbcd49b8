// Ground pieces every town shares (the floating island, paths, the bare level-0 look) and the
// choice of recipe by town.
#include "game/scene/TownRecipes.h"

#include "game/scene/Palette.h"

#include "engine/render/MeshShapes.h"

#include <glm/gtc/constants.hpp>

#include <cmath>

namespace game::recipes {
namespace {

namespace P = game::palette;
using engine::Pose;

// Builds ground meshes into a kit (island body, path pieces, scattered bare ground) and passes a
// draft to the recipe for its town index. A recipe takes a prop slot through Prop, fills its still
// kit, and hands parts that move to AddMoving, then sets their motion through the returned index.
// Heights are chosen so that stacked pieces overlap or differ slightly instead of sharing a
// surface.
constexpr float kPathThickness = 0.04f;
// Far more than the depth buffer can tell apart across the whole island at the farthest zoom,
// and too little to see as a step.
constexpr float kPathLayerLift = 0.01f;

}  // namespace

int PropDraft::AddMoving(std::string name, shapes::Kit& part, const glm::vec3& pivot) {
    MovingDraft draft;
    draft.name = std::move(name);
    // Takes the mesh out of the caller's kit, so one kit can make one moving part; look-alikes
    // copy the finished draft and share its mesh.
    draft.mesh = std::make_shared<const engine::Mesh>(std::move(part.mesh));
    draft.pivot = pivot;
    moving.push_back(std::move(draft));
    return static_cast<int>(moving.size()) - 1;
}

PropDraft& TownDraft::Prop(int index, const glm::vec3& focus, const glm::vec3& cameraOffset,
                           float fov) {
    // The index is not checked and must be 0 to 9. The call sets only the camera shot; anything
    // already in the slot's kit stays.
    PropDraft& prop = props[static_cast<std::size_t>(index)];
    prop.focus = focus;
    prop.cameraOffset = cameraOffset;
    prop.cameraFOV = fov;
    return prop;
}

void Island(shapes::Kit& kit, const GroundStyle& style, float halfSize) {
    const float side = halfSize * 2.0f;
    kit.RoundBox({0, -0.8f, 0}, {side, 0.8f, side}, 0.3f, style.top);
    // Runs from -1.08 to -0.74, so it overlaps both the top slab and the earth below and leaves no
    // gap.
    kit.Box({0, -1.08f, 0}, {side + 0.06f, 0.34f, side + 0.06f}, P::Shade(style.top, 0.8f));
    kit.Box({0, -3.1f, 0}, {side - 0.4f, 2.1f, side - 0.4f}, style.side);
    kit.Box({0, -2.3f, 0}, {side - 0.25f, 0.3f, side - 0.25f}, P::Shade(style.side, 0.85f));
    // A four-sided frustum is sized to its corners: for halfSize 20, 19.8 times root two gives
    // about 28. Turned 45 degrees, its top edge matches the earth body's side of 39.6 at y = -3.1.
    const float corner = (halfSize - 0.2f) * glm::root_two<float>();
    kit.Add(shapes::Faceted(shapes::Frustum(2.5f, corner, 7.5f, 4, style.underside)),
            Pose({0, -10.6f, 0}, {0, 45.0f, 0}));
    const glm::vec3 hanging[] = {{-9, -11.5f, 6}, {7, -12.0f, -8}, {12, -9.5f, 10}};
    for (const glm::vec3& at : hanging)
        kit.Add(shapes::Faceted(shapes::Frustum(1.6f, 0.0f, 2.4f, 5, style.underside)),
                Pose(at, {180.0f, 20.0f, 0}));
}

void PathStrip(shapes::Kit& kit, glm::vec2 from, glm::vec2 to, float width, const glm::vec4& color,
               int layer) {
    const float lift = float(layer) * kPathLayerLift;
    const glm::vec2 along = to - from;
    const float length = glm::length(along);
    if (length < 1e-4f) return;
    // Yaw is measured from +z, the box's long side: a strip toward +z gets 0 degrees, one toward
    // +x gets 90.
    const float yaw = glm::degrees(std::atan2(along.x, along.y));
    const glm::vec2 mid = (from + to) * 0.5f;
    kit.Box({mid.x, lift, mid.y}, {width, kPathThickness, length}, color, yaw);
}

void PathDisc(shapes::Kit& kit, glm::vec2 center, float radius, const glm::vec4& color, int layer) {
    const float lift = float(layer) * kPathLayerLift;
    kit.Cylinder({center.x, lift, center.y}, radius, kPathThickness, color, 20);
}

void PathRing(shapes::Kit& kit, glm::vec2 center, float inner, float outer, const glm::vec4& color,
              int segments, int layer) {
    const float lift = float(layer) * kPathLayerLift;
    engine::Mesh ring;
    const float y = lift + kPathThickness;
    for (int k = 0; k < segments; ++k) {
        const float a0 = glm::two_pi<float>() * float(k) / float(segments);
        const float a1 = glm::two_pi<float>() * float(k + 1) / float(segments);
        const glm::vec3 d0(std::cos(a0), 0, std::sin(a0)), d1(std::cos(a1), 0, std::sin(a1));
        const glm::vec3 c(center.x, y, center.y);
        shapes::AddFlatQuad(ring, c + d0 * inner, c + d1 * inner, c + d1 * outer, c + d0 * outer,
                            color, {0, 1, 0});
        // The outer wall, from the ring's top down to its layer height; d0 + d1 points outward
        // through the middle of the segment.
        shapes::AddFlatQuad(
            ring, c + d0 * outer, c + d1 * outer, c + d1 * outer - glm::vec3(0, kPathThickness, 0),
            c + d0 * outer - glm::vec3(0, kPathThickness, 0), P::Shade(color, 0.85f), d0 + d1);
    }
    kit.Add(ring);
}

void BareGround(shapes::Kit& kit, std::uint64_t seed, const glm::vec4& pebble,
                const glm::vec4& tuft, const glm::vec4& patch, int count) {
    engine::RandomSource random(seed);
    for (int i = 0; i < count; ++i) {
        const glm::vec3 at(random.Range(-17.0f, 17.0f), 0.0f, random.Range(-17.0f, 17.0f));
        kit.Push(at, random.Range(0.0f, 360.0f));
        // Deals the three kinds out in turn, so a count of 27 gives nine of each.
        switch (i % 3) {
            case 0:
                shapes::Rock(kit, random.Range(0.14f, 0.3f), pebble, random);
                kit.Push({0.35f, 0, 0.2f});
                shapes::Rock(kit, random.Range(0.1f, 0.2f), P::Shade(pebble, 0.9f), random);
                kit.Pop();
                break;
            case 1:
                for (int blade = 0; blade < 3; ++blade)
                    kit.Add(engine::Shapes::Cone(0.09f, 0.4f, 4, tuft),
                            Pose({0.12f * float(blade - 1), 0.18f, 0.05f * float(blade % 2)},
                                 {0, 0, 18.0f * float(blade - 1)}));
                break;
            default:
                // At 0.02 thick, a patch stays below a path's top at 0.04, so paths cover it where
                // they cross.
                kit.Cylinder({0, 0, 0}, random.Range(0.6f, 1.3f), 0.02f, patch, 9);
                break;
        }
        kit.Pop();
    }
}

std::vector<WalkableArea> WalkSquare() {
    return {WalkableArea{
        {-kTownWalkHalfSize, -kTownWalkHalfSize}, {kTownWalkHalfSize, kTownWalkHalfSize}, 0.0f}};
}

void DraftTown(int townIndex, TownDraft& town) {
    switch (townIndex) {
        case 0:
            VillageGreen(town);
            break;
        case 1:
            Harbour(town);
            break;
        case 2:
            MarketStreet(town);
            break;
        case 3:
            SnowyHill(town);
            break;
        case 4:
            PondPark(town);
            break;
        // Takes index 5 and also any value outside 0 to 4.
        default:
            NightFair(town);
            break;
    }
}

}  // namespace game::recipes
