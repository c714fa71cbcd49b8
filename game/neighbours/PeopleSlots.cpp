// The lobby's neighbour list: filling its slots from the saved order at start, a new neighbour
// after every collect, one more slot per finished location, ready slots to the top, and the order
// saved at every change. The list shows slots in the content's child order; the saved order is
// the order of the two lists.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/prefs/Prefs.h"
#include "engine/time/Random.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "game/core/GameManager.h"
#include "game/neighbours/People.h"
#include "game/neighbours/PeopleSlot.h"
#include "game/text/StringManager.h"
#include "game/ui/UIManager.h"

#include <algorithm>

namespace game {
namespace {

// Keeps two parallel lists, the slots and the neighbour each one holds, and changes and saves them
// together. BuildPeopleList clones the slots and PeopleListSetting fills them from the saved
// order; later a collect refills a slot through PeopleSlotWaiting, and the once-a-second pass
// lifts ready ones through PeopleSlotMoveFirst. A new neighbour is picked, bound to the slot and
// given a timer, with the keys written in one batch. Changing the child order does not move
// anything by itself: ArrangePeopleSlots has to follow.
constexpr float kSlotHeight = 260.0f;
constexpr float kGaugeStart = 0.08f;
constexpr float kGaugeReady = 0.92f;
constexpr glm::vec4 kGreyText{210 / 255.0f, 210 / 255.0f, 210 / 255.0f, 1.0f};
constexpr glm::vec4 kRewardReady{1.0f, 151 / 255.0f, 97 / 255.0f, 1.0f};
constexpr glm::vec4 kWhite{1.0f};
// The ready slot's word, in the player's language ("领取" in Chinese).
std::string_view CollectWord() {
    StringManager* strings = StringManager::Instance();
    return strings ? strings->GetStringView("Collect") : std::string_view("领取");
}

// A missing image or a list too short for the index leaves the present picture, so callers pass
// both unchecked.
void SetSprite(engine::Image* image, const std::vector<std::string>& sprites, std::size_t index) {
    if (image && index < sprites.size()) image->sprite = sprites[index];
}

// Null when there is no button or its target graphic is not an Image; SetSprite accepts that.
engine::Image* ButtonImage(const PeopleSlot& slot) {
    return slot.peopleCollectButton
               ? dynamic_cast<engine::Image*>(slot.peopleCollectButton->targetGraphic)
               : nullptr;
}

// Slot keys count from 1 while positions count from 0: position 0 is saved as "PeopleSlotIndex1".
// The timer and state keys use the neighbour's index unshifted.
std::string SlotKey(int position) {
    return fmt::format("PeopleSlotIndex{}", position + 1);
}

void RunGauge(engine::Image* gauge, float from, double seconds) {
    if (!gauge) return;
    // A fill still running from the slot's last timer would go on writing over the new amount.
    engine::Tweens::Kill(gauge);
    gauge->SetFillAmount(from);
    // With no time to run the gauge jumps straight to ready and `from` has no lasting effect.
    if (seconds > 0.0)
        engine::Tweens::Fill(*gauge, kGaugeReady, static_cast<float>(seconds))
            .SetEase(engine::Ease::Linear);
    else
        gauge->SetFillAmount(kGaugeReady);
}

}  // namespace

// ---- looks ----------------------------------------------------------------------------------

void UIManager::PeopleSlotWaitingLook(PeopleSlot& slot) {
    // Neither the "New" badge nor the timer's text is touched here: PeopleSlotWaiting hides the
    // badge, and ShowPeopleTimeLeft writes the text.
    slot.look = PeopleSlotLook::Waiting;
    SetSprite(slot.peopleSlotImage, _locationSlotSprites, 2);
    SetSprite(slot.peopleThumbnailSlotImage, _peopleThumbnailSlotSprites, 0);
    SetSprite(ButtonImage(slot), _peopleCollectIconSprites, 1);
    SetSprite(slot.peopleCollectTimerGauge, _peopleCollectTimerGaugeSprites, 1);
    SetSprite(slot.peopleCollectTimerBoxImage, _locationSlotButtonSprites, 1);
    if (slot.peopleRewardText) slot.peopleRewardText->color = kGreyText;
    if (slot.peopleCollectTimerText) slot.peopleCollectTimerText->color = kGreyText;
}

void UIManager::PeopleSlotNewLook(PeopleSlot& slot, int index) {
    const GameManager* gm = GameManager::Instance();
    // An index outside the roster falls back to grade 0.
    const int grade = gm && index >= 0 && index < static_cast<int>(gm->people.size())
                          ? static_cast<int>(gm->people[index]->peopleGrade)
                          : 0;
    slot.look = PeopleSlotLook::New;
    SetSprite(slot.peopleSlotImage, _locationSlotSprites, 1);
    // Frame 0 is the waiting one, so the grades start at 1: grade 2 takes sprite 3.
    SetSprite(slot.peopleThumbnailSlotImage, _peopleThumbnailSlotSprites,
              static_cast<std::size_t>(grade + 1));
    SetSprite(ButtonImage(slot), _peopleCollectIconSprites, 0);
    SetSprite(slot.peopleCollectTimerGauge, _peopleCollectTimerGaugeSprites, 0);
    SetSprite(slot.peopleCollectTimerBoxImage, _locationSlotButtonSprites, 0);
    if (slot.peopleRewardText) slot.peopleRewardText->color = kRewardReady;
    if (slot.peopleCollectTimerText) {
        slot.peopleCollectTimerText->color = kWhite;
        slot.peopleCollectTimerText->SetText(CollectWord());
    }
    if (slot.peopleNewMark) slot.peopleNewMark->SetActive(true);
}

// Changes only the background and the badge. The ready colours, icon and collect word must already
// be there from PeopleSlotNewLook, which is why PeopleListSetting calls that one first.
void UIManager::PeopleSlotSeenLook(PeopleSlot& slot) {
    slot.look = PeopleSlotLook::Seen;
    SetSprite(slot.peopleSlotImage, _locationSlotSprites, 0);
    if (slot.peopleNewMark) slot.peopleNewMark->SetActive(false);
}

void UIManager::ShowPeopleTimeLeft(PeopleSlot& slot, engine::TimeSpan left) {
    if (!slot.peopleCollectTimerText) return;
    // The fraction of a second is cut off. 3725 seconds give 1 hour and 62 % 60 = 2 minutes, shown
    // as "1 : 02"; 125 seconds are under an hour and show minutes and seconds, "2 : 05".
    const auto totalSeconds = static_cast<long long>(left.TotalSeconds());
    const long long hours = totalSeconds / 3600;
    if (hours >= 1)
        slot.peopleCollectTimerText->SetTextFormat("{} : {:02}", hours, totalSeconds / 60 % 60);
    else
        slot.peopleCollectTimerText->SetTextFormat("{} : {:02}", totalSeconds / 60,
                                                   totalSeconds % 60);
}

// ---- filling a slot -------------------------------------------------------------------------

// A neighbour for a slot: uniformly among the drawable ones not already in a slot. With none
// free the slot keeps `keep` (-1: no neighbour to give).
int UIManager::PeoplePick(int keep) const {
    const GameManager* gm = GameManager::Instance();
    if (!gm) return keep;
    // The limit covers the neighbours present now, not the whole roster.
    const int count = gm->PeoplePickCount();
    int listed = 0;
    // Taken means held by a slot or promised to one by the saved order while the list is loading.
    // The -1 entries in the reserved list match nothing, since r is never negative.
    const auto taken = [this](int r) {
        return std::find(_peopleSlotIndexList.begin(), _peopleSlotIndexList.end(), r) !=
                   _peopleSlotIndexList.end() ||
               std::find(_peoplePickReserved.begin(), _peoplePickReserved.end(), r) !=
                   _peoplePickReserved.end();
    };
    // Only taken neighbours below count matter; a slot may hold one beyond it. This check is also
    // what lets the draw below end: it starts only when at least one number is free.
    for (int r = 0; r < count; ++r)
        if (taken(r)) ++listed;
    if (listed >= count) {
        engine::Log::Warning("no neighbour is free for a slot among {}; the slot keeps {}", count,
                             keep);
        return keep;
    }
    // Redrawing on a taken number keeps the choice even among the free ones. With count 5 and 0, 1
    // and 3 taken, it repeats until 2 or 4 comes up.
    for (;;) {
        const int r = engine::Random::Range(0, count);
        if (!taken(r)) return r;
    }
}

void UIManager::PutPeopleIntoSlot(PeopleSlot& slot, int index) {
    GameManager* gm = GameManager::Instance();
    if (slot.peopleCollectButton) {
        // A refilled slot still has the listener of its last neighbour; left in place, one press
        // would select both.
        slot.peopleCollectButton->RemoveAllListeners();
        // The listener holds the neighbour's index, not the slot's position, so it stays right
        // when the slot moves in the list.
        slot.peopleCollectButton->AddListener([index] {
            if (GameManager* manager = GameManager::Instance()) manager->PeopleSelect(index);
        });
    }
    StringManager* strings = StringManager::Instance();
    // The text ids count from 1: neighbour 0 is "People1" and "People1Speech". Without a
    // StringManager the ids themselves are shown.
    const std::string nameId = fmt::format("People{}", index + 1);
    const std::string speechId = fmt::format("People{}Speech", index + 1);
    if (slot.peopleNameText)
        slot.peopleNameText->SetText(strings ? strings->GetString(nameId) : nameId);
    if (slot.peopleSpeechText)
        slot.peopleSpeechText->SetText(strings ? strings->GetString(speechId) : speechId);
    if (slot.peopleRewardText && gm)
        slot.peopleRewardText->SetTextFormat("+ {}", gm->PeopleGradeRewardOf(index));
    if (slot.peopleThumbnail && index >= 0 &&
        index < static_cast<int>(_peopleThumbnailSprites.size()))
        slot.peopleThumbnail->sprite = _peopleThumbnailSprites[index];
}

// The timer is saved before the slot's key names the neighbour (the caller saves the key after),
// and both go in the caller's batch when one is open.
void UIManager::StartPeopleTimer(PeopleSlot& slot, int index) {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    // An unknown neighbour or grade gives 0 minutes: the timer is due at once and the gauge jumps
    // to ready, but the look stays waiting until the next PeopleRewardCheckPass turns it.
    const int minutes = gm->PeopleGradeMinutesOf(index);
    gm->SetPeopleRewardTimer(index,
                             engine::DateTime::Now() + engine::TimeSpan::FromMinutes(minutes));
    PeopleSlotWaitingLook(slot);
    RunGauge(slot.peopleCollectTimerGauge, kGaugeStart, minutes * 60.0);
}

// Rewrites the key of every position, because one move shifts the neighbours of several slots.
// Callers open a batch around it so that the keys land together.
void UIManager::SavePeopleSlotOrder() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    for (std::size_t p = 0; p < _peopleSlotIndexList.size(); ++p)
        gm->SavePeopleInt(SlotKey(static_cast<int>(p)), _peopleSlotIndexList[p]);
}

