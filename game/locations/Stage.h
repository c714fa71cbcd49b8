// One location: a small town centred on the origin, with its levels and their props.
#pragma once

#include "engine/core/Component.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine {
class GameObject;
}

namespace game {

class StageProp;

class Stage : public engine::Component {
public:
    int maxLevel = 10;            // highest level of the location
    int maxCorrect = 3;           // targets in a stage play here
    float radius = 20.0f;         // half the side of the square neighbours are placed in
    float limitDistance = 28.0f;  // farthest the camera's ground focus may drag from the centre
    engine::GameObject* basicGround = nullptr;  // bare ground shown only at level 0
    std::vector<StageProp*> levelProp;          // prop k is shown while the level is above k

    // Appends the props of the children named 等级(1), 等级(2) … and then 等级 (1), 等级 (2) …,
    // each run until a number is missing, as the town builder names them.
    void CollectLevelProps();
    // Whether a ground point is at least `clearance` away from every prop shown now, so that a
    // neighbour put down there keeps its ground once the props are cut out of the surface.
    bool IsClearOfShownProps(const glm::vec3& point, float clearance) const;
};

}  // namespace game
