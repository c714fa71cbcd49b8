// Turns a town recipe into scene objects: the root, the ground, the bare level-0 look and the
// ten props (one mesh each, plus their moving parts, plus their shade on the ground), with world
// footprints and camera shots.
#include "game/scene/TownBuilder.h"

#include "game/scene/PropMotion.h"
#include "game/scene/TownRecipes.h"

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>

namespace game {
namespace {

using engine::GameObject;
using engine::Mesh;
using engine::Transform;

// Four cells a side give 5 × 5 = 25 points and 4 × 4 × 2 = 32 triangles for each walkable
// rectangle.
constexpr int kGroundGrid = 4;  // cells per side of each walkable rectangle
// Shade lies over the paths (whose pieces stack a few hundredths above the ground) and is as
// dark at its middle as a neighbour's.
constexpr float kShadowHeight = 0.08f;
// Used as the opacity over each spot; the shadow mesh fades it out past the spot's edge.
constexpr float kShadowOpacity = 0.28f;

// A null or empty mesh still yields an object, but one without a MeshRenderer, so callers must
// test for the renderer before using it.
GameObject& MeshObject(engine::Scene& scene, std::string name, Transform& parent,
                       std::shared_ptr<const Mesh> mesh) {
    GameObject& object = scene.CreateObject(std::move(name), &parent);
    object.SetLayer(engine::Layers::Default);
    if (mesh && !mesh->Empty()) object.AddComponent<engine::MeshRenderer>(std::move(mesh));
    return object;
}

// Takes the mesh over: whatever the caller still needs from it, such as its triangle count, has to
// be read before this call.
std::shared_ptr<const Mesh> Shared(Mesh&& mesh) {
    return std::make_shared<const Mesh>(std::move(mesh));
}

// The prop's mesh around its own anchor, so it can be scaled up from the ground when it appears.
Mesh AroundAnchor(Mesh mesh, const glm::vec3& anchor) {
    for (glm::vec3& p : mesh.positions) p -= anchor;
    mesh.MarkChanged();
    return mesh;
}

// Builds the parts in list order. A part's `parent` is an index into the parts already made, so a
// parent must be listed before its riders; a negative index, or one not yet reached, hangs the
// part on the prop itself.
void AddMovingParts(engine::Scene& scene, const recipes::PropDraft& draft, GameObject& prop,
                    const glm::vec3& anchor, PropContent& content) {
    std::vector<GameObject*> made;
    for (const recipes::MovingDraft& part : draft.moving) {
        const bool riding = part.parent >= 0 && part.parent < static_cast<int>(made.size());
        Transform& parent = riding ? made[part.parent]->GetTransform() : prop.GetTransform();
        GameObject& object = MeshObject(scene, part.name, parent, part.mesh);
        if (auto* renderer = object.GetComponent<engine::MeshRenderer>())
            renderer->color = part.tint;
        // The prop object stands at the anchor, so a part hung on it has the anchor taken off its
        // pivot: anchor (5, 0, 2) and pivot (5, 3, 2) give (0, 3, 0). A riding part's pivot is
        // already relative to its parent and is used as it is.
        object.GetTransform().SetLocalPosition(riding ? part.pivot : part.pivot - anchor);
        object.GetTransform().SetLocalEulerAngles(part.eulerDegrees);
        // Only these three amounts decide whether a part moves; a bob rate or a phase alone adds
        // no motion component.
        if (part.spinDegreesPerSecond != 0.0f || part.bobHeight != 0.0f ||
            part.swayDegrees != 0.0f) {
            auto& motion = object.AddComponent<PropMotion>();
            motion.spinAxis = part.spinAxis;
            motion.spinDegreesPerSecond = part.spinDegreesPerSecond;
            motion.bobHeight = part.bobHeight;
            motion.bobPerSecond = part.bobPerSecond;
            motion.swayDegrees = part.swayDegrees;
            motion.phase = part.phase;
            // The rest pose is read back from the transform, so this has to follow the position
            // and rotation set above.
            motion.SetRestPose(object.GetTransform().LocalPosition(),
                               object.GetTransform().LocalRotation());
        }
        if (part.mesh) content.triangles += static_cast<int>(part.mesh->TriangleCount());
        // Parts without a mesh are stored too, which keeps positions in `made` equal to the
        // indices that `parent` refers to.
        made.push_back(&object);
    }
}

// Takes the root's x scale for every dimension and simply adds its yaw, so it relies on a root
// that is scaled evenly and turned only about y. At scale 2 a radius of 0.5 becomes 1.
Footprint ToWorld(const Transform& root, Footprint footprint) {
    const float scale = root.LossyScale().x;
    footprint.center = root.TransformPoint(footprint.center);
    footprint.yawDegrees += root.EulerAngles().y;
    footprint.size *= scale;
    footprint.radius *= scale;
    return footprint;
}

// The area's 2D y is the scene's z. A turned root can swap the corners, hence the min and max:
// after a half turn (1, 2)–(3, 5) becomes (−3, −5)–(−1, −2). The result stays axis-aligned, so it
// matches the rectangle exactly only for quarter turns.
WalkableArea ToWorld(const Transform& root, const WalkableArea& area) {
    const glm::vec3 a = root.TransformPoint({area.min.x, area.y, area.min.y});
    const glm::vec3 b = root.TransformPoint({area.max.x, area.y, area.max.y});
    return {
        {std::min(a.x, b.x), std::min(a.z, b.z)}, {std::max(a.x, b.x), std::max(a.z, b.z)}, a.y};
}

// Expects the area in the root's local space and transforms each point itself; an area already
// passed through ToWorld would be transformed twice.
void AddGround(const Transform& root, const WalkableArea& area, GroundTriangles& ground) {
    // Earlier areas have already filled the shared list, so this area's indices start from its
    // present size.
    const auto first = static_cast<std::uint32_t>(ground.positions.size());
    constexpr std::uint32_t row = kGroundGrid + 1;
    for (int j = 0; j <= kGroundGrid; ++j)
        for (int i = 0; i <= kGroundGrid; ++i) {
            const float x = glm::mix(area.min.x, area.max.x, float(i) / kGroundGrid);
            const float z = glm::mix(area.min.y, area.max.y, float(j) / kGroundGrid);
            ground.positions.push_back(root.TransformPoint({x, area.y, z}));
        }
    for (std::uint32_t j = 0; j < kGroundGrid; ++j)
        for (std::uint32_t i = 0; i < kGroundGrid; ++i) {
            // Points run along x first, then z. With `first` 0, cell i = 2, j = 1 has p00 = 7, p10
            // = 8, p01 = 12 and p11 = 13.
            const std::uint32_t p00 = first + j * row + i, p10 = p00 + 1;
            const std::uint32_t p01 = p00 + row, p11 = p01 + 1;
            // Normal up by the right-hand rule.
            ground.indices.insert(ground.indices.end(), {p00, p01, p10, p10, p01, p11});
        }
}

}  // namespace

// Finds an earlier shadow child by name and gives it a new mesh instead of adding a second one.
// `origin` must be the owner's place in the space of the spots, since the mesh is built relative
// to it.
GameObject* AddGroundShadow(engine::Scene& scene, GameObject& owner,
                            std::span<const Footprint> spots, const glm::vec3& origin) {
    Transform* existing = owner.GetTransform().Find(kGroundShadowName);
    // With no spots an existing shadow is returned unchanged, and null means the owner has none.
    if (spots.empty()) return existing ? &existing->GetGameObject() : nullptr;
    auto mesh = Shared(shapes::GroundShadow(spots, origin, kShadowHeight, kShadowOpacity));
    GameObject& shadow =
        existing ? existing->GetGameObject()
                 : MeshObject(scene, std::string(kGroundShadowName), owner.GetTransform(), nullptr);
    auto* renderer = shadow.GetComponent<engine::MeshRenderer>();
    // A freshly made shadow object was given no mesh and so has no renderer yet.
    if (!renderer) renderer = &shadow.AddComponent<engine::MeshRenderer>();
    renderer->mesh = std::move(mesh);
    renderer->groundShadow = true;
    return &shadow;
}

// Names count from 1, so index 0 becomes "等级(1)".
std::string PropName(int index) {
    return fmt::format("等级({})", index + 1);
}

std::string TownRootName(int townIndex) {
    return fmt::format("Stage{}", townIndex + 1);
}

std::string_view TownTitle(int townIndex) {
    static constexpr std::string_view kTitles[kTownCount] = {
        "Village Green", "Harbour", "Market Street", "Snowy Hill", "Pond Park", "Night Fair"};
    if (townIndex < 0 || townIndex >= kTownCount) return "Unknown Town";
    return kTitles[townIndex];
}

TownContent BuildTown(engine::Scene& scene, int townIndex, engine::Transform* parent) {
    if (townIndex < 0 || townIndex >= kTownCount) {
        engine::Log::Warning("town {} does not exist (there are {}); building town 0 instead",
                             townIndex, kTownCount);
        // Done before the index is used, so the fallback town is also named "Stage1".
        townIndex = 0;
    }
    recipes::TownDraft draft;
    recipes::DraftTown(townIndex, draft);

    TownContent town;
    GameObject& root = scene.CreateObject(TownRootName(townIndex), parent);
    root.SetLayer(engine::Layers::Default);
    Transform& rootTransform = root.GetTransform();
    town.root = &root;
    town.base = &MeshObject(scene, "Ground", rootTransform, Shared(std::move(draft.base.mesh)));
    town.basicGround =
        &MeshObject(scene, "basicGround", rootTransform, Shared(std::move(draft.basicGround.mesh)));
    // Both ground objects stay at the root's origin, so their spots need no offset.
    AddGroundShadow(scene, *town.base, draft.base.shadows, glm::vec3(0.0f));
    AddGroundShadow(scene, *town.basicGround, draft.basicGround.shadows, glm::vec3(0.0f));

    for (int i = 0; i < kPropsPerTown; ++i) {
        recipes::PropDraft& d = draft.props[static_cast<std::size_t>(i)];
        // The anchor is the focus dropped to height 0; the mesh, moving parts and shadow are all
        // placed relative to it.
        const glm::vec3 anchor(d.focus.x, 0.0f, d.focus.z);
        PropContent content;
        // Counted before the mesh is moved out of the draft below; the kit's shadows and
        // footprints stay usable afterwards.
        content.triangles = static_cast<int>(d.kit.mesh.TriangleCount());
        GameObject& prop = MeshObject(scene, PropName(i), rootTransform,
                                      Shared(AroundAnchor(std::move(d.kit.mesh), anchor)));
        prop.GetTransform().SetLocalPosition(anchor);
        AddMovingParts(scene, d, prop, anchor, content);
        if (const GameObject* shadow = AddGroundShadow(scene, prop, d.kit.shadows, anchor))
            content.triangles += static_cast<int>(
                shadow->GetComponent<engine::MeshRenderer>()->mesh->TriangleCount());
        content.object = &prop;
        // The full focus, height included, unlike the anchor the object stands on.
        content.propPosition = rootTransform.TransformPoint(d.focus);
        content.cameraOffset = d.cameraOffset;
        content.cameraFOV = d.cameraFOV;
        content.replaces = d.replaces;
        // Footprints were never shifted by the anchor, so the root's transform, not the prop's,
        // takes them to the world.
        for (const Footprint& footprint : d.kit.footprints)
            content.footprints.push_back(ToWorld(rootTransform, footprint));
        town.props.push_back(std::move(content));
    }
    for (const WalkableArea& area : draft.walkable) {
        town.walkable.push_back(ToWorld(rootTransform, area));
        AddGround(rootTransform, area, town.ground);
    }
    return town;
}

}  // namespace game
