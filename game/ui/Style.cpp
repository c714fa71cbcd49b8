// Builders of the game's styled controls from plain interface objects.
#include "game/ui/Style.h"

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Popup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "game/ui/ButtonEffect.h"

#include <algorithm>

namespace game::Style {

using engine::GameObject;
using engine::Image;
using engine::RectTransform;
using engine::Text;
using engine::TextAnchor;
using engine::Transform;
namespace Sprites = engine::Sprites;

namespace {

// Serves as both anchor and pivot, so a control placed with it sits middle on middle.
constexpr glm::vec2 kCentre{0.5f};
constexpr float kLabelShadowDrop = 5.0f;
// How much larger than its caster a soft shadow is drawn (its blur spreads both ways).
constexpr float kShadowSpread = 64.0f;

// The shadow is 64 larger in each direction, 32 a side: a 200 by 100 caster gets 264 by 164.
// Callers add it before the face, so that the face covers it. It is returned so that a caller can
// thin it.
Image& AddShadow(engine::Scene& scene, Transform& parent, glm::vec2 size, float drop) {
    Image& shadow =
        MakeImage(scene, parent, "Shadow", Sprites::Shadow, Palette::Shadow, size + kShadowSpread);
    shadow.raycastTarget = false;
    Place(shadow.GetGameObject(), kCentre, {0.0f, -drop}, size + kShadowSpread);
    return shadow;
}

}  // namespace

// ---- looks -------------------------------------------------------------------------------------

LabelStyle TitleLabel() {
    // The values go by position: font size, colour, alignment, bold, line spacing. A field added
    // in the middle of LabelStyle would shift them in all five looks.
    return {FontTitle, Palette::TextDark, TextAnchor::MiddleCenter, true, 1.0f};
}

LabelStyle HeadingLabel() {
    return {FontHeading, Palette::TextDark, TextAnchor::MiddleCenter, true, 1.0f};
}

// Body text starts at the upper left, so lines that wrap grow downward from the top of the box.
// The other looks centre their text vertically.
LabelStyle BodyLabel() {
    return {FontBody, Palette::TextDark, TextAnchor::UpperLeft, false, 1.0f};
}

LabelStyle SmallLabel() {
    return {FontSmall, Palette::TextSoft, TextAnchor::MiddleLeft, false, 1.0f};
}

LabelStyle NumberLabel() {
    return {FontBig, Palette::TextDark, TextAnchor::MiddleCenter, true, 1.0f};
}

// The primary look is ButtonStyle's own defaults, and the other looks start from them and change a
// few fields. A new default therefore reaches every look that does not override it.
ButtonStyle PrimaryButton() {
    return {};
}

ButtonStyle SecondaryButton() {
    ButtonStyle style;
    style.face = Palette::ButtonSecondary;
    return style;
}

ButtonStyle PositiveButton() {
    ButtonStyle style;
    style.face = Palette::ButtonPositive;
    return style;
}

ButtonStyle NeutralButton() {
    ButtonStyle style;
    style.face = Palette::ButtonNeutral;
    style.label = Palette::TextDark;
    // Zero alpha makes MakeButton leave out the shadow text altogether, so labelShadow is null on
    // these buttons.
    style.labelShadow = Rgb(0, 0, 0, 0.0f);
    style.iconColor = Palette::TextDark;
    return style;
}

ButtonStyle IconButton(std::string_view icon, glm::vec4 face, glm::vec4 iconColor) {
    ButtonStyle style;
    style.face = face;
    style.sprite = Sprites::Circle;
    // Icon buttons are round, so a caller that changes the size should keep it square. MakeButton
    // takes the icon's side from the height alone.
    style.size = ButtonIcon;
    style.icon = icon;
    style.iconColor = iconColor;
    return style;
}

// ---- layout helpers ----------------------------------------------------------------------------

GameObject& MakeRect(engine::Scene& scene, Transform& parent, std::string name) {
    GameObject& object = scene.CreateObject(std::move(name), &parent);
    object.SetLayer(engine::Layers::UI);
    // Place and Fill dereference the object's RectTransform unchecked, so they work on objects
    // made here and not on one without it.
    object.AddComponent<RectTransform>();
    return object;
}

// With both anchors on one point, sizeDelta is the real size and the position runs from that point
// to the control's middle. Anchor {1, 1} with {-18, -18} puts the middle 18 left of and 18 below
// the parent's top right corner. A later call replaces the earlier placement, which is how callers
// move what MakeImage and MakeLabel have centred.
RectTransform& Place(GameObject& object, glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    RectTransform& rect = *object.GetTransform().Rect();
    rect.SetAnchors(anchor, anchor);
    rect.pivot = kCentre;  // presses and popups scale about the middle
    rect.sizeDelta = size;
    rect.SetAnchoredPosition(position);
    return rect;
}

// With the anchors on opposite corners, sizeDelta is the difference from the parent's size: an
// inset of 16 gives -32, so a parent 500 wide gives a child 468 wide that follows it when it is
// resized.
RectTransform& Fill(GameObject& object, float inset) {
    RectTransform& rect = *object.GetTransform().Rect();
    rect.SetAnchors(glm::vec2(0.0f), glm::vec2(1.0f));
    rect.pivot = kCentre;
    rect.sizeDelta = glm::vec2(-2.0f * inset);
    rect.SetAnchoredPosition(glm::vec2(0.0f));
    return rect;
}

// ---- controls ----------------------------------------------------------------------------------

Image& MakeImage(engine::Scene& scene, Transform& parent, std::string name, std::string_view sprite,
                 glm::vec4 color, glm::vec2 size) {
    GameObject& object = MakeRect(scene, parent, std::move(name));
    // The middle of the parent is just the default; a caller that wants another place calls Place
    // again on the result.
    Place(object, kCentre, glm::vec2(0.0f), size);
    Image& image = object.AddComponent<Image>();
    image.sprite = sprite;
    image.color = color;
    return image;
}

Text& MakeLabel(engine::Scene& scene, Transform& parent, std::string name, std::string_view text,
                glm::vec2 size, const LabelStyle& style) {
    GameObject& object = MakeRect(scene, parent, std::move(name));
    Place(object, kCentre, glm::vec2(0.0f), size);
    Text& label = object.AddComponent<Text>();
    label.SetText(text);
    label.fontSize = style.fontSize;
    label.color = style.color;
    label.alignment = style.alignment;
    label.lineSpacing = style.lineSpacing;
    label.font = style.bold ? "bold" : "";
    // Presses go to what the label sits on.
    label.raycastTarget = false;
    return label;
}

// Both texts must change together, or the old words would show as a shadow behind the new. A
// button built without a label has neither text, and the call does nothing. The text area stays as
// it was laid out.
void StyledButton::SetLabel(std::string_view text) const {
    if (label) label->SetText(text);
    if (labelShadow) labelShadow->SetText(text);
}

// The root holds the Button, and its children are added from back to front: shadow, face, icon,
// label shadow, label. The icon and label pointers stay null when the style or the text leaves
// them out, so callers must know what they asked for.
StyledButton MakeButton(engine::Scene& scene, Transform& parent, std::string name,
                        std::string_view label, const ButtonStyle& style) {
    StyledButton made;
    GameObject& root = MakeRect(scene, parent, std::move(name));
    Place(root, kCentre, glm::vec2(0.0f), style.size);
    made.object = &root;
    Transform& t = root.GetTransform();
    if (style.shadow) AddShadow(scene, t, style.size, ShadowDrop);
    made.face = &MakeImage(scene, t, "Face", style.sprite, style.face, style.size);

    const float height = style.size.y;
    // Without an icon the label keeps 28 units clear at both ends: a 300 wide button has a label
    // area 244 wide, centred.
    float labelLeft = -style.size.x * 0.5f + 28.0f;
    if (!style.icon.empty()) {
        const bool alone = label.empty();
        const float side = height * (alone ? 0.58f : 0.56f);
        made.icon = &MakeImage(scene, t, "Icon", style.icon, style.iconColor, glm::vec2(side));
        made.icon->raycastTarget = false;
        // Alone, the icon takes the middle. Beside a label on a 300 by 100 button its side is 56
        // and its middle -95, so the label starts at -59, 8 past the icon. The area is then 181
        // wide with its middle at 31.5.
        const float x = alone ? 0.0f : -style.size.x * 0.5f + height * 0.55f;
        Place(made.icon->GetGameObject(), kCentre, {x, 0.0f}, glm::vec2(side));
        labelLeft = x + side * 0.5f + 8.0f;
    }
    if (!label.empty()) {
        const float right = style.size.x * 0.5f - 28.0f;
        const glm::vec2 area(right - labelLeft, height);
        const float middle = (labelLeft + right) * 0.5f;
        LabelStyle look{style.fontSize, style.labelShadow, TextAnchor::MiddleCenter, true, 1.0f};
        // The shadow text is made first, so that the label comes on top of it. It shares the
        // label's area and differs just in colour and a drop of 5 units.
        if (style.labelShadow.a > 0.0f) {
            made.labelShadow = &MakeLabel(scene, t, "LabelShadow", label, area, look);
            Place(made.labelShadow->GetGameObject(), kCentre, {middle, -kLabelShadowDrop}, area);
        }
        // The one style served for the shadow's colour above and now takes the label's.
        look.color = style.label;
        made.label = &MakeLabel(scene, t, "Label", label, area, look);
        Place(made.label->GetGameObject(), kCentre, {middle, 0.0f}, area);
    }

    engine::Button& button = root.AddComponent<engine::Button>();
    // Just the face takes the state colours below; icon and label keep theirs when the button is
    // pressed or disabled.
    button.targetGraphic = made.face;
    button.colorTransition = true;
    button.normalColor = glm::vec4(1.0f);
    button.pressedColor = {0.86f, 0.86f, 0.9f, 1.0f};
    button.disabledColor = {0.78f, 0.78f, 0.82f, 0.75f};
    root.AddComponent<ButtonEffect>();
    made.button = &button;
    return made;
}

// Content belongs in the body, which keeps clear of the padding and the title tab. Things that sit
// on the panel's edge, such as a close button, go on the object itself.
StyledPanel MakePanel(engine::Scene& scene, Transform& parent, std::string name, glm::vec2 size,
                      std::string_view title) {
    StyledPanel made;
    GameObject& root = MakeRect(scene, parent, std::move(name));
    Place(root, kCentre, glm::vec2(0.0f), size);
    made.object = &root;
    Transform& t = root.GetTransform();
    AddShadow(scene, t, size, ShadowDrop * 1.5f);
    // The face catches presses, so a tap on the panel never reaches what lies behind it.
    made.face = &MakeImage(scene, t, "Face", Sprites::Rounded, Palette::Panel, size);
    float topInset = PanelPadding;
    if (!title.empty()) {
        // The tab takes 64% of the panel's width, up to 640: a panel 900 wide gets 576, and from
        // 1000 up the width stays at 640.
        const glm::vec2 tabSize(std::min(size.x * 0.64f, 640.0f), 112.0f);
        Image& tab = MakeImage(scene, t, "Tab", Sprites::Pill, Palette::PanelTab, tabSize);
        tab.raycastTarget = false;
        // The tab's middle lies on the panel's top edge, so 56 of its 112 units hang inside. That
        // half is what topInset adds, to keep the body below the tab.
        Place(tab.GetGameObject(), {0.5f, 1.0f}, glm::vec2(0.0f), tabSize);
        made.title =
            &MakeLabel(scene, tab.GetTransform(), "Title", title, tabSize - 40.0f, HeadingLabel());
        topInset += tabSize.y * 0.5f;
    }
    GameObject& body = MakeRect(scene, t, "Body");
    RectTransform& rect = Fill(body, PanelPadding);
    // Fill gave the body equal insets, and here the top one grows. With a tab the height shrinks
    // by a further 56 and the middle moves down 28, half of that, so the bottom edge stays at the
    // padding. The two lines must change together.
    rect.sizeDelta.y = -(PanelPadding + topInset);
    rect.SetAnchoredPosition({0.0f, (PanelPadding - topInset) * 0.5f});
    made.body = &body.GetTransform();
    return made;
}

StyledPopup MakePopup(engine::Scene& scene, Transform& parent, std::string name,
                      glm::vec2 panelSize, std::string_view title) {
    StyledPopup made;
    GameObject& root = MakeRect(scene, parent, std::move(name));
    // The root covers its parent, so the dim image lies behind the panel over the whole area.
    // Hiding the root hides dim, panel and close button at once.
    Fill(root);
    Image& dim = root.AddComponent<Image>();
    dim.color = Palette::Dim;
    made.object = &root;
    made.panel = MakePanel(scene, root.GetTransform(), "Panel", panelSize, title);
    // The close button is a child of the panel, so it scales along with it when the popup opens or
    // closes.
    made.close = MakeButton(scene, made.panel.object->GetTransform(), "Close", "",
                            IconButton(Sprites::Close, Palette::ButtonPrimary, Palette::TextLight));
    Place(*made.close.object, glm::vec2(1.0f), {-18.0f, -18.0f}, ButtonIcon);
    GameObject* popup = &root;
    Transform* panel = &made.panel.object->GetTransform();
    // The pointers are captured by value because made is a local. They hold for as long as the
    // button can be pressed, since it sits inside both objects.
    made.close.button->AddListener([popup, panel] { engine::ClosePopup(*popup, *panel); });
    root.SetActive(false);
    return made;
}

// Changes the look and not the slider's value. The full sprite is tinted white, so its own colours
// show; fillColor is kept in the struct so that the plain sprite can get its tint back.
void StyledGauge::SetFull(bool full) const {
    if (!fill) return;
    fill->sprite = full ? Sprites::GaugeFull : Sprites::Gauge;
    fill->color = full ? glm::vec4(1.0f) : fillColor;
}

StyledGauge MakeGauge(engine::Scene& scene, Transform& parent, std::string name, glm::vec2 size,
                      glm::vec4 fillColor) {
    StyledGauge made;
    GameObject& root = MakeRect(scene, parent, std::move(name));
    Place(root, kCentre, glm::vec2(0.0f), size);
    made.object = &root;
    Transform& t = root.GetTransform();
    made.back = &MakeImage(scene, t, "Back", Sprites::Pill, Palette::GaugeBack, size);
    // Stretching the back, and the fill area below, lets both follow the root when a caller places
    // the gauge at another size. The label keeps the size given here.
    Fill(made.back->GetGameObject());
    GameObject& area = MakeRect(scene, t, "FillArea");
    // The rim is 12% of the height but at least 3 units: 6 for a height of 50, and 3, not 2.4, for
    // a height of 20.
    Fill(area, std::max(size.y * 0.12f, 3.0f));
    made.fill = &MakeImage(scene, area.GetTransform(), "Fill", Sprites::Gauge, fillColor, size);
    made.fill->raycastTarget = false;
    Fill(made.fill->GetGameObject());
    made.fillColor = fillColor;
    LabelStyle look = SmallLabel();
    look.alignment = TextAnchor::MiddleCenter;
    look.color = Palette::TextDark;
    look.bold = true;
    // The font is 62% of the height and at least 20: 31 for a height of 50, but 20, not 18.6, for
    // 30.
    look.fontSize = std::max(size.y * 0.62f, 20.0f);
    made.label = &MakeLabel(scene, t, "Label", "", size, look);
    made.slider = &root.AddComponent<engine::Slider>();
    // The rectangle must be set before SetRange, which positions it.
    made.slider->fillRect = made.fill->GetTransform().Rect();
    made.slider->SetRange(0.0f, 1.0f);  // places the fill for the current value
    return made;
}

StyledCounter MakeCounter(engine::Scene& scene, Transform& parent, std::string name,
                          std::string_view icon, float width) {
    StyledCounter made;
    const glm::vec2 size(width, CounterHeight);
    GameObject& root = MakeRect(scene, parent, std::move(name));
    Place(root, kCentre, glm::vec2(0.0f), size);
    made.object = &root;
    Transform& t = root.GetTransform();
    // AddShadow returns the new image, so this thins the one shadow and leaves the palette's
    // colour alone.
    AddShadow(scene, t, size, ShadowDrop * 0.5f).color.a *= 0.6f;
    MakeImage(scene, t, "Chip", Sprites::Pill, Palette::Chip, size);
    // The icon is 18% taller than the chip, so it stands out 9% of the chip's height above and
    // below.
    const float iconSide = CounterHeight * 1.18f;
    made.icon = &MakeImage(scene, t, "Icon", icon, glm::vec4(1.0f), glm::vec2(iconSide));
    Place(made.icon->GetGameObject(), {0.0f, 0.5f}, {CounterHeight * 0.36f, 0.0f},
          glm::vec2(iconSide));
    // The number starts where the icon ends. If the chip were 100 high, the icon would run from
    // -23 to 95; at a width of 300 the number then gets 181 units and stops 24 short of the right
    // end. The width must exceed the icon's end plus 24, or the area turns negative.
    const float left = CounterHeight * 0.36f + iconSide * 0.5f;
    const glm::vec2 area(width - left - 24.0f, CounterHeight);
    LabelStyle look{FontHeading * 0.9f, Palette::TextDark, TextAnchor::MiddleCenter, true, 1.0f};
    made.value = &MakeLabel(scene, t, "Value", "0", area, look);
    Place(made.value->GetGameObject(), {0.0f, 0.5f}, {left + area.x * 0.5f, 0.0f}, area);
    return made;
}

StyledRing MakeCountdownRing(engine::Scene& scene, Transform& parent, std::string name,
                             float diameter, glm::vec4 color) {
    StyledRing made;
    const glm::vec2 size(diameter);
    GameObject& root = MakeRect(scene, parent, std::move(name));
    Place(root, kCentre, glm::vec2(0.0f), size);
    made.object = &root;
    Transform& t = root.GetTransform();
    // The shadow is based on 80% of the diameter because AddShadow adds 64: a ring of 300 gets a
    // shadow of 304, which barely shows round it.
    AddShadow(scene, t, size * 0.8f, ShadowDrop);
    MakeImage(scene, t, "Face", Sprites::Circle, Palette::Panel, size * 0.96f);
    // The track is the same ring at 20% opacity, so the part the fill has left stays faintly
    // visible.
    MakeImage(scene, t, "Track", Sprites::Ring, glm::vec4(glm::vec3(color), 0.2f), size);
    made.fill = &MakeImage(scene, t, "Fill", Sprites::Ring, color, size);
    made.fill->type = engine::ImageType::Filled;
    made.fill->fillMethod = engine::FillMethod::Radial360;
    made.fill->fillOrigin = 2;  // from the top
    made.fill->fillClockwise = true;
    LabelStyle look = NumberLabel();
    // The number scales with the ring: a diameter of 300 gives a font size of 72 in a box 240
    // wide.
    look.fontSize = diameter * 0.24f;
    made.label = &MakeLabel(scene, t, "Label", "", size * 0.8f, look);
    return made;
}

// Call this whenever rows are added or removed, since the content does not measure them. The top
// edge stays put and the content grows downward; a negative height counts as 0, and a list without
// content is left alone.
void StyledList::SetContentHeight(float height) const {
    if (content) content->sizeDelta.y = std::max(height, 0.0f);
}

StyledList MakeScrollList(engine::Scene& scene, Transform& parent, std::string name,
                          glm::vec2 size) {
    StyledList made;
    GameObject& root = MakeRect(scene, parent, std::move(name));
    Place(root, kCentre, glm::vec2(0.0f), size);
    made.object = &root;
    // The backing catches drags between rows.
    Image& back = root.AddComponent<Image>();
    back.sprite = Sprites::Rounded;
    back.color = Palette::PanelInner;
    GameObject& viewport = MakeRect(scene, root.GetTransform(), "Viewport");
    made.viewport = &Fill(viewport, 16.0f);
    // Cuts off the rows that scroll past the viewport, 16 units inside the backing's edge.
    viewport.AddComponent<engine::RectMask>();
    GameObject& content = MakeRect(scene, viewport.GetTransform(), "Content");
    RectTransform& rect = *content.GetTransform().Rect();
    // The anchors span the viewport's top edge, so the width follows the viewport and sizeDelta.y
    // is the real height. With the pivot at the top as well, a change of height leaves the first
    // row where it is.
    rect.SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    rect.pivot = {0.5f, 1.0f};
    // The height starts at 0, so there is nothing to scroll until SetContentHeight is called.
    rect.sizeDelta = {0.0f, 0.0f};
    rect.SetAnchoredPosition(glm::vec2(0.0f));
    made.content = &rect;
    engine::ScrollRect& scroll = root.AddComponent<engine::ScrollRect>();
    scroll.viewport = made.viewport;
    scroll.content = made.content;
    scroll.horizontal = false;
    scroll.vertical = true;
    made.scroll = &scroll;
    return made;
}

}  // namespace game::Style
