// The game's look in one place: the pastel palette that matches the town skies, corner radius,
// font and control sizes in canvas units (1080 × 1920), and builders of styled controls on the
// interface model (buttons with a press effect, panels, popups, labels, gauges, counters, the
// countdown ring, scroll lists) that the lobby and popup screens are made of.
#pragma once

#include "engine/ui/Sprites.h"
#include "engine/ui/Text.h"

#include <glm/glm.hpp>

#include <string>
#include <string_view>

namespace engine {
class Button;
class GameObject;
class Image;
class RectTransform;
class Scene;
class ScrollRect;
class Slider;
class Transform;
}  // namespace engine

namespace game::Style {

constexpr glm::vec4 Rgb(int r, int g, int b, float a = 1.0f) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
            static_cast<float>(b) / 255.0f, a};
}

// ---- palette -----------------------------------------------------------------------------------
namespace Palette {
// The four sky tints of the towns.
inline constexpr glm::vec4 SkyCyan = Rgb(0, 255, 234);
inline constexpr glm::vec4 WarmCream = Rgb(255, 255, 234);
inline constexpr glm::vec4 SkyBlue = Rgb(0, 197, 255);
inline constexpr glm::vec4 Pink = Rgb(255, 197, 255);

inline constexpr glm::vec4 Gold = Rgb(255, 196, 46);
inline constexpr glm::vec4 GoldDeep = Rgb(226, 138, 18);
inline constexpr glm::vec4 EnergyYellow = Rgb(255, 214, 64);
inline constexpr glm::vec4 Mint = Rgb(72, 214, 160);
inline constexpr glm::vec4 Berry = Rgb(255, 102, 150);
inline constexpr glm::vec4 Lilac = Rgb(170, 140, 255);

inline constexpr glm::vec4 TextDark = Rgb(70, 60, 98);
inline constexpr glm::vec4 TextSoft = Rgb(128, 118, 152);
inline constexpr glm::vec4 TextLight = Rgb(255, 255, 255);

inline constexpr glm::vec4 ButtonPrimary = Berry;
inline constexpr glm::vec4 ButtonSecondary = Rgb(44, 176, 255);
inline constexpr glm::vec4 ButtonPositive = Rgb(52, 200, 140);
inline constexpr glm::vec4 ButtonNeutral = Rgb(255, 255, 255);
inline constexpr glm::vec4 ButtonDisabled = Rgb(196, 192, 208);

inline constexpr glm::vec4 Panel = Rgb(255, 253, 244);
inline constexpr glm::vec4 PanelInner = Rgb(255, 244, 222);
inline constexpr glm::vec4 PanelTab = Pink;
inline constexpr glm::vec4 Row = Rgb(255, 255, 255);
inline constexpr glm::vec4 RowAlternate = Rgb(241, 250, 255);
inline constexpr glm::vec4 Shadow = Rgb(40, 48, 96, 0.28f);
inline constexpr glm::vec4 Dim = Rgb(24, 28, 56, 0.55f);
inline constexpr glm::vec4 GaugeBack = Rgb(70, 60, 98, 0.16f);
inline constexpr glm::vec4 GaugeFill = Mint;
inline constexpr glm::vec4 Chip = Rgb(255, 255, 255, 0.88f);
}  // namespace Palette

// ---- sizes (canvas units) ----------------------------------------------------------------------
// Drawn by the "rounded" sprite; the "roundedSmall" one has 18.
inline constexpr float CornerRadius = 40.0f;

inline constexpr float FontBig = 96.0f;  // big numbers: the countdown, rewards
inline constexpr float FontTitle = 68.0f;
inline constexpr float FontHeading = 56.0f;
inline constexpr float FontButton = 54.0f;
inline constexpr float FontBody = 44.0f;
inline constexpr float FontSmall = 36.0f;

inline constexpr glm::vec2 ButtonWide{620.0f, 150.0f};
inline constexpr glm::vec2 ButtonRegular{420.0f, 140.0f};
inline constexpr glm::vec2 ButtonSmall{260.0f, 110.0f};
inline constexpr glm::vec2 ButtonIcon{130.0f, 130.0f};

inline constexpr float PopupWidth = 920.0f;
inline constexpr float PanelPadding = 48.0f;
inline constexpr float GaugeHeight = 48.0f;
inline constexpr float CounterHeight = 96.0f;
inline constexpr float ShadowDrop = 12.0f;  // how far shadows fall below what casts them

// ---- looks -------------------------------------------------------------------------------------
struct LabelStyle {
    float fontSize = FontBody;
    glm::vec4 color = Palette::TextDark;
    engine::TextAnchor alignment = engine::TextAnchor::MiddleLeft;
    bool bold = false;
    float lineSpacing = 1.0f;
};
LabelStyle TitleLabel();
LabelStyle HeadingLabel();
LabelStyle BodyLabel();
LabelStyle SmallLabel();
LabelStyle NumberLabel();  // bold, centred, FontBig

