// The neighbour list's slot template and the neighbour controls' bindings: the lobby's
// neighbour-list button, the list's collect-all button, and the close buttons of the list and of
// the new neighbour's card, which go through their toggles (closing the list marks new coins as
// seen; closing the card lets the neighbour join the crowd).
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/neighbours/PeopleSlot.h"
#include "game/ui/InterfaceLayout.h"
#include "game/ui/UIManager.h"

namespace game {

using namespace Style;
using namespace Layout;
namespace Sprites = engine::Sprites;

namespace {

constexpr float kSlotWidth = 1000.0f - 2 * PanelPadding - 32.0f;
constexpr float kSlotFace = 240.0f;
constexpr float kFont = 40.0f;
// One portrait a neighbour; the scene has one drawing for every neighbour's picture.
constexpr int kPortraits = 80;

engine::Text& SlotLabel(engine::Scene& scene, engine::Transform& parent, std::string name,
                        glm::vec2 at, glm::vec2 size, float font, glm::vec4 color) {
    LabelStyle look{font, color, engine::TextAnchor::MiddleLeft, false, 1.0f};
    engine::Text& text = MakeLabel(scene, parent, std::move(name), "", size, look);
    Place(text.GetGameObject(), {0.0f, 0.5f}, at + glm::vec2(size.x * 0.5f, 0.0f), size);
    return text;
}

void BuildTimerBox(engine::Scene& scene, engine::Transform& t, PeopleSlot& slot) {
    const glm::vec2 box(220, 70);
    engine::Image& boxImage =
        MakeImage(scene, t, "peopleCollectTimerBoxImage", Sprites::Pill, Palette::GaugeBack, box);
    Place(boxImage.GetGameObject(), {1.0f, 0.5f}, {-135, -62}, box);
    slot.peopleCollectTimerBoxImage = &boxImage;
    engine::Image& gauge = MakeImage(scene, boxImage.GetTransform(), "peopleCollectTimerGauge",
                                     Sprites::Gauge, Palette::GaugeFill, box - 12.0f);
    gauge.type = engine::ImageType::Filled;
    gauge.fillMethod = engine::FillMethod::Horizontal;
    gauge.SetFillAmount(0.08f);
    slot.peopleCollectTimerGauge = &gauge;
    LabelStyle look{kFont, Palette::TextDark, engine::TextAnchor::MiddleCenter, true, 1.0f};
    engine::Text& time =
        MakeLabel(scene, boxImage.GetTransform(), "peopleCollectTimerText", "", box, look);
    slot.peopleCollectTimerText = &time;
}

void BuildPeopleSlotTemplate(engine::Scene& scene, UIManager& ui) {
    if (!ui._peopleListContent) return;
    const glm::vec2 size(kSlotWidth, kSlotFace);
    engine::Image& face =
        MakeListRowFace(scene, ui._peopleListContent->GetTransform(), "_peopleSlot", size);
    engine::GameObject& root = face.GetGameObject();
    PeopleSlot& slot = root.AddComponent<PeopleSlot>();
    slot.peopleSlotImage = &face;
    engine::Transform& t = root.GetTransform();

    engine::Image& frame = MakeImage(scene, t, "peopleThumbnailSlotImage", Sprites::Circle,
                                     Palette::PanelInner, glm::vec2(170));
    Place(frame.GetGameObject(), {0.0f, 0.5f}, {105, 0}, glm::vec2(170));
    slot.peopleThumbnailSlotImage = &frame;
    slot.peopleThumbnail = &MakeImage(scene, frame.GetTransform(), "peopleThumbnail",
                                      Sprites::Heart, Palette::Berry, glm::vec2(100));

    slot.peopleNameText =
        &SlotLabel(scene, t, "peopleNameText", {210, 62}, {330, 64}, 48.0f, Palette::TextDark);
    // Korean speeches wrap at their spaces, so the longest take four lines: a size and line
    // gap that fit four between the name and the slot's bottom edge.
    engine::Text& speech =
        SlotLabel(scene, t, "peopleSpeechText", {210, -45}, {290, 140}, 27.0f, Palette::TextSoft);
    speech.lineSpacing = 0.9f;
    slot.peopleSpeechText = &speech;
    engine::Text& reward =
        SlotLabel(scene, t, "peopleRewardText", {0, 0}, {220, 64}, kFont, Palette::GoldDeep);
    Place(reward.GetGameObject(), {1.0f, 0.5f}, {-135, 62}, {220, 64});
    reward.alignment = engine::TextAnchor::MiddleCenter;
    slot.peopleRewardText = &reward;

    ButtonStyle collectLook = IconButton(Sprites::Coin, Palette::Gold, glm::vec4(1.0f));
    collectLook.size = glm::vec2(110);
    const StyledButton collect = MakeButton(scene, t, "peopleCollectButton", "", collectLook);
    Place(*collect.object, {1.0f, 0.5f}, {-305, 0}, collectLook.size);
    slot.peopleCollectButton = collect.button;

    BuildTimerBox(scene, t, slot);

    engine::Image& mark = MakeImage(scene, t, "peopleNewMark", Sprites::Circle,
                                    Palette::ButtonPrimary, glm::vec2(44));
    Place(mark.GetGameObject(), {0.0f, 1.0f}, {28, -28}, glm::vec2(44));
    mark.GetGameObject().SetActive(false);
    slot.peopleNewMark = &mark.GetGameObject();

    root.SetActive(false);  // only its copies show
    ui._peopleSlot = &slot;
}

void SetSlotSprites(UIManager& ui) {
    ui._peopleCollectIconSprites = {std::string(Sprites::Circle), std::string(Sprites::Circle)};
    ui._peopleCollectTimerGaugeSprites = {std::string(Sprites::GaugeFull),
                                          std::string(Sprites::Gauge)};
    ui._peopleThumbnailSlotSprites.assign(6, std::string(Sprites::Circle));
    ui._peopleThumbnailSprites.assign(kPortraits, std::string(Sprites::Heart));
}

// The button of that name: its one handler becomes `handler`, and it can be pressed.
template <class Handler>
void Rebind(engine::Scene& scene, std::string_view name, Handler handler) {
    engine::GameObject* object = scene.FindByName(name);
    engine::Button* button = object ? object->GetComponent<engine::Button>() : nullptr;
    if (!button) return;
    button->RemoveAllListeners();
    button->AddListener(std::move(handler));
    button->interactable = true;
}

}  // namespace

void BuildPeopleListLayout(engine::Scene& scene, UIManager& ui) {
    BuildPeopleSlotTemplate(scene, ui);
    SetSlotSprites(ui);
    Rebind(scene, "peopleListButton", [&ui] { ui.OpenPeopleListPopup(); });
    Rebind(scene, "peopleListCloseButton", [&ui] { ui.OpenPeopleListPopup(); });
    Rebind(scene, "newPeopleCloseButton", [&ui] { ui.OpenNewPeoplePopup(0); });
    if (ui.peopleCollectAllButton) {
        ui.peopleCollectAllButton->RemoveAllListeners();
        // Usable once a neighbour is ready: the reward check says so every second.
        ui.peopleCollectAllButton->AddListener([] {
            if (GameManager* gm = GameManager::Instance()) gm->PeopleSelectAll();
        });
    }
}

}  // namespace game
