// Render texture images on the interface: they take presses like other graphics, refuse broken
// uv rects, and their copies show the same texture.
#include "engine/render/RenderTexture.h"
#include "engine/ui/RawImage.h"

#include "UiTestScene.h"

#include <limits>

namespace engine {
namespace {

// Places a RawImage showing a render texture at the centre of the canvas and checks it through
// raycasts, its uv rect setter and instantiation. The texture is a fixture member that the image
// refers to by pointer, so a copy can be checked by comparing addresses. Refused uv rects are
// recognised by the earlier value staying in place and by the warnings collected.
class RawImageTest : public test::UiTestScene {
protected:
    RawImageTest() {
        portrait = &Box("portrait", {0, 0}, {300, 300}, nullptr, false).AddComponent<RawImage>();
        portrait->texture = &texture;
        Go();
    }

    RenderTexture texture{128, 128};
    RawImage* portrait = nullptr;
};

TEST_F(RawImageTest, CatchesPressesUnlessTurnedOff) {
    // Created after the portrait, the card would otherwise lie in front of it; as first sibling it
    // goes behind. The portrait reaches 150 from the centre and the card 300, so (100, 100) hits
    // both and (200, 200) the card alone.
    Box("card", {0, 0}, {600, 600}, nullptr, true).GetTransform().SetAsFirstSibling();
    EXPECT_EQ(UiEventSystem::RaycastFirst(ScreenOf({100, 100})), &portrait->GetGameObject());
    EXPECT_NE(UiEventSystem::RaycastFirst(ScreenOf({200, 200})), &portrait->GetGameObject());
    portrait->raycastTarget = false;
    EXPECT_EQ(UiEventSystem::RaycastFirst(ScreenOf({100, 100}))->Name(), "card");
}

TEST_F(RawImageTest, BrokenUvRectsAreRefusedAndFlippedOnesKept) {
    // Here min.y is greater than max.y, which turns the picture upside down; the setter must not
    // reorder or reject it.
    const UiRect flipped{{0.0f, 1.0f}, {1.0f, 0.0f}};
    portrait->SetUvRect(flipped);
    EXPECT_EQ(portrait->UvRect().min, flipped.min);
    EXPECT_EQ(portrait->UvRect().max, flipped.max);
    test::WarningLog warnings;
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity()};
    // One component that is not finite is enough to refuse the whole rect, with one warning per
    // attempt that names the object.
    for (float value : bad) portrait->SetUvRect({{value, 0.0f}, {1.0f, 1.0f}});
    EXPECT_EQ(portrait->UvRect().min, flipped.min);
    EXPECT_EQ(portrait->UvRect().max, flipped.max);
    ASSERT_EQ(warnings.lines.size(), 2u);
    EXPECT_NE(warnings.lines[0].find("portrait"), std::string::npos) << warnings.lines[0];
}

TEST_F(RawImageTest, CopiesShowTheSameTextureAndPart) {
    portrait->SetUvRect({{0.25f, 0.25f}, {0.75f, 0.75f}});
    portrait->color = {1.0f, 0.5f, 0.5f, 1.0f};
    GameObject& copy = scene.Instantiate(portrait->GetGameObject(), &Root());
    RawImage* copied = copy.GetComponent<RawImage>();
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, portrait);
    // The copy is a separate component, but the texture is shared, not duplicated.
    EXPECT_EQ(copied->texture, &texture);
    EXPECT_EQ(copied->UvRect().min, glm::vec2(0.25f));
    EXPECT_EQ(copied->UvRect().max, glm::vec2(0.75f));
    EXPECT_EQ(copied->color, portrait->color);
}

}  // namespace
}  // namespace engine
