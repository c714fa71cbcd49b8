// Drawing the house ads: a little harbour town under a sun, its name, a line of invitation and
// a play pill, on the banner, the big native card and the full-screen interstitial.
#include "engine/platform/publisher/HouseAdArt.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/publisher/HouseAds.h"
#include "engine/platform/publisher/StandInDrawing.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprites.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace engine::HouseAdArt {
using standin::Label;
using standin::Rect;
using standin::Shape;

namespace {

// Builds the three house ads out of plain shapes and labels under the canvas it is given. Each
// Build function first makes a face, the rect that takes presses, then lays the town picture,
// texts, play pill and badge on it as its children, so one SetActive on the face shows or hides
// the whole ad. Positions are offsets in points from the parent's centre, with y upwards. A
// finished ad is returned switched off; HouseAds keeps the object and decides when it shows.
constexpr glm::vec4 Ink{0.2f, 0.22f, 0.3f, 1.0f};
constexpr glm::vec4 InkSoft{0.42f, 0.44f, 0.52f, 1.0f};
constexpr glm::vec4 Sky{0.6f, 0.84f, 1.0f, 1.0f};
constexpr glm::vec4 Sea{0.3f, 0.58f, 0.86f, 1.0f};
constexpr glm::vec4 Sun{1.0f, 0.84f, 0.3f, 1.0f};
constexpr glm::vec4 Wall{1.0f, 0.95f, 0.85f, 1.0f};
constexpr glm::vec4 Roof{0.92f, 0.42f, 0.38f, 1.0f};
constexpr glm::vec4 RoofBlue{0.36f, 0.5f, 0.84f, 1.0f};
constexpr glm::vec4 Play{0.32f, 0.72f, 0.42f, 1.0f};
constexpr glm::vec4 Badge{0.98f, 0.76f, 0.2f, 1.0f};
constexpr glm::vec4 White{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 Backdrop{0.07f, 0.09f, 0.16f, 0.97f};
constexpr glm::vec4 Edge{0.2f, 0.22f, 0.3f, 0.35f};

// The face of an ad: the one rect of it that takes presses.
Image& Face(Scene& scene, Transform& canvas, std::string_view name, glm::vec2 size, glm::vec2 at,
            glm::vec4 color, std::string_view sprite) {
    Image& face = Shape(scene, canvas, name, size, at, color, sprite);
    // Presses on the parts above must reach this image, so a new decoration should not set this
    // flag as well.
    face.raycastTarget = true;
    return face;
}

// A card with a thin dark edge, so it stands apart from the cream panels of the game under it.
Image& Card(Scene& scene, Transform& canvas, std::string_view name, glm::vec2 size, glm::vec2 at,
            std::string_view sprite) {
    Image& edge = Face(scene, canvas, name, size, at, Edge, sprite);
    // Taking 2 points off each dimension leaves a 1-point rim: the 320 × 50 banner gets a 318 × 48
    // white card. The rim is the parent and is what callers get back, so their parts hang on it
    // and not on the white card.
    Shape(scene, edge.GetTransform(), "AdCard", size - 2.0f, {0, 0}, White, sprite);
    return edge;
}

// The small "Ad" mark every ad carries, as the stores ask.
void AdBadge(Scene& scene, Transform& parent, glm::vec2 at) {
    Image& badge = Shape(scene, parent, "AdBadge", {22, 13}, at, Badge, Sprites::RoundedSmall);
    Label(scene, badge.GetTransform(), "AdBadgeText", {22, 13}, {0, 0}, 9, Ink, "Ad");
}

// A harbour town in a frame of `size`: sky, sun, sea and three houses on the quay.
void Town(Scene& scene, Transform& frame, glm::vec2 size, float sunSize) {
    Shape(scene, frame, "AdSky", size, {0, 0}, Sky);
    Shape(scene, frame, "AdSun", glm::vec2(sunSize), {size.x * 0.28f, size.y * 0.22f}, Sun,
          Sprites::Circle);
    // Centre at -0.35 and half height 0.15 put the sea on the frame's bottom edge, with its
    // surface at -0.2 of the height.
    Shape(scene, frame, "AdSea", {size.x, size.y * 0.3f}, {0, -size.y * 0.35f}, Sea);
    // The smaller limit wins, so the row fits wide and tall frames: 284 × 140 gives min(36.4,
    // 56.8) = 36.4, and 300 × 330 gives min(85.8, 60) = 60.
    const float house = std::min(size.y * 0.26f, size.x * 0.2f);
    // Half a house above the sea's surface stands the walls on it: in the 40 × 40 icon a house is
    // 8, the surface -8 and the centre -4.
    const float quay = -size.y * 0.2f + house * 0.5f;
    const glm::vec4 roofs[3] = {Roof, RoofBlue, Roof};
    for (int i = 0; i < 3; ++i) {
        // Steps of 1.15 houses leave a gap of 0.15 between walls, and the last term moves the row
        // left, away from the sun. In the 40-wide icon the centres are -11.6, -2.4 and 6.8.
        const float x = (static_cast<float>(i) - 1.0f) * house * 1.15f - size.x * 0.06f;
        const std::string index = std::to_string(i);
        Shape(scene, frame, "AdHouse" + index, glm::vec2(house), {x, quay}, Wall);
        // A square of 0.72 house turned by 45 degrees is 0.72 × 1.414 = 1.02 houses across, so the
        // roof is about as wide as its wall; its lower half lies over the wall.
        Shape(scene, frame, "AdRoof" + index, glm::vec2(house * 0.72f), {x, quay + house * 0.55f},
              roofs[i])
            .GetTransform()
            .SetLocalEulerAngles({0, 0, 45});
    }
}

void PlayPill(Scene& scene, Transform& parent, glm::vec2 size, glm::vec2 at, float fontSize) {
    Image& pill = Shape(scene, parent, "AdPlay", size, at, Play, Sprites::Pill);
    Label(scene, pill.GetTransform(), "AdPlayText", size, {0, 0}, fontSize, White, "Play free");
}

}  // namespace

GameObject& BuildBanner(Scene& scene, Transform& canvas) {
    const glm::vec2 size = HouseAds::BannerSize;
    // Half the layout down and half the banner up: -320 + 25 = -295, so the lower edge meets the
    // bottom of the 640-point layout.
    const float bottom = -HouseAds::PointLayout.y * 0.5f + size.y * 0.5f;
    Image& face = Card(scene, canvas, "AdBanner", size, {0, bottom}, Sprites::RoundedSmall);
    Transform& t = face.GetTransform();
    Transform& icon = Rect(scene, t, "AdBannerIcon", {40, 40}, {-135, 0}).GetTransform();
    Town(scene, icon, {40, 40}, 12);
    Label(scene, t, "AdBannerTitle", {170, 20}, {-15, 9}, 14, Ink, "Harbour Town",
          TextAnchor::MiddleLeft);
    Label(scene, t, "AdBannerLine", {170, 16}, {-15, -10}, 10, InkSoft,
          "A new Lookabout town by the sea", TextAnchor::MiddleLeft);
    PlayPill(scene, t, {68, 26}, {118, -4}, 11);
    // Badge and pill share a right edge at 152 (141 + 11 and 118 + 34) with 1.5 points between
    // them in height, so moving one means checking the other.
    AdBadge(scene, t, {141, 17});
    face.GetGameObject().SetActive(false);
    return face.GetGameObject();
}

GameObject& BuildBigNative(Scene& scene, Transform& canvas) {
    const glm::vec2 size = HouseAds::BigNativeSize;
    Image& face = Card(scene, canvas, "AdBigNative", size, {0, 0}, Sprites::RoundedSmall);
    Transform& t = face.GetTransform();
    // Keeps 8 points free at each side of the card: 300 - 16 = 284.
    const glm::vec2 picture{size.x - 16, 140};
    Transform& frame = Rect(scene, t, "AdNativePicture", picture, {0, 45}).GetTransform();
    Town(scene, frame, picture, 44);
    Label(scene, t, "AdNativeTitle", {280, 24}, {0, -44}, 18, Ink, "Lookabout: Harbour Town",
          TextAnchor::MiddleLeft);
    Label(scene, t, "AdNativeLine", {280, 18}, {0, -66}, 12, InkSoft,
          "Find the neighbours of a sunny harbour.", TextAnchor::MiddleLeft);
    Label(scene, t, "AdNativeSponsor", {150, 16}, {-65, -100}, 10, InkSoft, "Sponsored",
          TextAnchor::MiddleLeft);
    PlayPill(scene, t, {110, 32}, {85, -98}, 14);
    AdBadge(scene, t, {-134, 112});
    face.GetGameObject().SetActive(false);
    return face.GetGameObject();
}

GameObject& BuildInterstitial(Scene& scene, Transform& canvas, Button*& close) {
    Image& face = Face(scene, canvas, "AdInterstitial", {0, 0}, {0, 0}, Backdrop, Sprites::Plain);
    // Stretching replaces the zero size passed above, so the backdrop follows the canvas and not a
    // fixed 360 × 640.
    face.GetGameObject().GetComponent<RectTransform>()->Stretch();
    Transform& t = face.GetTransform();
    const glm::vec2 picture{300, 330};
    Transform& frame = Rect(scene, t, "AdInterPicture", picture, {0, 70}).GetTransform();
    Town(scene, frame, picture, 90);
    Label(scene, t, "AdInterTitle", {320, 40}, {0, 270}, 32, White, "Lookabout");
    Label(scene, t, "AdInterLine", {320, 24}, {0, -125}, 17, White, "Harbour Town is waiting");
    Label(scene, t, "AdInterLine2", {320, 20}, {0, -150}, 13, Sky,
          "New neighbours, a lighthouse and a fish market");
    PlayPill(scene, t, {180, 48}, {0, -205}, 20);
    AdBadge(scene, t, {-160, 305});

    GameObject& cross = Rect(scene, t, "AdInterClose", {36, 36}, {154, 292});
    Image& icon = cross.AddComponent<Image>();
    icon.sprite = Sprites::Close;
    close = &cross.AddComponent<Button>();
    // The cross has its own switch: showing the ad leaves it hidden until HouseAds turns it on.
    cross.SetActive(false);
    face.GetGameObject().SetActive(false);
    return face.GetGameObject();
}

}  // namespace engine::HouseAdArt
