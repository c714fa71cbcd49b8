// The cloud layer: soft low-poly puffs in a wide ring round the town, some high on the horizon
// and some drifting below the island, all in one object the game turns slowly about the world's
// up axis. The camera looks down from 25 units up, so the puffs sit below that height, where
// they show at the edges and the top of the view instead of overhead where it never looks.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace game {

struct CloudLayout {
    int highClouds = 14;
    float highRadiusMin = 45.0f, highRadiusMax = 85.0f;
    float highYMin = 2.0f, highYMax = 12.0f;
    int lowClouds = 10;
    float lowRadiusMin = 28.0f, lowRadiusMax = 60.0f;
    float lowYMin = -15.0f, lowYMax = -5.0f;
    unsigned seed = 777;
};

// "Clouds": one mesh, one draw call, centred on the origin (or on parent), Default layer.
engine::GameObject& BuildClouds(engine::Scene& scene, engine::Transform* parent = nullptr,
                                const CloudLayout& layout = {});

}  // namespace game
