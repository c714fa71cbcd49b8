// One upgrade prop of a location: where the camera looks when the prop is revealed.
#pragma once

#include "engine/core/Component.h"

#include "game/scene/Footprint.h"

#include <glm/glm.hpp>

#include <vector>

namespace game {

class StageProp : public engine::Cloneable<StageProp> {
public:
    glm::vec3 propPosition{0.0f, 0.0f, 0.0f};     // world point the reveal flies to
    glm::vec3 cameraOffset{0.0f, 15.0f, -20.0f};  // from propPosition, in the camera's yaw frame
    float cameraFOV = 40.0f;                      // field of view during the reveal
    std::vector<Footprint> footprints;            // world ground the prop stands on while shown
};

}  // namespace game
