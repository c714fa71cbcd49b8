// The footprint of a prop on the walkable surface. While it is enabled, active and carving, its
// box or cylinder (widened by the agents' radius) is cut out of the surface now shown, so that
// neighbours walk round the prop; the cut is taken back when it stops carving, is disabled or
// destroyed. A carving obstacle that moves or turns is cut again where it is now.
#pragma once

#include "engine/core/Component.h"
#include "engine/nav/NavTypes.h"

#include <glm/glm.hpp>

#include <cstdint>

namespace engine {

class NavigationService;
class NavigationSurface;

class NavMeshObstacle : public Cloneable<NavMeshObstacle> {
public:
    NavObstacleShape shape = NavObstacleShape::Box;
    glm::vec3 center{0.0f};  // of the shape, in the object's own space
    glm::vec3 size{1.0f};    // Box: full size in the object's own space, scaled with it
    float radius = 0.5f;     // Cylinder, scaled with the object's larger horizontal scale
    float height = 2.0f;     // Cylinder, scaled with the object's vertical scale

    NavMeshObstacle() = default;
    // Copies the shape and the carving switch, not the cut itself.
    NavMeshObstacle(const NavMeshObstacle& other);
    ~NavMeshObstacle() override;

    bool Carving() const { return _carving; }
    void SetCarving(bool carving);
    // Its cut is asked for on a surface (it may still be on its way into the tiles).
    bool IsCarved() const { return _ref != 0; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavigationService;

    // The shape in the world, as handed to the surface.
    struct Footprint {
        NavObstacleShape shape = NavObstacleShape::Box;
        glm::vec3 center{0.0f};
        glm::vec3 halfExtents{0.0f};  // Box; Cylinder: x is the radius, y half the height
        float yawRadians = 0.0f;
        bool SameAs(const Footprint& other) const;
    };
    bool WorldFootprint(Footprint& out) const;

    bool _carving = false;
    NavigationService* _service = nullptr;  // where it is registered while enabled
    NavigationSurface* _surface = nullptr;  // whose tiles hold the cut
    std::uint32_t _ref = 0;
    Footprint _carved;      // where the cut was made
    bool _refused = false;  // the surface had no room for it (logged once)
};

}  // namespace engine