// Slots hang from the content's top in child order, one under the other.
void UIManager::ArrangePeopleSlots() {
    if (!_peopleListContent) return;
    engine::Transform& content = _peopleListContent->GetTransform();
    int shown = 0;
    for (std::size_t i = 0; i < content.ChildCount(); ++i) {
        engine::Transform& child = content.GetChild(i);
        // A hidden child takes no row and adds no height.
        if (!child.GetGameObject().ActiveSelf()) continue;
        // The half puts the position at the middle of its row: the first slot lies at -130, the
        // second at -390, and three slots make the content 780 high.
        if (engine::RectTransform* rect = child.Rect())
            rect->SetAnchoredPosition({0.0f, -kSlotHeight * (static_cast<float>(shown) + 0.5f)});
        ++shown;
    }
    _peopleListContent->sizeDelta = {0.0f, kSlotHeight * static_cast<float>(shown)};
}

// The two lists run in step, so the position found here also serves for _peopleSlotList. -1 means
// the neighbour holds no slot.
int UIManager::PeopleSlotPositionOf(int index) const {
    const auto found = std::find(_peopleSlotIndexList.begin(), _peopleSlotIndexList.end(), index);
    return found == _peopleSlotIndexList.end()
               ? -1
               : static_cast<int>(found - _peopleSlotIndexList.begin());
}

