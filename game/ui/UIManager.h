// The interface manager: owns every interface object of the game scene. The lobby, the stage play
// display, the screen-shot screen and every popup hang their controls here as scene references,
// set by the scene builder; the manager carries the operations the controls call.
//
// Operations of other subsystems that live on the manager are written in their own folders
// (the neighbour card in neighbours/, the energy popup in economy/ …); this header lists them all.
#pragma once

#include "engine/core/Singleton.h"
#include "engine/routine/Routine.h"
#include "engine/time/DateTime.h"
#include "engine/time/TimeSpan.h"

#include <fmt/format.h>
#include <glm/glm.hpp>

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class Image;
class ParticleSystem;
class RawImage;
class RectTransform;
class RenderTexture;
class ScrollRect;
class Slider;
class Text;
class Transform;
}  // namespace engine

namespace game {

class GameManager;
class LocationSlot;
class PeopleSlot;

class UIManager : public engine::Singleton<UIManager> {
public:
    // ---- lists and marks kept in step with the game (ui/UIManager.cpp) -------------------------
    // Refreshes every location slot: locked or open, its title, level and gauge, the selection.
    void LocationListSetting();
    // Sizes the target row and the stamp row to the selected location's number of targets.
    void StageCorrectSetting();
    // Marks the language shown in both option popups.
    void LanguageMarkInit();
    // Shows the current gold in the lobby's gold counter (economy/GoldCounter.cpp).
    void GoldChange();
    // The counter's punch as a coin lands on it: the icon swells to 1.1 and settles.
    void PunchGoldCounter();
    // Opens or closes the location list; during the location tutorial it points at location 2.
    void OpenStageListPopup();
    // The welcome banner's slides are done (or cut short): the play button comes back when
    // nothing else holds the lobby.
    void WelcomeEnd();

    // ---- shared --------------------------------------------------------------------------------
    fmt::memory_buffer _stringBuilder;                 // one reusable buffer for composed texts
    engine::RectTransform* canvasTransform = nullptr;  // root rectangle; its width is the screen W

    // ---- screens -------------------------------------------------------------------------------
    engine::CanvasGroup* _lobbyCanvas = nullptr;
    engine::CanvasGroup* _gameCanvas = nullptr;
    engine::CanvasGroup* _screenShotCanvas = nullptr;

    // ---- welcome banner ------------------------------------------------------------------------
    engine::GameObject* _welcome = nullptr;
    engine::Transform* _welcomeImageTransform = nullptr;
    engine::GameObject* gamePlayButton = nullptr;  // the lobby's start button

    // ---- popups: the object shown or hidden, and the panel that grows and shrinks --------------
    engine::GameObject* _optionPopupObject = nullptr;
    engine::Transform* _optionPopupPanel = nullptr;
    engine::GameObject* _gameOptionPopupObject = nullptr;
    engine::Transform* _gameOptionPopupPanel = nullptr;
    engine::GameObject* _stageListPopupObject = nullptr;
    engine::Transform* _stageListPopupPanel = nullptr;
    engine::GameObject* _adNotReadyPopupObject = nullptr;
    engine::Transform* _adNotReadyPopupPanel = nullptr;
    engine::GameObject* _ratePopupObject = nullptr;
    engine::Transform* _ratePopupPanel = nullptr;
    engine::GameObject* _peopleListPopupObject = nullptr;
    engine::Transform* _peopleListPopupPanel = nullptr;
    engine::GameObject* _peopleRewardADPopupObject = nullptr;
    engine::Transform* _peopleRewardADPopupPanel = nullptr;
    engine::GameObject* _newPeoplePopupObject = nullptr;
    engine::Transform* _newPeoplePopupPanel = nullptr;
    engine::GameObject* _chargeEnergyADPopupObject = nullptr;
    engine::Transform* _chargeEnergyADPopupPanel = nullptr;
    engine::GameObject* _gameClearPopupObject = nullptr;
    engine::Transform* _gameClearPopupPanel = nullptr;
    engine::GameObject* _gameContinuePopupObject = nullptr;
    engine::Transform* _gameContinuePopupPanel = nullptr;
    engine::GameObject* _gameDefeatPopupObject = nullptr;
    engine::Transform* _gameDefeatPopupPanel = nullptr;

    // The notice that no video can be shown now; a toggle like every popup.
    void OpenADNotReadyPopup();

