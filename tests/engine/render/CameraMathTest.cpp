// Camera projection maths that taps, drags and the renderer share: rays through the screen,
// screen/world round trips, the matrices agreeing with the point conversions, the yaw convention.
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Positions are in world units and angles in degrees, in x, y, z order: a positive x tips the view
// down and y is the yaw.
struct Pose {
    glm::vec3 position;
    glm::vec3 euler;
};

const Pose kPoses[] = {
    {{0, 0, 0}, {0, 0, 0}},
    {{0, 25, -20}, {48, 0, 0}},  // the town camera: high, looking down
    {{3, 2, 1}, {30, 90, 0}},
    {{-4, 7, 9}, {-20, 200, 10}},
};

class CameraMath : public ::testing::Test {
protected:
    // Screen size is shared static state, so it is fixed here before a camera is placed. The
    // centre used below, (270, 480), is half of it.
    CameraMath() { Screen::SetSize(540, 960); }
    ~CameraMath() override { Screen::SetSize(540, 960); }

    // Each call adds one more camera object to the same scene and leaves the earlier ones in
    // place. The scene outlives the returned reference's use in a test.
    Camera& Place(const Pose& pose) {
        GameObject& object = scene.CreateObject("camera");
        object.GetTransform().SetPosition(pose.position);
        object.GetTransform().SetEulerAngles(pose.euler);
        return object.AddComponent<Camera>();
    }

    Scene scene;
};

// Compares by distance, so the tolerance covers all three components together. A NaN in either
// vector also fails.
void ExpectNear(glm::vec3 a, glm::vec3 b, float tolerance, const char* what) {
    EXPECT_NEAR(glm::length(a - b), 0.0f, tolerance)
        << what << ": (" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
        << ", " << b.z << ")";
}

TEST_F(CameraMath, RayThroughTheScreenCentreIsTheForwardVector) {
    for (const Pose& pose : kPoses) {
        Camera& camera = Place(pose);
        const Ray ray = camera.ScreenPointToRay({270.0f, 480.0f});
        const glm::vec3 forward = camera.GetTransform().Forward();
        ExpectNear(ray.direction, forward, 1e-5f, "direction");
        // A screen ray starts on the near plane, not at the camera itself.
        ExpectNear(ray.origin, pose.position + forward * camera.nearClipPlane, 1e-4f, "origin");
    }
}

TEST_F(CameraMath, ScreenToWorldAndBackIsTheSamePoint) {
    RenderTexture square(256, 256);
    // The x and y are pixels from the bottom left, and z is the depth in front of the camera. The
    // last point is off the screen, and only the first fits in the 256 pixel square, so the
    // conversions must not clamp.
    const glm::vec3 points[] = {{10, 20, 5}, {270, 480, 25}, {530, 950, 100}, {-40, 1000, 2}};
    for (const Pose& pose : kPoses) {
        // A null target means the screen's size is used. The cast gives both list entries one
        // type, which the braced list needs.
        for (RenderTexture* target : {static_cast<RenderTexture*>(nullptr), &square}) {
            Camera& camera = Place(pose);
            camera.targetTexture = target;
            for (const glm::vec3& p : points) {
                const glm::vec3 world = camera.ScreenToWorldPoint(p);
                // The allowed error grows with depth: 0.004 at depth 2, 0.05 at 25 and 0.2 at 100.
                ExpectNear(camera.WorldToScreenPoint(world), p, 2e-3f * glm::max(1.0f, p.z),
                           "round trip");
            }
        }
    }
}

// What the renderer draws (through the matrices) lands where taps look (the point conversions).
TEST_F(CameraMath, MatricesAgreeWithWorldToScreenPoint) {
    const glm::vec3 worldPoints[] = {{0, 0, 10}, {3, -2, 15}, {-5, 4, 30}, {1, 1, 2}};
    for (const Pose& pose : kPoses) {
        Camera& camera = Place(pose);
        const glm::mat4 clip = camera.ProjectionMatrix() * camera.ViewMatrix();
        for (const glm::vec3& offset : worldPoints) {
            // The offsets are in the camera's own axes, so their positive z keeps each point in
            // front of it in every pose.
            const glm::vec3 world = pose.position + camera.GetTransform().Rotation() * offset;
            const glm::vec4 c = clip * glm::vec4(world, 1.0f);
            ASSERT_GT(c.w, 0.0f);
            // Dividing by w gives -1 to 1 across the picture, which is then scaled to pixels:
            // (0.5, -0.5) becomes (405, 240).
            const glm::vec2 fromMatrices = (glm::vec2(c) / c.w + 1.0f) * 0.5f * glm::vec2(540, 960);
            const glm::vec3 screen = camera.WorldToScreenPoint(world);
            EXPECT_NEAR(fromMatrices.x, screen.x, 1e-2f);
            EXPECT_NEAR(fromMatrices.y, screen.y, 1e-2f);
            EXPECT_NEAR(c.w, screen.z, 1e-3f) << "clip w is the distance along the view axis";
        }
    }
}

TEST_F(CameraMath, YawNinetyFacesPlusXAndPlusXIsOnTheRightAtYawZero) {
    Camera& turned = Place({{0, 0, 0}, {0, 90, 0}});
    ExpectNear(turned.GetTransform().Forward(), {1, 0, 0}, 1e-5f, "yaw 90 forward");
    // A point straight ahead lands on the centre, with its distance of 10 as z.
    ExpectNear(turned.WorldToScreenPoint({10, 0, 0}), {270, 480, 10}, 1e-3f, "ahead");

    Camera& straight = Place({{0, 0, 0}, {0, 0, 0}});
    // With +Z ahead, +X must go right and +Y up, so screen y grows upwards.
    EXPECT_GT(straight.WorldToScreenPoint({1, 0, 10}).x, 270.0f);
    EXPECT_GT(straight.WorldToScreenPoint({0, 1, 10}).y, 480.0f);
}

TEST_F(CameraMath, DefaultMaskLeavesOutHideOnly) {
    const Camera& camera = Place(kPoses[0]);
    EXPECT_FALSE(camera.Draws(Layers::Hide));
    for (int layer : {Layers::Default, Layers::People, Layers::NewPeople, Layers::UI})
        EXPECT_TRUE(camera.Draws(layer)) << layer;
}

}  // namespace
}  // namespace engine
