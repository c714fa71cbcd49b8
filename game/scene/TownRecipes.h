// Recipes of the six towns as plain mesh drafts in town space, before any scene object exists:
// the ground, the bare level-0 look and the ten props with their moving parts and camera shots.
#pragma once

#include "game/scene/PropShapes.h"
#include "game/scene/TownBuilder.h"

#include "engine/render/Mesh.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace game::recipes {

// A part that keeps moving (a wheel turning, ducks bobbing), built around its own pivot.
struct MovingDraft {
    std::string name;
    std::shared_ptr<const engine::Mesh> mesh;  // shared when many parts look alike
    glm::vec3 pivot{0.0f};  // in town space, or in the parent part's space when it has one
    glm::vec3 eulerDegrees{0.0f};
    int parent = -1;       // index of the moving part it rides on, or -1
    glm::vec4 tint{1.0f};  // on the renderer, so look-alike parts can share one mesh
    glm::vec3 spinAxis{0.0f, 1.0f, 0.0f};
    float spinDegreesPerSecond = 0.0f;
    float bobHeight = 0.0f;
    float bobPerSecond = 0.5f;
    float swayDegrees = 0.0f;
    float phase = 0.0f;
};

struct PropDraft {
    shapes::Kit kit;  // the still part, in town space; footprints in town space
    std::vector<MovingDraft> moving;
    glm::vec3 focus{0.0f};  // the prop object stands on the ground under it
    glm::vec3 cameraOffset{0.0f, 15.0f, -20.0f};
    float cameraFOV = 40.0f;
    int replaces = -1;

    // A moving part made of kit's mesh; returns its index.
    int AddMoving(std::string name, shapes::Kit& part, const glm::vec3& pivot);
};

struct TownDraft {
    shapes::Kit base;
    shapes::Kit basicGround;
    std::array<PropDraft, kPropsPerTown> props;
    std::vector<WalkableArea> walkable;  // in town space

    PropDraft& Prop(int index, const glm::vec3& focus,
                    const glm::vec3& cameraOffset = {0.0f, 15.0f, -20.0f}, float fov = 40.0f);
};

// ---- shared pieces of ground ----------------------------------------------------------------
struct GroundStyle {
    glm::vec4 top;
    glm::vec4 side;
    glm::vec4 underside;
};
// The floating island: a 40 × 40 top at y = 0 over a body of earth and a rocky underside.
void Island(shapes::Kit& kit, const GroundStyle& style, float halfSize = kTownHalfSize);
// A flat strip of path lying on the ground, from `from` to `to` (x, z), `width` wide. Pieces that
// overlap go on different layers (0 on the ground, each next one a little higher) so their tops
// never share a depth: far off, shared tops flicker in dashes along the edges.
void PathStrip(shapes::Kit& kit, glm::vec2 from, glm::vec2 to, float width, const glm::vec4& color,
               int layer = 0);
void PathDisc(shapes::Kit& kit, glm::vec2 center, float radius, const glm::vec4& color,
              int layer = 0);
// A flat ring lying on the ground.
void PathRing(shapes::Kit& kit, glm::vec2 center, float inner, float outer, const glm::vec4& color,
              int segments = 24, int layer = 0);
// Scattered pebbles, tufts and bare patches: the look of a town before any building.
void BareGround(shapes::Kit& kit, std::uint64_t seed, const glm::vec4& pebble,
                const glm::vec4& tuft, const glm::vec4& patch, int count);
// The walkable square of half-side kTownWalkHalfSize.
std::vector<WalkableArea> WalkSquare();

void VillageGreen(TownDraft& town);
void Harbour(TownDraft& town);
void MarketStreet(TownDraft& town);
void SnowyHill(TownDraft& town);
void PondPark(TownDraft& town);
void NightFair(TownDraft& town);

// Fills the draft of town townIndex (0 … 5, already checked).
void DraftTown(int townIndex, TownDraft& town);

}  // namespace game::recipes