struct ButtonStyle {
    glm::vec4 face = Palette::ButtonPrimary;
    glm::vec4 label = Palette::TextLight;
    // Drawn a few units under the label, so white text reads on any face.
    glm::vec4 labelShadow = Rgb(0, 0, 0, 0.18f);
    std::string_view sprite = engine::Sprites::Rounded;
    glm::vec2 size = ButtonRegular;
    float fontSize = FontButton;
    std::string_view icon;  // a sprite left of the label (or alone, when there is no label)
    glm::vec4 iconColor = Palette::TextLight;
    bool shadow = true;
};
ButtonStyle PrimaryButton();
ButtonStyle SecondaryButton();
ButtonStyle PositiveButton();
ButtonStyle NeutralButton();  // white face, dark label
// A round button showing only an icon (options, close, share).
ButtonStyle IconButton(std::string_view icon, glm::vec4 face = Palette::ButtonNeutral,
                       glm::vec4 iconColor = Palette::TextDark);

// ---- layout helpers ----------------------------------------------------------------------------
// A new interface object under parent with a rect (anchored at its parent's centre, 100 × 100).
engine::GameObject& MakeRect(engine::Scene& scene, engine::Transform& parent, std::string name);
// Anchors and pivot at `anchor` (0..1 of the parent), the pivot `position` away from it.
engine::RectTransform& Place(engine::GameObject& object, glm::vec2 anchor, glm::vec2 position,
                             glm::vec2 size);
// Fills the parent, less inset on every side.
engine::RectTransform& Fill(engine::GameObject& object, float inset = 0.0f);

// ---- controls ----------------------------------------------------------------------------------
engine::Image& MakeImage(engine::Scene& scene, engine::Transform& parent, std::string name,
                         std::string_view sprite, glm::vec4 color, glm::vec2 size);
engine::Text& MakeLabel(engine::Scene& scene, engine::Transform& parent, std::string name,
                        std::string_view text, glm::vec2 size, const LabelStyle& style = {});

struct StyledButton {
    engine::GameObject* object = nullptr;  // carries the Button and its ButtonEffect
    engine::Button* button = nullptr;
    engine::Image* face = nullptr;  // the button's colour transition tints it
    engine::Text* label = nullptr;
    engine::Text* labelShadow = nullptr;
    engine::Image* icon = nullptr;

    void SetLabel(std::string_view text) const;
};
StyledButton MakeButton(engine::Scene& scene, engine::Transform& parent, std::string name,
                        std::string_view label, const ButtonStyle& style = PrimaryButton());

struct StyledPanel {
    engine::GameObject* object = nullptr;
    engine::Image* face = nullptr;
    engine::Text* title = nullptr;      // on a tab over the top edge; null without a title
    engine::Transform* body = nullptr;  // the inside, less the padding
};
StyledPanel MakePanel(engine::Scene& scene, engine::Transform& parent, std::string name,
                      glm::vec2 size, std::string_view title = {});

// A popup: a dimmed full-screen backdrop that catches presses, a panel and a close button.
// Made hidden; open and close it with engine::OpenPopup / ClosePopup(*object, *panel.object).
struct StyledPopup {
    engine::GameObject* object = nullptr;
    StyledPanel panel;
    StyledButton close;
};
StyledPopup MakePopup(engine::Scene& scene, engine::Transform& parent, std::string name,
                      glm::vec2 panelSize, std::string_view title);

// A level gauge: a slider whose fill is the "gauge" sprite; SetFull swaps to the gold one.
struct StyledGauge {
    engine::GameObject* object = nullptr;
    engine::Slider* slider = nullptr;
    engine::Image* back = nullptr;
    engine::Image* fill = nullptr;
    engine::Text* label = nullptr;  // centred over the gauge, empty until set
    glm::vec4 fillColor = Palette::GaugeFill;

    void SetFull(bool full) const;
};
StyledGauge MakeGauge(engine::Scene& scene, engine::Transform& parent, std::string name,
                      glm::vec2 size, glm::vec4 fillColor = Palette::GaugeFill);

// A counter chip: an icon (the gold coin, the energy bolt) and a bold number on a pill.
struct StyledCounter {
    engine::GameObject* object = nullptr;
    engine::Image* icon = nullptr;
    engine::Text* value = nullptr;
};
StyledCounter MakeCounter(engine::Scene& scene, engine::Transform& parent, std::string name,
                          std::string_view icon, float width = 300.0f);

// The countdown ring: a faint ring, the remaining time as a radial fill from the top, a clock.
struct StyledRing {
    engine::GameObject* object = nullptr;
    engine::Image* fill = nullptr;
    engine::Text* label = nullptr;
};
StyledRing MakeCountdownRing(engine::Scene& scene, engine::Transform& parent, std::string name,
                             float diameter, glm::vec4 color = Palette::Berry);

// A vertical scroll list: a masked viewport and a content rect pinned to its top. Rows go under
// content; SetContentHeight after adding them.
struct StyledList {
    engine::GameObject* object = nullptr;
    engine::ScrollRect* scroll = nullptr;
    engine::RectTransform* viewport = nullptr;
    engine::RectTransform* content = nullptr;

    void SetContentHeight(float height) const;
};
StyledList MakeScrollList(engine::Scene& scene, engine::Transform& parent, std::string name,
                          glm::vec2 size);

}  // namespace game::Style
