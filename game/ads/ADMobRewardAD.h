// The bookkeeping every rewarded video shares: three flags for each kind of reward and the one
// pacing time after which the video buttons may be pressed again.
//
// Result handlers only record what happened in these flags; each feature's reward routine waits
// for its earned flag, clears it and applies the reward, all on the frame loop. The state is
// class-wide, one copy for the process, and nothing of it is saved.
#pragma once

#include "engine/core/Singleton.h"
#include "engine/routine/Routine.h"
#include "engine/time/DateTime.h"

#include <functional>
#include <string>
#include <string_view>

namespace engine {
class Scene;
}

namespace game {

// The kinds of reward a video can buy, in the order of every per-kind list.
enum class RewardKind { Test, PeopleTime, Hint, TimePlus, ChargeEnergy, ClearReward, Continue };

// What the ad network hands its event handlers besides the sender; the handlers read neither.
struct ADEventArgs {};

class ADMobRewardAD : public engine::Singleton<ADMobRewardAD> {
public:
    // ---- asked for: a feature wants that kind's video ------------------------------------------
    static inline bool ShowTestAD = false;
    static inline bool ShowPeopleTimeAD = false;
    static inline bool ShowHintAD = false;
    static inline bool ShowTimePlusAD = false;
    static inline bool ShowChargeEnergyAD = false;
    static inline bool ShowClearRewardAD = false;
    static inline bool ShowContinueAD = false;

    // ---- earned: watched to the end, not yet applied by its reward routine ---------------------
    static inline bool EarnedTestReward = false;
    static inline bool EarnedPeopleTimeADReward = false;
    static inline bool EarnedHintADReward = false;
    static inline bool EarnedTimePlusADReward = false;
    static inline bool EarnedChargeEnergyADReward = false;
    static inline bool EarnedClearRewardADReward = false;
    static inline bool EarnedContinueADReward = false;

    // ---- loaded: a video of that kind is ready to show -----------------------------------------
    static inline bool LoadedTestAD = false;
    static inline bool LoadedPeopleTimeAD = false;
    static inline bool LoadedHintAD = false;
    static inline bool LoadedTimePlusAD = false;
    static inline bool LoadedChargeEnergyAD = false;
    static inline bool LoadedClearRewardAD = false;
    static inline bool LoadedContinueAD = false;

    // The earliest moment the video buttons are usable again; the minimum until a paced reward.
    static inline engine::DateTime nextADTime = engine::DateTime::MinValue();

    // How long the video buttons rest after a paced reward.
    static constexpr int PacingSeconds = 20;

    static bool& ShowFlag(RewardKind kind);
    static bool& EarnedFlag(RewardKind kind);
    static bool& LoadedFlag(RewardKind kind);

    // ---- the rewarded-video convention ---------------------------------------------------------
    // Stores the SDK's one result handler, which runs onEarned on the result "1" only, and asks
    // for a video. With no video ready nothing happens, now or later.
    static void RequestRewardedVideo(std::function<void()> onEarned);
    // The same for a paced reward: on "1", nextADTime becomes now + PacingSeconds, the kind's
    // earned flag is set, and owner's routine of that name is stopped and started afresh from
    // rewardRoutine, which waits for the flag and applies the reward.
    static void RequestPacedRewardedVideo(RewardKind kind, engine::Component& owner,
                                          std::string routineName,
                                          std::function<engine::Routine()> rewardRoutine);
    // What a paced handler does on "1" (above).
    static void EarnPacedReward(RewardKind kind, engine::Component& owner,
                                std::string_view routineName,
                                const std::function<engine::Routine()>& rewardRoutine);

    // Back to a new start: every flag false, nextADTime at the minimum, and no result handler
    // left at the SDK (one bound to the last scene's managers would point at nothing).
    static void ResetForNewScene();

    // ---- ad-network event handlers ---------------------------------------------------------
    // A video opens: time-scaled motion stops behind it.
    static void HandleOnADOpening(const void* sender, const ADEventArgs& args);
    // A video of that kind is available.
    static void TestADHandleOnADLoaded(const void* sender, const ADEventArgs& args);
    static void PeopleTimeADHandleOnADLoaded(const void* sender, const ADEventArgs& args);
    static void HintADHandleOnADLoaded(const void* sender, const ADEventArgs& args);
    static void TimePlusADHandleOnADLoaded(const void* sender, const ADEventArgs& args);
    static void ChargeEnergyADHandleOnADLoaded(const void* sender, const ADEventArgs& args);
    static void ClearRewardADHandleOnADLoaded(const void* sender, const ADEventArgs& args);
    static void ContinueADHandleOnADLoaded(const void* sender, const ADEventArgs& args);
    // The player earned that kind's reward.
    static void TestADHandleOnUserEarnedReward(const void* sender, const ADEventArgs& args);
    static void PeopleTimeADHandleOnUserEarnedReward(const void* sender, const ADEventArgs& args);
    static void HintADHandleOnUserEarnedReward(const void* sender, const ADEventArgs& args);
    static void TimePlusADHandleOnUserEarnedReward(const void* sender, const ADEventArgs& args);
    static void ChargeEnergyADHandleOnUserEarnedReward(const void* sender, const ADEventArgs& args);
    static void ClearRewardADHandleOnUserEarnedReward(const void* sender, const ADEventArgs& args);
    static void ContinueADHandleOnUserEarnedReward(const void* sender, const ADEventArgs& args);
};

// Adds the object that carries ADMobRewardAD and the energy refill's video source to the game
// scene, after putting the video bookkeeping back to a new start.
void BuildRewardedAds(engine::Scene& scene);

}  // namespace game