    // ---- lobby header and the selected location ------------------------------------------------
    engine::Text* lobbyStageTitleText = nullptr;
    engine::Text* lobbyStageLevelText = nullptr;
    engine::Slider* lobbyStageLevelGauge = nullptr;
    engine::Image* lobbyStageLevelGaugeImage = nullptr;
    std::array<std::string, 2> lobbyStageLevelGaugeSprites;  // below the last level, at it
    engine::Text* lobbyStageInfoTitleText = nullptr;
    engine::Image* lobbyStageInfoThumbnail = nullptr;
    engine::Text* lobbyStageInfoLevelText = nullptr;
    engine::Slider* lobbyStageInfoLevelGauge = nullptr;
    engine::Image* lobbyStageInfoLevelGaugeImage = nullptr;
    engine::Text* lobbyStageUpgradePriceText = nullptr;
    engine::GameObject* lobbyStageLevelUpCompleteButton = nullptr;
    engine::Text* lobbyStagePeopleCountText = nullptr;
    engine::GameObject* lobbyNewPeopleMark = nullptr;

    // ---- lobby energy and gold -----------------------------------------------------------------
    engine::Text* lobbyEnergyText = nullptr;
    engine::Button* lobbyChargeEnergyButton = nullptr;
    engine::Text* lobbyChargeEnergyText = nullptr;
    engine::Transform* lobbyGoldIconTransform = nullptr;
    engine::Text* lobbyGoldText = nullptr;

    // Opens the charge-energy popup, or closes it when it shows; nothing while its panel moves.
    void OpenChargeEnergyPopup();

    // ---- neighbour info card -------------------------------------------------------------------
    engine::GameObject* lobbyPeopleInfoPopup = nullptr;
    engine::Image* lobbyPeopleInfoThumbnail = nullptr;
    engine::Text* lobbyPeopleInfoNameText = nullptr;
    engine::Text* lobbyPeopleInfoSpeechText = nullptr;

    // Opens the card of neighbour `index`, or closes the open card (the camera flies back).
    void OpenPeopleInfoPopup(int index);
    bool IsPeopleInfoPopupOpen() const;

    // ---- screen shot ---------------------------------------------------------------------------
    std::vector<engine::GameObject*> screenShotButtonIcons;
    engine::RawImage* screenShotImage = nullptr;
    engine::GameObject* closeButton = nullptr;
    engine::GameObject* cancleButton = nullptr;
    engine::CanvasGroup* screenShotFlash = nullptr;  // the white flash after a capture

    // The lobby's camera button and the screen-shot screen's close button: switches between
    // the lobby and the framing screen. Nothing while either fade runs or an upgrade shows.
    void OpenScreenShot();
    // The shutter: hides the screen-shot screen so the frame is drawn without it, then the
    // manager captures it. Nothing while a picture waits.
    void ScreenShot();
    // A capture is ready: the screen-shot screen comes back, with the flash.
    void ScreenShotEnd();
    // The screen-shot screen's buttons and picture for a capture that waits, or for none.
    void ShowScreenShotWaiting(bool waiting, engine::RenderTexture* picture);

private:
    void EnterScreenShot(GameManager& gm);
    void LeaveScreenShot(GameManager& gm);

public:
    // ---- location list -------------------------------------------------------------------------
    engine::ScrollRect* _locationListScrollRect = nullptr;
    engine::RectTransform* _locationListContent = nullptr;
    LocationSlot* _locationSlot = nullptr;  // the template each location's slot is copied from
    std::vector<LocationSlot*> _locationSlotList;
    std::vector<std::string> _locationSlotSprites;                  // complete, open, locked
    std::vector<std::string> _locationLevelGaugeSprites;            // complete, open
    std::vector<std::string> _locationLevelGaugeBackgroundSprites;  // complete, open
    std::vector<std::string> _locationThumbnailSlotSprites;         // complete, open, locked
    std::vector<std::string> _locationSlotButtonSprites;            // visit, selected
    std::vector<std::string> locationThumbnailSprites;              // one per location
    const std::vector<LocationSlot*>& LocationSlotList() const { return _locationSlotList; }

    // ---- neighbour list ------------------------------------------------------------------------
    engine::Button* peopleCollectAllButton = nullptr;
    engine::ScrollRect* _peopleListScrollRect = nullptr;
    engine::RectTransform* _peopleListContent = nullptr;
    PeopleSlot* _peopleSlot = nullptr;  // the template each neighbour slot is copied from
    std::vector<PeopleSlot*> _peopleSlotList;
    std::vector<int> _peopleSlotIndexList;
    int _peopleReadyCount = 0;
    engine::Text* _peopleSlotCountText = nullptr;
    std::vector<std::string> _peopleCollectIconSprites;
    std::vector<std::string> _peopleCollectTimerGaugeSprites;
    engine::Button* peopleRewardADButton = nullptr;
    engine::Text* peopleADButtonText = nullptr;
    engine::RawImage* _newPeopleThumbnailImage = nullptr;
    engine::Text* _newPeopleNameText = nullptr;
    engine::Text* _newPeopleSpeechText = nullptr;
    std::vector<std::string> _peopleThumbnailSlotSprites;
    std::vector<std::string> _peopleThumbnailSprites;  // one portrait per neighbour
    const std::vector<PeopleSlot*>& PeopleSlotList() const { return _peopleSlotList; }
    std::vector<int>& PeopleSlotIndexList() { return _peopleSlotIndexList; }
    const std::vector<int>& PeopleSlotIndexList() const { return _peopleSlotIndexList; }