// ---- the slot operations --------------------------------------------------------------------

void UIManager::PeopleSlotNew(int slotIndex) {
    GameManager* gm = GameManager::Instance();
    if (!gm || slotIndex < 0 || slotIndex >= static_cast<int>(_peopleSlotList.size())) return;
    // The pick comes before the batch and the lists are touched, so a failed pick changes nothing
    // here.
    const int r = PeoplePick(-1);
    if (r < 0) return;
    PeopleSlot& slot = *_peopleSlotList[slotIndex];
    gm->BeginPeopleSave();
    // The caller has already put the slot in _peopleSlotList; this entry brings the second list
    // level with it, so slotIndex has to be the last position.
    _peopleSlotIndexList.push_back(r);
    PutPeopleIntoSlot(slot, r);
    gm->SetPeopleRewardState(r, 0);
    StartPeopleTimer(slot, r);
    gm->SavePeopleInt(SlotKey(slotIndex), r);
    gm->EndPeopleSave();
}

// Gives the slot of a collected neighbour its next one and sends it to the bottom. With neighbours
// 4, 7, 2 in the list, collecting 7 and drawing 9 leaves 4, 2, 9.
void UIManager::PeopleSlotWaiting(int index) {
    GameManager* gm = GameManager::Instance();
    const int p = PeopleSlotPositionOf(index);
    if (!gm || p < 0) {
        engine::Log::Warning("neighbour {} holds no slot; no slot is refilled", index);
        return;
    }
    // The collected neighbour is still listed during the pick, so it comes back only when no other
    // is free.
    const int r = PeoplePick(index);
    PeopleSlot& slot = *_peopleSlotList[p];
    // Inside a collect this batch is already open and only nests; the gold and the slot are
    // committed by the outermost EndPeopleSave.
    gm->BeginPeopleSave();
    _peopleSlotIndexList[p] = r;
    PutPeopleIntoSlot(slot, r);
    if (slot.peopleNewMark) slot.peopleNewMark->SetActive(false);
    // Both seen states are cleared, so the next coins of either neighbour count as new again.
    gm->SetPeopleRewardState(index, 0);
    if (r != index) gm->SetPeopleRewardState(r, 0);
    StartPeopleTimer(slot, r);
    gm->ShowCoinBalloon(r, false);
    // `slot` refers to the component, not to the list's element, so it stays valid through the
    // erase.
    _peopleSlotList.erase(_peopleSlotList.begin() + p);
    _peopleSlotIndexList.erase(_peopleSlotIndexList.begin() + p);
    _peopleSlotList.push_back(&slot);
    _peopleSlotIndexList.push_back(r);
    slot.GetTransform().SetAsLastSibling();
    SavePeopleSlotOrder();
    gm->EndPeopleSave();
    ArrangePeopleSlots();
}

