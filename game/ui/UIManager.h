// The interface manager: owns every interface object of the game scene. The lobby, popups and
// stage play screens hang their controls here as scene references.
#pragma once

#include "engine/core/Singleton.h"

#include <array>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Image;
class Slider;
class Text;
class Transform;
}  // namespace engine

namespace game {

class UIManager : public engine::Singleton<UIManager> {
public:
    // ---- lobby: the selected location -------------------------------------------------------
    engine::Text* lobbyStageUpgradePriceText = nullptr;
    engine::Text* lobbyStageTitleText = nullptr;
    engine::Text* lobbyStageInfoTitleText = nullptr;
    engine::Image* lobbyStageInfoThumbnail = nullptr;
    std::vector<std::string> locationThumbnailSprites;  // one sprite per location
    engine::Text* lobbyStageLevelText = nullptr;
    engine::Text* lobbyStageInfoLevelText = nullptr;
    engine::Slider* lobbyStageLevelGauge = nullptr;
    engine::Slider* lobbyStageInfoLevelGauge = nullptr;
    engine::Image* lobbyStageLevelGaugeImage = nullptr;
    engine::Image* lobbyStageInfoLevelGaugeImage = nullptr;
    std::array<std::string, 2> lobbyStageLevelGaugeSprites;  // below the last level, at it
    engine::Text* lobbyStagePeopleCountText = nullptr;

    // ---- neighbour info card -----------------------------------------------------------------
    engine::GameObject* lobbyPeopleInfoPopup = nullptr;
    engine::Image* lobbyPeopleInfoThumbnail = nullptr;
    engine::Text* lobbyPeopleInfoNameText = nullptr;
    engine::Text* lobbyPeopleInfoSpeechText = nullptr;
    engine::GameObject* gamePlayButton = nullptr;      // the lobby's start button
    std::vector<std::string> _peopleThumbnailSprites;  // one portrait per neighbour

    // Opens the card of neighbour `index`, or closes the open card (the camera flies back).
    void OpenPeopleInfoPopup(int index);
    bool IsPeopleInfoPopupOpen() const;

    // ---- tutorials --------------------------------------------------------------------------
    engine::GameObject* tutorialBackground = nullptr;  // full-screen dimming overlay
    engine::Transform* locationListButtonTransform = nullptr;
    engine::GameObject* locationListGuideArrow = nullptr;
    engine::GameObject* locationSelectGuideArrow = nullptr;
};

}  // namespace game