    // ---- neighbour slots (neighbours/PeopleSlots.cpp) -------------------------------------------
    // Fills every slot at start-up from the saved order; ready slots go to the top.
    void PeopleListSetting();
    // Gives an empty slot its first neighbour.
    void PeopleSlotNew(int slotIndex);
    // After neighbour `index` was collected: its slot takes another neighbour and goes last.
    void PeopleSlotWaiting(int index);
    // One more slot, shown at the top.
    void PeopleSlotCreateSlot();
    // Moves the slot at `slotIndex` to the top.
    void PeopleSlotMoveFirst(int slotIndex);
    // Position of neighbour `index` in the list, or -1.
    int PeopleSlotPositionOf(int index) const;
    void PeopleSlotWaitingLook(PeopleSlot& slot);
    void PeopleSlotNewLook(PeopleSlot& slot, int index);
    void PeopleSlotSeenLook(PeopleSlot& slot);
    // "5 : 07" with an hour or more left, else "42 : 05" (minutes and seconds).
    void ShowPeopleTimeLeft(PeopleSlot& slot, engine::TimeSpan left);

    // ---- neighbour rewards (neighbours/PeopleRewardCheck.cpp) ----------------------------------
    // Once a second in the lobby: the slots' timers and looks, the badge, the collect-all button
    // and the ready count. Ends when a stage play starts.
    engine::Routine PeopleRewardCheck();
    void PeopleRewardCheckPass();
    void ShowPeopleSlotCount();

    // ---- neighbour popups (neighbours/PeopleListPopup.cpp) --------------------------------------
    void OpenPeopleListPopup();
    void OpenNewPeoplePopup(int index);
    void OpenPeopleRewardADPopup(int index);
    bool IsOpenPeopleRewardADPopup() const;
    bool IsPeopleListPopupOpen() const;

    // ---- options -------------------------------------------------------------------------------
    std::vector<std::string> optionHandleSprites;  // muted, sounding
    engine::Slider* optionSoundSlider = nullptr;
    engine::Image* optionSoundHandle = nullptr;
    engine::Slider* optionBGMSlider = nullptr;
    engine::Image* optionBGMHandle = nullptr;
    std::vector<engine::GameObject*> optionLanguageMarks;  // one per language, in code order
    engine::Slider* gameOptionSoundSlider = nullptr;
    engine::Image* gameOptionSoundHandle = nullptr;
    engine::Slider* gameOptionBGMSlider = nullptr;
    engine::Image* gameOptionBGMHandle = nullptr;
    std::vector<engine::GameObject*> gameOptionLanguageMarks;

    engine::DateTime optionTime;  // when the stage play's option popup opened (its pause began)

    // ---- option and rating popups (ui/LobbyPopupOps.cpp) ---------------------------------------
    // The lobby's options; not while a location upgrade runs.
    void OpenOptionPopup();
    // The stage play's options: opening pauses the game (time scale 0) while the clock runs;
    // closing resumes it and moves the clock's end later by the pause.
    void OpenGameOptionPopup();
    // Closes the stage play's options at once, the pause credited (giving up from them).
    void CloseGameOptionPopupNow();
    // Whether the stage play's options hold the game paused.
    bool GamePaused() const { return _gamePaused; }
    // Effects (music) on at 1, off at 0, from a switch of either option popup; both popups'
    // switches and handles follow.
    void ChangeSound(engine::Slider& slider);
    void ChangeBGM(engine::Slider& slider);
    // A switch's handle at `value`: the off sprite (index 0) at 0, else the on one (index 1).
    static void ShowSwitchHandle(engine::Image* handle, const std::vector<std::string>& sprites,
                                 float value);
    // Opens the game's store page and closes the rating popup.
    void GoToMarket();
    // The store address GoToMarket opens; only https and the phones' store schemes are taken.
    std::string storeAddress;
    // Whether an address may be handed to the platform to open.
    static bool IsStoreAddress(std::string_view address);