void UIManager::PeopleSlotCreateSlot() {
    GameManager* gm = GameManager::Instance();
    if (!gm || !_peopleSlot || !_peopleListContent) return;
    // Picked before cloning, so that no empty slot is left behind when no neighbour is free.
    const int r = PeoplePick(-1);
    if (r < 0) return;
    engine::GameObject& copy = GetGameObject().GetScene().Instantiate(
        _peopleSlot->GetGameObject(), &_peopleListContent->GetTransform());
    // The copy is not in the list yet, hence the + 1: a sixth slot is "PeopleSlot6".
    copy.SetName(fmt::format("PeopleSlot{}", _peopleSlotList.size() + 1));
    copy.SetActive(true);
    PeopleSlot& slot = *copy.GetComponent<PeopleSlot>();
    if (slot.peopleCollectTimerText) slot.peopleCollectTimerText->Reserve(16);
    _peopleSlotList.push_back(&slot);
    RunGauge(slot.peopleCollectTimerGauge, kGaugeStart, 0.0);
    gm->BeginPeopleSave();
    _peopleSlotIndexList.push_back(r);
    PutPeopleIntoSlot(slot, r);
    gm->SetPeopleRewardState(r, 0);
    StartPeopleTimer(slot, r);
    // The new slot is shown at the top while both lists hold it last; the order saved below
    // follows the lists.
    copy.GetTransform().SetAsFirstSibling();
    SavePeopleSlotOrder();
    gm->EndPeopleSave();
    ArrangePeopleSlots();
    // The total has grown, and the once-a-second pass rewrites the text only when the ready count
    // changes.
    ShowPeopleSlotCount();
}

