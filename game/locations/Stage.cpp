// Finding a location's props by the names the town builder gives them, and the ground they leave.
#include "game/locations/Stage.h"

#include "engine/core/GameObject.h"
#include "game/locations/StageProp.h"

#include <fmt/format.h>

namespace game {
namespace {

// Appends props named "<prefix><n>)" for n = 1, 2, … until one is missing.
void CollectRun(const engine::Transform& root, const char* prefix, std::vector<StageProp*>& out) {
    for (int n = 1;; ++n) {
        const std::string name = fmt::format("{}{})", prefix, n);
        const engine::Transform* child = root.Find(name);
        if (!child) return;
        StageProp* prop = child->GetGameObject().GetComponent<StageProp>();
        if (!prop) return;
        out.push_back(prop);
    }
}

}  // namespace

void Stage::CollectLevelProps() {
    CollectRun(GetTransform(), "等级(", levelProp);
    CollectRun(GetTransform(), "等级 (", levelProp);
}

bool Stage::IsClearOfShownProps(const glm::vec3& point, float clearance) const {
    for (const StageProp* prop : levelProp) {
        if (!prop->GetGameObject().ActiveInHierarchy()) continue;
        for (const Footprint& footprint : prop->footprints)
            if (footprint.Covers(point, clearance)) return false;
    }
    return true;
}

}  // namespace game