    // ---- tutorials -----------------------------------------------------------------------------
    engine::GameObject* tutorialBackground = nullptr;  // full-screen dimming overlay
    engine::Transform* locationListButtonTransform = nullptr;
    engine::GameObject* locationListGuideArrow = nullptr;
    engine::GameObject* locationSelectGuideArrow = nullptr;
    engine::Transform* peopleListButtonTransform = nullptr;
    engine::GameObject* peopleListGuideArrow = nullptr;
    engine::GameObject* peopleCollectGuideArrow = nullptr;

    // ---- stage play display --------------------------------------------------------------------
    engine::Slider* stageTimerGauge = nullptr;
    engine::Text* stageTimerText = nullptr;
    engine::Transform* _targetImageTransform = nullptr;
    engine::Transform* _startImageTransform = nullptr;
    std::vector<engine::Transform*> correctTransforms;  // target slots; child 0 is the icon
    std::vector<engine::Transform*> correctIconTransforms;
    std::vector<engine::GameObject*> correctIconObjects;
    std::vector<engine::Image*> correctIconImages;
    engine::ParticleSystem* correctParticle = nullptr;
    engine::GameObject* pickPanel = nullptr;
    engine::Button* hintADButton = nullptr;
    engine::GameObject* hintADIcon = nullptr;
    engine::Text* hintADTimeText = nullptr;
    engine::Button* timeADButton = nullptr;
    engine::GameObject* timeADIcon = nullptr;
    engine::Text* timeADTimeText = nullptr;

    // ---- result screens ------------------------------------------------------------------------
    engine::Text* clearTimeText = nullptr;
    engine::Text* clearRewardText = nullptr;
    std::vector<engine::Transform*> clearCorrectTransforms;  // stamp slots: icon, then particle
    std::vector<engine::Transform*> clearCorrectIconTransforms;
    std::vector<engine::GameObject*> clearCorrectIconObjects;
    std::vector<engine::GameObject*> clearCorrectParticle;
    engine::Text* continueTimerText = nullptr;
    engine::Slider* continueTimerGauge = nullptr;

    // ==== stage play (game/play/) ====
    engine::Text* stageTimeChangeText = nullptr;  // the "+5" / "-5" that floats up by the clock
    engine::Image* continueTimerRing = nullptr;   // the continue offer's ring, drained as it counts

    // The lobby's start button: energy, the targets and the five-second intro.
    void GameStart();
    // Parts of the stage play display slide away.
    void GameEnd();
    void StageClear();
    void TimeOver();
    // The continue offer's three seconds, then the defeat.
    engine::Routine ContinueTimer();
    void StageContinue();
    void StageOver();
    void StageRetry();
    void GoToLobby();
    // Floats "+N" or "-N" up from the clock.
    void ShowStageTimeChange(int seconds);
    // Whether any result popup's panel is still growing or shrinking.
    bool ResultPanelMoving() const;
    // The continue offer is counting down.
    bool ContinueCounting() const;

private:
    void ResetStageClockDisplay(int stageTime);
    void PlayStageIntro(GameManager& gm);
    glm::vec2 CanvasSize() const;
    void LandStamps(int count);
    void ShowDueCoinBalloons();
    void CloseResultPopup(engine::GameObject* popup, engine::Transform* panel);
    void SlideHelpButtonIn(engine::Button* button, glm::vec3 home, bool usable);
    float HelpButtonAway(float homeX) const;

    glm::vec3 _hintADHome{0.0f};  // where the layout put the help buttons
    glm::vec3 _timeADHome{0.0f};
    bool _helpHomesRead = false;

    float _introClock = 0.0f;      // times the intro when the scene gives it no banner
    float _lobbyComeClock = 0.0f;  // times the lobby's fade-in on the way back
    glm::vec3 _stageTimeChangeHome{0.0f};
    bool _stageTimeChangeHomeKept = false;

public:
    // ==== end of stage play ====

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    void BuildLocationList();
    void BuildPeopleList();
    int PeoplePick(int keep) const;
    void PutPeopleIntoSlot(PeopleSlot& slot, int index);
    void StartPeopleTimer(PeopleSlot& slot, int index);
    void SavePeopleSlotOrder();
    void ArrangePeopleSlots();
    std::vector<int> RepairedSavedSlotOrder(int slotCount) const;
    void PointAtFirstCollectButton();
    void SeeNewSlots();
    std::vector<int> _peoplePickReserved;  // saved slot neighbours not yet placed at start-up
    int _rewardCandidate = 0;  // the reward check's slotted neighbour whose coins come last
    void ShowMutedSliders();
    void ResumeFromGameOption();
    bool _gamePaused = false;
    void PlayWelcome();
    void PointAtSecondLocation();
    bool SecondVisitButtonLifted() const;
    void ArrangeRow(const std::vector<engine::Transform*>& row, int shown) const;
};

}  // namespace game
