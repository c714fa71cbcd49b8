// The six towns, made in code: each a small island of about 40 units on a side, centred on its
// root, ground top at y = 0, with ten props that appear one per level and make the town richer.
#pragma once

#include "game/scene/Footprint.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace game {

inline constexpr int kTownCount = 6;
inline constexpr int kPropsPerTown = 10;
// Half the side of the square the crowd wanders in, and of the island itself.
inline constexpr float kTownWalkHalfSize = 18.0f;
inline constexpr float kTownHalfSize = 20.0f;

// A rectangle of walkable ground (world x and z), at height y.
struct WalkableArea {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    float y = 0.0f;
};

// The walkable ground as world triangles, counter-clockwise seen from above, for the navigation.
struct GroundTriangles {
    std::vector<glm::vec3> positions;
    std::vector<std::uint32_t> indices;
};

struct PropContent {
    engine::GameObject* object = nullptr;  // "等级(k)", a child of the town's root
    // World point the camera flies to when the prop appears, and how it looks at it.
    glm::vec3 propPosition{0.0f};
    glm::vec3 cameraOffset{0.0f, 15.0f, -20.0f};
    float cameraFOV = 40.0f;
    // World footprints of what the crowd must walk around (may be empty for flat props).
    std::vector<Footprint> footprints;
    // Index of the earlier prop this one is an upgrade of, at the same place (hide that one when
    // this one appears), or -1.
    int replaces = -1;
    int triangles = 0;  // every mesh of the prop, moving parts included
};

struct TownContent {
    engine::GameObject* root = nullptr;  // "Stage1" … "Stage6"
    // The island and its paths: always shown.
    engine::GameObject* base = nullptr;
    // The bare look of a town no one has built up yet (pebbles, weeds, bare patches); shown at
    // level 0. The base underneath is complete, so hiding it later leaves a tidy town.
    engine::GameObject* basicGround = nullptr;
    std::vector<PropContent> props;  // kPropsPerTown, in level order
    std::vector<WalkableArea> walkable;
    GroundTriangles ground;
    float radius = 20.0f;         // how far the town reaches from its centre
    float limitDistance = 28.0f;  // how far the camera's focus may wander from the centre
};

// "等级(1)" … "等级(10)" for index 0 … 9.
std::string PropName(int index);
// "Stage1" … "Stage6".
std::string TownRootName(int townIndex);
// "Village Green", "Harbour", "Market Street", "Snowy Hill", "Pond Park", "Night Fair".
std::string_view TownTitle(int townIndex);

// Name of the child that lays an object's soft shade on the ground.
inline constexpr std::string_view kGroundShadowName = "GroundShadow";

// Gives owner one child that draws the shadow spots (in the space of owner's parent; origin is
// owner's point on the ground there), so the shade shows, hides and grows with it. Made once with
// the town; made again, it replaces the earlier shade rather than adding a second. Null when there
// are no spots.
engine::GameObject* AddGroundShadow(engine::Scene& scene, engine::GameObject& owner,
                                    std::span<const Footprint> spots, const glm::vec3& origin);

// Builds town townIndex (0 … 5) under parent; every prop is left active, and every object is on
// the Default layer. An index out of range is logged and town 0 is built.
TownContent BuildTown(engine::Scene& scene, int townIndex, engine::Transform* parent = nullptr);

}  // namespace game