// Only the positions before slotIndex shift, each by one. PeopleRewardCheckPass relies on this:
// after moving the slot at 3 it goes on at 4 without skipping or repeating one.
void UIManager::PeopleSlotMoveFirst(int slotIndex) {
    if (slotIndex < 0 || slotIndex >= static_cast<int>(_peopleSlotList.size())) return;
    // Both entries are copied out before the erases, which would leave slotIndex naming the next
    // slot.
    PeopleSlot* slot = _peopleSlotList[slotIndex];
    const int index = _peopleSlotIndexList[slotIndex];
    RunGauge(slot->peopleCollectTimerGauge, kGaugeReady, 0.0);
    _peopleSlotList.erase(_peopleSlotList.begin() + slotIndex);
    _peopleSlotIndexList.erase(_peopleSlotIndexList.begin() + slotIndex);
    _peopleSlotList.insert(_peopleSlotList.begin(), slot);
    _peopleSlotIndexList.insert(_peopleSlotIndexList.begin(), index);
    slot->GetTransform().SetAsFirstSibling();
    if (GameManager* gm = GameManager::Instance()) {
        gm->BeginPeopleSave();
        SavePeopleSlotOrder();
        gm->EndPeopleSave();
    }
    ArrangePeopleSlots();
}

// ---- start-up -------------------------------------------------------------------------------

// The saved order as it can be used: an index outside the roster or already held by an earlier
// slot is dropped (its slot gets a new neighbour) and the log says so. -1 marks a missing entry.
std::vector<int> UIManager::RepairedSavedSlotOrder(int slotCount) const {
    const GameManager* gm = GameManager::Instance();
    const int roster = gm ? static_cast<int>(gm->people.size()) : 0;
    engine::PreferenceStore& store = engine::Prefs::Current();
    // Unread and rejected entries keep this -1. With a roster of 10, saved values 3, 3, 12 come
    // back as 3, -1, -1.
    std::vector<int> order(static_cast<std::size_t>(slotCount), -1);
    for (int a = 0; a < slotCount; ++a) {
        const std::string key = SlotKey(a);
        if (!store.HasKey(key)) continue;
        const int r = store.GetInt(key);
        // Only the entries before a are searched, so the first slot naming a neighbour keeps it.
        const bool repeated = std::find(order.begin(), order.begin() + a, r) != order.begin() + a;
        if (r < 0 || r >= roster || repeated) {
            engine::Log::Warning("saved '{}' holds neighbour {}, {}; the slot gets a new neighbour",
                                 key, r,
                                 repeated ? "already in another slot" : "not in the roster");
            continue;
        }
        order[a] = r;
    }
    return order;
}

