// The walkers' report: read from the scene, the navigation service and the main camera only.
#include "app/web/WalkersReport.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavigationService.h"
#include "engine/platform/script/Json.h"
#include "engine/platform/script/ScriptRunner.h"
#include "engine/render/Camera.h"
#include "game/core/GameManager.h"
#include "game/neighbours/People.h"
#include "game/ui/UIManager.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <vector>

namespace webapp {
namespace {

// Whether a world point lies within the obstacle's own shape (not widened by any radius).
bool Inside(const engine::NavMeshObstacle& obstacle, const glm::vec3& world) {
    // Moving the point into the obstacle's own space takes care of its rotation and scale, so the
    // tests below can compare against plain sizes along the axes.
    const glm::vec3 local =
        glm::vec3(obstacle.GetTransform().WorldToLocalMatrix() * glm::vec4(world, 1.0f)) -
        obstacle.center;
    // The size is the full width, so half of it is compared on each side of the centre. With a
    // width of 2, x 0.99 is inside and x 1.0, right on the face, is not.
    if (obstacle.shape == engine::NavObstacleShape::Box)
        return std::abs(local.x) < obstacle.size.x * 0.5f &&
               std::abs(local.z) < obstacle.size.z * 0.5f &&
               std::abs(local.y) < obstacle.size.y * 0.5f;
    // Unlike the box, the round shape is measured upwards from its centre point, so that point is
    // its base. The 0.01 of slack still counts someone standing on the base whose height is a hair
    // below it.
    return std::hypot(local.x, local.z) < obstacle.radius && local.y > -0.01f &&
           local.y < obstacle.height;
}

// Gives the spot on the page where a person can be tapped, or an empty value when there is no
// camera or the point is out of view.
engine::JsonValue PagePoint(const game::GameManager& gm, const engine::Letterbox& layout,
                            const glm::vec3& world) {
    if (!gm.mainCam) return {};
    const glm::vec3 screen =
        gm.mainCam->WorldToScreenPoint(world + engine::ScriptRunner::CharacterMiddle);
    // A point behind the camera can still project to x and y within the screen, so depth is
    // checked too. The far edges are excluded: on a screen 1080 wide, 1079.9 passes and 1080 does
    // not.
    if (screen.z <= 0.0f || screen.x < 0.0f || screen.y < 0.0f ||
        screen.x >= static_cast<float>(engine::Screen::Width()) ||
        screen.y >= static_cast<float>(engine::Screen::Height()))
        return {};
    const glm::vec2 page = layout.ScreenToWindow({screen.x, screen.y});
    return engine::JsonValue::array({page.x, page.y});
}

// Lists each carving, active obstacle that holds the point. It may name several, and gives an
// empty array rather than an empty value when there are none.
engine::JsonValue InsideOf(const std::vector<engine::NavMeshObstacle*>& obstacles,
                           const glm::vec3& world) {
    engine::JsonValue names = engine::JsonValue::array();
    for (const engine::NavMeshObstacle* obstacle : obstacles)
        if (obstacle->Carving() && obstacle->IsActiveAndEnabled() && Inside(*obstacle, world))
            names.push_back(obstacle->GetGameObject().Name());
    return names;
}

}  // namespace

std::string WalkersReport(const engine::Letterbox& layout) {
    engine::JsonValue out;
    const engine::NavigationService& nav = engine::NavigationService::Current();
    out["agents"] = nav.AgentCount();
    out["agentsOnSurface"] = nav.AgentsOnSurface();
    std::vector<engine::NavMeshObstacle*> obstacles;
    // Gathered once and used for every person and for the count at the end. With no current scene
    // the list stays empty and the report is still made.
    if (engine::Scene* scene = engine::Scene::Current()) scene->FindObjectsOfType(obstacles);
    // Starts as an array so that the report has a people list, though an empty one, even when
    // there is no game manager.
    engine::JsonValue people = engine::JsonValue::array();
    if (const game::GameManager* gm = game::GameManager::Instance()) {
        for (const game::People* person : gm->people) {
            const glm::vec3 at = person->GetTransform().Position();
            engine::JsonValue entry;
            entry["name"] = person->GetGameObject().Name();
            entry["active"] = person->GetGameObject().ActiveInHierarchy();
            entry["position"] = engine::JsonValue::array({at.x, at.y, at.z});
            entry["page"] = PagePoint(*gm, layout, at);
            // Tests the person's own position, not the raised point that PagePoint aims at.
            entry["inside"] = InsideOf(obstacles, at);
            // A tap on a neighbour with coins waiting collects them rather than opening its card.
            entry["balloon"] = person->peopleCoinBalloon &&
                               person->peopleCoinBalloon->GetGameObject().ActiveInHierarchy();
            people.push_back(entry);
        }
    }
    out["people"] = people;
    // Uses the same condition as InsideOf, so an obstacle named under a person is also in this
    // count.
    int carves = 0;
    for (const engine::NavMeshObstacle* obstacle : obstacles)
        if (obstacle->Carving() && obstacle->IsActiveAndEnabled()) ++carves;
    out["carves"] = carves;
    const game::UIManager* ui = game::UIManager::Instance();
    // Without a UI manager this is false, so the field is present either way.
    out["peopleInfoOpen"] = ui && ui->IsPeopleInfoPopupOpen();
    return engine::JsonText(out);
}

}  // namespace webapp
