// Shapes and little assemblies the towns are built from: a Kit gathers many parts into one mesh
// (one draw call per prop) and notes the footprints the crowd must walk around and the soft
// shadows the parts lay on the ground.
// Every assembly stands on the ground at the Kit's current origin with its front toward −z,
// the side the game's camera looks from.
#pragma once

#include "game/scene/Footprint.h"

#include "engine/render/Mesh.h"
#include "engine/time/Random.h"

#include <glm/glm.hpp>

#include <initializer_list>
#include <span>
#include <vector>

namespace game::shapes {

// ---- meshes ------------------------------------------------------------------------------------
// A solid of revolution about y from a profile of (radius, height) points, bottom to top.
// A point of radius 0 closes the end to a tip; an end of radius > 0 gets a flat cap. Repeating
// a point makes a hard edge there. Caps hidden inside something else can be left off.
engine::Mesh Lathe(std::span<const glm::vec2> profile, int segments, const glm::vec4& color,
                   bool capBottom = true, bool capTop = true);
// Capped, standing on y = 0. A top radius of 0 makes a cone.
engine::Mesh Frustum(float bottomRadius, float topRadius, float height, int segments,
                     const glm::vec4& color);
// A pitched roof standing on y = 0: ridge along x at the given height over a width × depth base.
engine::Mesh GableRoof(float width, float depth, float height, const glm::vec4& color);
// A cone standing on y = 0 whose sides alternate between two colours (tents, parasols).
engine::Mesh StripedCone(float radius, float height, int segments, const glm::vec4& a,
                         const glm::vec4& b);
// An open-ended frustum standing on y = 0 with sides alternating between two colours.
engine::Mesh StripedBand(float bottomRadius, float topRadius, float height, int segments,
                         const glm::vec4& a, const glm::vec4& b);
// A flat star in the x-y plane, centred, `thickness` deep along z.
engine::Mesh Star(float outerRadius, float innerRadius, float thickness, int points,
                  const glm::vec4& color);
// A copy with the faceted low-poly look (a face normal per triangle).
engine::Mesh Faceted(engine::Mesh mesh);
// A quad / triangle with its own face normal, wound so that it faces along `outward`.
void AddFlatQuad(engine::Mesh& mesh, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                 const glm::vec3& d, const glm::vec4& color, const glm::vec3& outward);
void AddFlatTriangle(engine::Mesh& mesh, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                     const glm::vec4& color, const glm::vec3& outward);
// Soft shadows lying flat at height y, one per spot (a box spot gives a rounded rectangle, a
// cylinder spot a disc): `opacity` over the spot, fading to nothing a little beyond its edge.
// The spots' centres are taken relative to `origin`. Vertex alpha carries the darkness.
engine::Mesh GroundShadow(std::span<const Footprint> spots, const glm::vec3& origin, float y,
                          float opacity);

// ---- the kit -----------------------------------------------------------------------------------
// Gathers parts into one mesh. Frames nest: Push moves and turns the origin (yaw in degrees, the
// scene's convention) for what follows until the matching Pop.
class Kit {
public:
    engine::Mesh mesh;
    std::vector<Footprint> footprints;  // in the kit's outermost space
    std::vector<Footprint> shadows;     // spots of shade on the ground, in the same space

    Kit();

    void Push(const glm::vec3& position, float yawDegrees = 0.0f, float scale = 1.0f);
    void Pop();

    // Any mesh, placed by a local pose in the current frame.
    void Add(const engine::Mesh& part, const glm::mat4& local = glm::mat4(1.0f));
    // Primitive parts standing with their bottom centre at `base`.
    void Box(const glm::vec3& base, const glm::vec3& size, const glm::vec4& color,
             float yawDegrees = 0.0f);
    void RoundBox(const glm::vec3& base, const glm::vec3& size, float radius,
                  const glm::vec4& color);
    void Cylinder(const glm::vec3& base, float radius, float height, const glm::vec4& color,
                  int segments = 10);
    void Frustum(const glm::vec3& base, float bottomRadius, float topRadius, float height,
                 const glm::vec4& color, int segments = 10);
    void Cone(const glm::vec3& base, float radius, float height, const glm::vec4& color,
              int segments = 10) {
        Frustum(base, radius, 0.0f, height, color, segments);
    }
    // Centred at `center`; `stretch` scales it per axis. Faceted spheres read as low-poly foliage.
    void Sphere(const glm::vec3& center, float radius, const glm::vec4& color, int segments = 8,
                int rings = 5, const glm::vec3& stretch = glm::vec3(1.0f), bool faceted = false);
    void Blob(const glm::vec3& center, float radius, const glm::vec4& color,
              const glm::vec3& stretch = glm::vec3(1.0f)) {
        Sphere(center, radius, color, 7, 5, stretch, true);
    }
    // A thin bar from one point to another (rails, ropes, poles at an angle).
    void Bar(const glm::vec3& from, const glm::vec3& to, float thickness, const glm::vec4& color);

