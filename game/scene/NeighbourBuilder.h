// Builds a neighbour from its look: a little jointed figure (legs, torso, arms, head) whose parts
// are children the animation can turn, plus the selection marker and the coin balloon over its
// head. Parts share a small set of meshes, tinted per neighbour, so a whole crowd costs only a
// few dozen draw calls.
#pragma once

#include "game/scene/CharacterLook.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

#include <string>
#include <string_view>

namespace game {

// The upright cylinder a neighbour's body fits in, from the feet up.
inline constexpr float kNeighbourRadius = 0.5f;
inline constexpr float kNeighbourHeight = 1.8f;
// The capsule taps are tested against, round the body's middle: wider than the body, so that a
// neighbour in the middle of the screen at the lobby's starting zoom is as wide as a fingertip
// (about 9 mm) and a finger landing anywhere on it, or just below its feet, still finds it; the
// nearest hit wins where two overlap.
inline constexpr float kNeighbourTapRadius = 1.25f;
inline constexpr float kNeighbourTapHeight = 2.6f;
// Triangles of a neighbour as first shown (marker, coin and phone hidden).
inline constexpr int kNeighbourMinTriangles = 350;
inline constexpr int kNeighbourMaxTriangles = 650;

// Names of the children the game looks for.
inline constexpr std::string_view kSelectedMarkerName = "SelectedCharacter";
inline constexpr std::string_view kCoinBalloonName = "CoinBalloon";
inline constexpr std::string_view kPhoneName = "Phone";

struct BodyProportions {
    float legLength;
    float legRadius;
    float hipHalfWidth;
    float torsoHeight;
    float torsoRadiusX;
    float torsoRadiusZ;
    float armLength;
    float armRadius;
    float headRadius;
    float leanDegrees;  // forward stoop of the upper body
};
BodyProportions ProportionsOf(BodyShape body);
// Height of the top of the head (hair and hat left out) above the feet.
float HeadTopHeight(BodyShape body);

// "12.Neighbour": the number, a full stop, then what it is.
std::string NeighbourName(int number);
// The number at the front of such a name, or 0 when the name does not start with one.
int NeighbourNumberFromName(std::string_view name);

// Triangles of the parts BuildNeighbour shows for this look.
int LookTriangleCount(const CharacterLook& look);

// Neighbour `number` (1 … 80; out of range is logged and clamped) under parent, facing +z,
// feet at the origin, on the People layer, idling. Its root carries an engine::Animator and a
// CharacterAnimation; the selection marker, the coin balloon and the phone start hidden.
engine::GameObject& BuildNeighbour(engine::Scene& scene, int number,
                                   engine::Transform* parent = nullptr);

}  // namespace game