// Expects the bare slots in _peopleSlotList and rebuilds both lists from them, giving each slot
// one of three outcomes: a new neighbour, a timer resumed where it stands, or coins ready.
void UIManager::PeopleListSetting() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    _peopleReadyCount = 0;
    const int slotCount = static_cast<int>(_peopleSlotList.size());
    // The whole order is read before the loop, because PeopleSlotNew and PeopleSlotMoveFirst write
    // the same keys while it runs.
    const std::vector<int> saved = RepairedSavedSlotOrder(slotCount);
    // A slot that gets a new neighbour never takes one a later slot holds by the saved order.
    _peoplePickReserved = saved;
    const engine::DateTime now = engine::DateTime::Now();
    // Slots are filled in saved order; the lists hold the filled ones only until each is met.
    const std::vector<PeopleSlot*> slots = _peopleSlotList;
    _peopleSlotList.clear();
    _peopleSlotIndexList.clear();
    for (int a = 0; a < slotCount; ++a) {
        PeopleSlot& slot = *slots[a];
        _peopleSlotList.push_back(&slot);
        const int r = saved[a];
        if (r < 0) {
            // Ready slots met earlier may have moved to the front, but the slot just added is
            // still last.
            PeopleSlotNew(static_cast<int>(_peopleSlotList.size()) - 1);
            continue;
        }
        _peopleSlotIndexList.push_back(r);
        PutPeopleIntoSlot(slot, r);
        const engine::DateTime due = gm->PeopleRewardTimer()[r];
        if (due > now) {
            PeopleSlotWaitingLook(slot);
            // At least one minute, since the time left is divided by it below.
            const double minutes = std::max(1, gm->PeopleGradeMinutesOf(r));
            const engine::TimeSpan left = due - now;
            // Places the gauge where the timer stands; 0.84 is the span from 0.08 to 0.92. With 15
            // of 60 minutes left it starts at 0.92 - 0.84 * 0.25 = 0.71 and runs for 900 seconds.
            // The min keeps it from starting below 0.08 when more than the full time is left.
            const float from = static_cast<float>(
                kGaugeReady - 0.84 * std::min(1.0, left.TotalMinutes() / minutes));
            RunGauge(slot.peopleCollectTimerGauge, from, left.TotalSeconds());
            ShowPeopleTimeLeft(slot, left);
            continue;
        }
        PeopleSlotNewLook(slot, r);
        // A state other than 0 means the coins were already seen, so the badge just switched on
        // goes off again.
        if (gm->PeopleRewardState()[r] != 0) PeopleSlotSeenLook(slot);
        gm->ShowCoinBalloon(r, true);
        PeopleSlotMoveFirst(static_cast<int>(_peopleSlotList.size()) - 1);
        ++_peopleReadyCount;
    }
    _peoplePickReserved.clear();
    // A repaired or first order is saved whole, so the next start reads what is shown.
    gm->BeginPeopleSave();
    SavePeopleSlotOrder();
    gm->EndPeopleSave();
    // PeopleSlotMoveFirst arranges the slots too, but it never runs when no coins are ready.
    ArrangePeopleSlots();
    ShowPeopleSlotCount();
}

// Prints the stored ready count without counting, so callers update _peopleReadyCount first.
void UIManager::ShowPeopleSlotCount() {
    if (!_peopleSlotCountText) return;
    _peopleSlotCountText->SetTextFormat("<color=orange>{}</color> / {}", _peopleReadyCount,
                                        _peopleSlotList.size());
}

// The slots, cloned from the template on the first frame: basicPeopleListCount and
// plusPeopleListStep more for every finished location and the one being played.
void UIManager::BuildPeopleList() {
    GameManager* gm = GameManager::Instance();
    if (!gm || !_peopleSlot || !_peopleListContent) return;
    // With 3 basic slots, 1 more per location and ClearStage() at 2, this wants 3 + 1 * (2 + 1) =
    // 6.
    int wanted = gm->basicPeopleListCount + gm->plusPeopleListStep * (gm->ClearStage() + 1);
    // PeoplePickCount is also capped by peopleCount, so PeopleSetting has to have run before the
    // list is built.
    const int drawable = gm->PeoplePickCount();
    if (wanted > drawable) {
        engine::Log::Warning(
            "the neighbour list wants {} slots but {} neighbours can fill them; "
            "{} slots",
            wanted, drawable, drawable);
        wanted = drawable;
    }
    engine::Scene& scene = GetGameObject().GetScene();
    // The extra 32 leave room for slots that PeopleSlotCreateSlot adds later; clearing the lists
    // in PeopleListSetting keeps that room.
    _peopleSlotList.reserve(static_cast<std::size_t>(wanted) + 32);
    _peopleSlotIndexList.reserve(static_cast<std::size_t>(wanted) + 32);
    for (int i = 0; i < wanted; ++i) {
        engine::GameObject& copy =
            scene.Instantiate(_peopleSlot->GetGameObject(), &_peopleListContent->GetTransform());
        copy.SetName(fmt::format("PeopleSlot{}", i + 1));
        copy.SetActive(true);
        PeopleSlot* slot = copy.GetComponent<PeopleSlot>();
        if (slot->peopleCollectTimerText) slot->peopleCollectTimerText->Reserve(16);
        _peopleSlotList.push_back(slot);
    }
    // Runs after the last clone, because it takes its slot count from the finished list.
    PeopleListSetting();
}

}  // namespace game