    // Obstacles, given in the current frame: a box on the ground under `center`, or an upright
    // cylinder.
    void BlockBox(const glm::vec3& center, const glm::vec3& size);
    void BlockCylinder(const glm::vec3& center, float radius, float height);
    // Shade on the ground without an obstacle (a tree's crown, a bush); obstacles cast their own.
    void ShadeDisc(const glm::vec3& center, float radius);

    // A point of the current frame in the kit's outermost space.
    glm::vec3 Point(const glm::vec3& local) const;
    float Yaw() const { return _frames.back().yaw; }
    int TriangleCount() const { return static_cast<int>(mesh.TriangleCount()); }

private:
    struct Frame {
        glm::mat4 matrix{1.0f};
        float yaw = 0.0f;
        float scale = 1.0f;
    };
    std::vector<Frame> _frames;
};

// ---- assemblies (at the kit's origin, front toward −z) ---------------------------------------
struct HouseStyle {
    glm::vec3 size{4.0f, 2.6f, 3.4f};  // walls: width, height, depth
    float roofHeight = 1.6f;
    glm::vec4 wall{1.0f};
    glm::vec4 roof{1.0f, 0.5f, 0.5f, 1.0f};
    glm::vec4 door{0.6f, 0.4f, 0.3f, 1.0f};
    glm::vec4 window{0.6f, 0.85f, 1.0f, 1.0f};
    glm::vec4 trim{1.0f};
    int floors = 1;  // rows of windows
    bool chimney = true;
    bool awning = false;  // a striped shop awning over the door
    glm::vec4 awningColor{1.0f, 0.5f, 0.5f, 1.0f};
    bool block = true;  // add the footprint
};
void House(Kit& kit, const HouseStyle& style);

void RoundTree(Kit& kit, float height, const glm::vec4& leaves, engine::RandomSource& random,
               bool block = true);
void PineTree(Kit& kit, float height, const glm::vec4& leaves, bool snowy, bool block = true);
void Bush(Kit& kit, float radius, const glm::vec4& color);
void Rock(Kit& kit, float radius, const glm::vec4& color, engine::RandomSource& random);
void LampPost(Kit& kit, float height, const glm::vec4& pole, const glm::vec4& lamp,
              bool block = true);
// Posts and two rails along x, centred.
void Fence(Kit& kit, float length, const glm::vec4& color);
void Bench(Kit& kit, const glm::vec4& wood, const glm::vec4& iron, bool block = true);
// A sloping striped awning; its high edge at the origin, reaching `depth` toward −z.
void Awning(Kit& kit, float width, float depth, float drop, const glm::vec4& a, const glm::vec4& b,
            int stripes);
// A market stall: counter, goods, posts and a striped roof.
void Stall(Kit& kit, float width, const glm::vec4& a, const glm::vec4& b,
           std::initializer_list<glm::vec4> goods, bool block = true);
void Crate(Kit& kit, float size, const glm::vec4& color);
void Barrel(Kit& kit, float height, const glm::vec4& color);
// Flowers dotted over a width × depth bed.
void FlowerBed(Kit& kit, float width, float depth, int count, engine::RandomSource& random,
               bool raised = true);
void Fountain(Kit& kit, float radius, const glm::vec4& stone, bool block = true);
void Parasol(Kit& kit, float radius, float height, const glm::vec4& a, const glm::vec4& b);
void CafeTable(Kit& kit, const glm::vec4& parasolA, const glm::vec4& parasolB);
// Little pennants hanging from a sagging string between two points of the current frame.
void Bunting(Kit& kit, const glm::vec3& from, const glm::vec3& to, float sag,
             std::initializer_list<glm::vec4> colors, int flags);
// A little boat along x; sits with its waterline at the origin.
void Boat(Kit& kit, float length, const glm::vec4& hull, const glm::vec4& trim);
void Lantern(Kit& kit, const glm::vec3& center, float radius, const glm::vec4& color);
void Snowman(Kit& kit, float height, const glm::vec4& scarf, bool block = true);

}  // namespace game::shapes
