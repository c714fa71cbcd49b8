// The bookkeeping every rewarded video shares: three flags for each kind of reward and the one
// pacing time after which the video buttons may be pressed again.
//
// Result handlers only record what happened in these flags; each feature's reward routine waits
// for its earned flag, clears it and applies the reward, all on the frame loop. The state is
// class-wide, one copy for the process, and nothing of it is saved.
#pragma once

#include "engine/core/Singleton.h"
#include "engine/time/DateTime.h"

namespace game {

// The kinds of reward a video can buy, in the order of every per-kind list.
enum class RewardKind { Test, PeopleTime, Hint, TimePlus, ChargeEnergy, ClearReward, Continue };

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
};

}  // namespace game
