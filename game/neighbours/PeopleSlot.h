// One slot of the lobby's neighbour list: the neighbour's picture, name, line, reward and coin
// timer with its collect button. The slot remembers which of its three looks it shows (waiting,
// coins new, coins seen), since the scene may give two looks the same background.
#pragma once

#include "engine/core/Component.h"

#include <glm/glm.hpp>

#include <cstddef>

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

enum class PeopleSlotLook {
    Waiting,  // the timer runs
    New,      // coins ready, not yet seen in the list
    Seen,     // coins ready and seen
};

class PeopleSlot : public engine::Cloneable<PeopleSlot> {
public:
    engine::Image* peopleSlotImage = nullptr;           // background: tells the look
    engine::Text* peopleNameText = nullptr;             // "People" + (index + 1)
    engine::Text* peopleSpeechText = nullptr;           // "People" + (index + 1) + "Speech"
    engine::Text* peopleRewardText = nullptr;           // "+ {0}" with the grade's reward
    engine::Image* peopleThumbnailSlotImage = nullptr;  // picture frame, coloured by grade
    engine::Image* peopleThumbnail = nullptr;           // the neighbour's picture
    engine::Button* peopleCollectButton = nullptr;      // collect, or the video while waiting
    engine::Image* peopleCollectTimerGauge = nullptr;   // fill 0.08 at the start, 0.92 ready
    engine::Image* peopleCollectTimerBoxImage = nullptr;
    engine::Text* peopleCollectTimerText = nullptr;  // time left, or the collect word
    engine::GameObject* peopleNewMark = nullptr;     // the "New" badge

    PeopleSlotLook look = PeopleSlotLook::Waiting;

    // The neighbour tutorial lifts the collect button onto its overlay; this puts it back.
    void ReturnCollectButton();

    void RemapReferences(const engine::CloneMap& map) override;

protected:
    void Awake() override;

private:
    bool _homeKnown = false;
    glm::vec3 _collectButtonHome{0.0f};
    std::size_t _collectButtonSibling = 0;
};

}  // namespace game
