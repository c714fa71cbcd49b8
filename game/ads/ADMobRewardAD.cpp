// The rewarded-video convention, the paced reward and the ad network's handlers.
#include "game/ads/ADMobRewardAD.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/publisher/RewardedVideo.h"
#include "engine/time/Time.h"
#include "engine/time/TimeSpan.h"
#include "game/ads/ChargeEnergyADSource.h"

#include <utility>

namespace game {

// Shows rewarded videos and keeps a shown, an earned and a loaded flag for each kind of reward,
// shared by the whole class rather than held per object. A request installs a result handler and
// then shows the video; a paced request leads on success to EarnPacedReward, which sets the next
// ad time, raises the earned flag and restarts the owner's reward routine. Because this state
// outlives a scene, BuildRewardedAds clears it before it creates the new scene's ad object.
bool& ADMobRewardAD::ShowFlag(RewardKind kind) {
    switch (kind) {
        case RewardKind::Test:
            return ShowTestAD;
        case RewardKind::PeopleTime:
            return ShowPeopleTimeAD;
        case RewardKind::Hint:
            return ShowHintAD;
        case RewardKind::TimePlus:
            return ShowTimePlusAD;
        case RewardKind::ChargeEnergy:
            return ShowChargeEnergyAD;
        case RewardKind::ClearReward:
            return ShowClearRewardAD;
        case RewardKind::Continue:
            return ShowContinueAD;
    }
    // Reached only by a value outside the listed kinds; it gives the function a valid reference to
    // return.
    return ShowTestAD;
}

// Returns a reference, so callers can write through it: EarnedFlag(RewardKind::Hint) = true sets
// EarnedHintADReward. A new kind needs a case in all three of these lookups, or it would share the
// Test flags.
bool& ADMobRewardAD::EarnedFlag(RewardKind kind) {
    switch (kind) {
        case RewardKind::Test:
            return EarnedTestReward;
        case RewardKind::PeopleTime:
            return EarnedPeopleTimeADReward;
        case RewardKind::Hint:
            return EarnedHintADReward;
        case RewardKind::TimePlus:
            return EarnedTimePlusADReward;
        case RewardKind::ChargeEnergy:
            return EarnedChargeEnergyADReward;
        case RewardKind::ClearReward:
            return EarnedClearRewardADReward;
        case RewardKind::Continue:
            return EarnedContinueADReward;
    }
    return EarnedTestReward;
}

bool& ADMobRewardAD::LoadedFlag(RewardKind kind) {
    switch (kind) {
        case RewardKind::Test:
            return LoadedTestAD;
        case RewardKind::PeopleTime:
            return LoadedPeopleTimeAD;
        case RewardKind::Hint:
            return LoadedHintAD;
        case RewardKind::TimePlus:
            return LoadedTimePlusAD;
        case RewardKind::ChargeEnergy:
            return LoadedChargeEnergyAD;
        case RewardKind::ClearReward:
            return LoadedClearRewardAD;
        case RewardKind::Continue:
            return LoadedContinueAD;
    }
    return LoadedTestAD;
}

// ---- the convention ---------------------------------------------------------------------------

void ADMobRewardAD::RequestRewardedVideo(std::function<void()> onEarned) {
    engine::RewardedVideo* video = engine::RewardedVideo::Current();
    // With no video service the request ends here and onEarned is dropped without being called.
    if (!video) return;
    // Set before Show, so a result reported during Show already finds its handler.
    video->SetResultHandler([onEarned = std::move(onEarned)](std::string_view code) {
        // Any other code leaves the reward ungiven, and the caller is not told.
        if (code == "1") onEarned();
    });
    video->Show();
}

void ADMobRewardAD::RequestPacedRewardedVideo(RewardKind kind, engine::Component& owner,
                                              std::string routineName,
                                              std::function<engine::Routine()> rewardRoutine) {
    // The name and the routine maker are moved into the callback because the result can arrive
    // after this function has returned. The owner is held by reference only, so it must still
    // exist when the reward is earned.
    RequestRewardedVideo(
        [kind, &owner, name = std::move(routineName), make = std::move(rewardRoutine)] {
            EarnPacedReward(kind, owner, name, make);
        });
}

void ADMobRewardAD::EarnPacedReward(RewardKind kind, engine::Component& owner,
                                    std::string_view routineName,
                                    const std::function<engine::Routine()>& rewardRoutine) {
    // The pause counts from the moment the reward is earned, not from the request.
    nextADTime = engine::DateTime::Now() + engine::TimeSpan::FromSeconds(PacingSeconds);
    // Raised before the routine starts, so the routine can rely on it from its first step.
    EarnedFlag(kind) = true;
    // A routine still running under this name is stopped first, so two rewards in quick succession
    // do not leave two copies running. The maker is then called for a fresh routine each time.
    owner.StopRoutine(routineName);
    owner.StartRoutine(routineName, rewardRoutine());
}

void ADMobRewardAD::ResetForNewScene() {
    // Must list every kind: one left out would carry its flags over into the next scene.
    constexpr RewardKind kinds[] = {RewardKind::Test,         RewardKind::PeopleTime,
                                    RewardKind::Hint,         RewardKind::TimePlus,
                                    RewardKind::ChargeEnergy, RewardKind::ClearReward,
                                    RewardKind::Continue};
    for (const RewardKind kind : kinds) {
        ShowFlag(kind) = false;
        EarnedFlag(kind) = false;
        LoadedFlag(kind) = false;
    }
    // The earliest date there is, so a pause begun in the previous scene does not hold back the
    // new one.
    nextADTime = engine::DateTime::MinValue();
    if (engine::RewardedVideo* video = engine::RewardedVideo::Current()) {
        // The old handler may refer to a component of the previous scene, so a late result must
        // not reach it.
        video->SetResultHandler(nullptr);
        video->SetOpeningHandler([] { HandleOnADOpening(nullptr, ADEventArgs{}); });
    }
}

// ---- ad-network handlers ----------------------------------------------------------------------

void ADMobRewardAD::HandleOnADOpening(const void*, const ADEventArgs&) {
    // Stops scaled game time as the ad opens; the sender and the arguments are not used.
    engine::Time::SetTimeScale(0.0f);
}

// The loaded handlers below each raise the flag of their own kind and do nothing else.
void ADMobRewardAD::TestADHandleOnADLoaded(const void*, const ADEventArgs&) {
    LoadedTestAD = true;
}
void ADMobRewardAD::PeopleTimeADHandleOnADLoaded(const void*, const ADEventArgs&) {
    LoadedPeopleTimeAD = true;
}
void ADMobRewardAD::HintADHandleOnADLoaded(const void*, const ADEventArgs&) {
    LoadedHintAD = true;
}
void ADMobRewardAD::TimePlusADHandleOnADLoaded(const void*, const ADEventArgs&) {
    LoadedTimePlusAD = true;
}
void ADMobRewardAD::ChargeEnergyADHandleOnADLoaded(const void*, const ADEventArgs&) {
    LoadedChargeEnergyAD = true;
}
void ADMobRewardAD::ClearRewardADHandleOnADLoaded(const void*, const ADEventArgs&) {
    LoadedClearRewardAD = true;
}
void ADMobRewardAD::ContinueADHandleOnADLoaded(const void*, const ADEventArgs&) {
    LoadedContinueAD = true;
}

// The earned handlers only raise a flag. Unlike EarnPacedReward, they neither move nextADTime nor
// start a reward routine.
void ADMobRewardAD::TestADHandleOnUserEarnedReward(const void*, const ADEventArgs&) {
    EarnedTestReward = true;
}
void ADMobRewardAD::PeopleTimeADHandleOnUserEarnedReward(const void*, const ADEventArgs&) {
    EarnedPeopleTimeADReward = true;
}
void ADMobRewardAD::HintADHandleOnUserEarnedReward(const void*, const ADEventArgs&) {
    EarnedHintADReward = true;
}
void ADMobRewardAD::TimePlusADHandleOnUserEarnedReward(const void*, const ADEventArgs&) {
    EarnedTimePlusADReward = true;
}
void ADMobRewardAD::ChargeEnergyADHandleOnUserEarnedReward(const void*, const ADEventArgs&) {
    EarnedChargeEnergyADReward = true;
}
void ADMobRewardAD::ClearRewardADHandleOnUserEarnedReward(const void*, const ADEventArgs&) {
    EarnedClearRewardADReward = true;
}
void ADMobRewardAD::ContinueADHandleOnUserEarnedReward(const void*, const ADEventArgs&) {
    EarnedContinueADReward = true;
}

// ---- scene ------------------------------------------------------------------------------------

void BuildRewardedAds(engine::Scene& scene) {
    // A restart is a new start: a stale earned flag would hand out a reward nobody watched.
    ADMobRewardAD::ResetForNewScene();
    // Created after the reset, so both components start out with cleared flags.
    engine::GameObject& object = scene.CreateObject("ADMobRewardAD");
    object.AddComponent<ADMobRewardAD>();
    object.AddComponent<ChargeEnergyADSource>();
}

}  // namespace game
