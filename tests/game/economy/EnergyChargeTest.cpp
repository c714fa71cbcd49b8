// The refill clock on the real game scene: the catch-up on opening after an absence, the points
// granted while the game runs, the lobby energy label, stage-play-like spending from full, time
// spent in the background, the clock turned back, a daylight-saving change between two sessions,
// a charge time the scene set to nothing, and the refill video with its refusals.
//
// Unless a case says otherwise: 10 points at most, one point every 20 minutes, and the game opens
// on 10 June 2026 with its first frame exactly at the opening time.
#include "engine/core/GameObject.h"
#include "engine/platform/publisher/ScriptedRewardedVideo.h"
#include "engine/prefs/MemoryPreferenceStore.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"
#include "game/ads/ADMobRewardAD.h"
#include "game/ui/UIManager.h"
#include "tests/game/support/GameFixture.h"
#include "tests/support/WarningLog.h"
#include "tests/support/ZoneGuard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace game {
namespace {

using engine::DateTime;
using engine::TimeSpan;

DateTime At(int hour, int minute, int second = 0) {
    return DateTime::FromLocal(2026, 6, 10, hour, minute, second);
}

// Remembers the highest energy ever written, so a write above the maximum that a later write
// covers up is still seen.
class EnergyWriteSpy : public engine::MemoryPreferenceStore {
public:
    void SetInt(std::string_view key, int value) override {
        if (key == "Energy") highestEnergy = std::max(highestEnergy, value);
        MemoryPreferenceStore::SetInt(key, value);
    }
    int highestEnergy = -1;
};

void ResetVideoFlags() {
    ADMobRewardAD::ShowChargeEnergyAD = false;
    ADMobRewardAD::EarnedChargeEnergyADReward = false;
    ADMobRewardAD::LoadedChargeEnergyAD = false;
    ADMobRewardAD::EarnedHintADReward = false;
    ADMobRewardAD::EarnedPeopleTimeADReward = false;
    ADMobRewardAD::nextADTime = DateTime::MinValue();
}

// A popup as the lobby builds one: a hidden object with a panel that grows and shrinks.
struct TestPopup {
    engine::GameObject* object = nullptr;
    engine::Transform* panel = nullptr;
};

class EnergyCharge : public test::GameFixture {
protected:
    EnergyCharge() {
        ResetVideoFlags();
        engine::Prefs::SetCurrent(&spy);
    }
    ~EnergyCharge() override {
        engine::Prefs::SetCurrent(&runtime.Prefs());
        ResetVideoFlags();
    }

    void Save(int energy, DateTime lastEnergyTime) {
        Store().SetInt("Energy", energy);
        Store().SetString("LastEnergyTime", lastEnergyTime.ToString());
    }

    // Builds the scene so that its first frame will run exactly at `openAt`, and gives the
    // interface a lobby energy label and the two popups the refill clock touches.
    GameManager& Build(DateTime openAt) {
        runtime.Manual()->Set(openAt - TimeSpan::FromSeconds(driver.FrameDelta()));
        GameManager& gm = StartGame();
        UIManager* ui = UIManager::Instance();
        EXPECT_NE(ui, nullptr);
        engine::Scene& scene = runtime.GetScene();
        label = &scene.CreateObject("TestEnergyLabel").AddComponent<engine::Text>();
        chargePopup = MakePopup(scene, "TestChargeEnergyPopup");
        notReadyPopup = MakePopup(scene, "TestADNotReadyPopup");
        if (ui) {
            ui->lobbyEnergyText = label;
            ui->_chargeEnergyADPopupObject = chargePopup.object;
            ui->_chargeEnergyADPopupPanel = chargePopup.panel;
            ui->_adNotReadyPopupObject = notReadyPopup.object;
            ui->_adNotReadyPopupPanel = notReadyPopup.panel;
        }
        return gm;
    }

    GameManager& Open(DateTime openAt) {
        GameManager& gm = Build(openAt);
        driver.Frames(1);
        return gm;
    }

    // Quits and starts again, the new session's first frame exactly at `openAt`.
    GameManager& Reopen(DateTime openAt) {
        runtime.RestartScene();
        engine::Prefs::SetCurrent(&spy);
        return Open(openAt);
    }

    static TestPopup MakePopup(engine::Scene& scene, const char* name) {
        engine::GameObject& object = scene.CreateObject(name);
        engine::GameObject& panel = scene.CreateObject("Panel", &object.GetTransform());
        object.SetActive(false);
        return {&object, &panel.GetTransform()};
    }

    // What starting a stage play does to energy: from full, the next point is one period away.
    static void SpendLikeAStageStart(GameManager& gm) {
        const DateTime now = DateTime::Now();
        if (gm.LastEnergyTime() < now) gm.SetLastEnergyTime(now + TimeSpan::FromMinutes(20));
        gm.SetEnergy(gm.Energy() - gm.requiredEnergy);
    }

    void SetClock(DateTime at) { runtime.Manual()->Set(at); }
    std::string Label() const { return label->GetText(); }
    // The label as the last pass wrote it, at most a second ago: one of two readings.
    bool LabelReadsEither(std::string_view a, std::string_view b) const {
        return Label() == a || Label() == b;
    }
    // Minutes of play in the longest frames the game allows, to keep long waits quick.
    void AdvanceMinutes(double minutes) { coarse.Advance(minutes * 60.0); }

    EnergyWriteSpy spy;
    engine::GameDriver coarse{runtime, engine::Time::MaxDeltaTime};
    engine::test::WarningLog log;
    engine::Text* label = nullptr;
    TestPopup chargePopup;
    TestPopup notReadyPopup;
};

// ---- opening after an absence ---------------------------------------------------------------

struct OpeningCase {
    const char* what;
    int savedEnergy;
    DateTime savedLastEnergyTime;
    DateTime openAt;
    int energy;
    DateTime lastEnergyTime;
    const char* label;  // "" when the label is not written
};

TEST_F(EnergyCharge, OpeningCatchesUpOnThePointsThatCameBackWhileClosed) {
    const OpeningCase cases[] = {
        {"85 minutes after the due point: 1 + 4 points fill up", 5, At(10, 20), At(11, 45), 10,
         At(11, 45), "10 / 10"},
        {"10 minutes after: one point, the schedule kept", 5, At(10, 20), At(10, 30), 6, At(10, 40),
         "6 / 10 <size=70%>(10:00)</size>"},
        {"before the due point: nothing to catch up", 5, At(10, 20), At(10, 10), 5, At(10, 20),
         "5 / 10 <size=70%>(10:00)</size>"},
        {"at the due point: the point comes on the first pass", 5, At(10, 20), At(10, 20), 6,
         At(10, 40), "6 / 10 <size=70%>(20:00)</size>"},
        {"a day away from 0: full", 0, At(10, 20), At(10, 20).AddDays(1), 10, At(10, 20).AddDays(1),
         "10 / 10"},
        {"full since an hour ago: nothing written", 10, At(9, 0), At(10, 0), 10, At(9, 0), ""},
    };
    for (const OpeningCase& c : cases) {
        SCOPED_TRACE(c.what);
        Store().DeleteAll();
        spy.highestEnergy = -1;
        Save(c.savedEnergy, c.savedLastEnergyTime);
        GameManager& gm = Open(c.openAt);
        EXPECT_TRUE(gm.IsRoutineRunning("EnergyChargeCheck"));
        EXPECT_EQ(gm.Energy(), c.energy);
        EXPECT_EQ(gm.LastEnergyTime(), c.lastEnergyTime);
        EXPECT_EQ(Store().GetInt("Energy"), c.energy);
        EXPECT_EQ(Store().GetString("LastEnergyTime"), c.lastEnergyTime.ToString());
        EXPECT_LE(spy.highestEnergy, 10) << "energy is never saved above the maximum";
        EXPECT_EQ(Label(), c.label);
        runtime.RestartScene();
        engine::Prefs::SetCurrent(&spy);
    }
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(EnergyCharge, WhileRunningAPointComesEachPeriodAndTheLabelCountsDown) {
    Save(8, At(10, 20));
    GameManager& gm = Open(At(10, 10));
    AdvanceMinutes(5);  // about 10:15
    EXPECT_TRUE(
        LabelReadsEither("8 / 10 <size=70%>(5:00)</size>", "8 / 10 <size=70%>(4:59)</size>"))
        << Label();
    AdvanceMinutes(5);  // past 10:20: the point that was due
    EXPECT_EQ(gm.Energy(), 9);
    EXPECT_GE(gm.LastEnergyTime(), At(10, 40));
    EXPECT_LE(gm.LastEnergyTime(), At(10, 41));
    AdvanceMinutes(21);  // past 10:41: the last missing point
    EXPECT_EQ(gm.Energy(), 10);
    EXPECT_EQ(Label(), "10 / 10");
    EXPECT_LE(gm.LastEnergyTime(), At(10, 41)) << "becoming full keeps the time of the last point";
}

// ---- spending from full ---------------------------------------------------------------------

TEST_F(EnergyCharge, TwoStartsFromFullShareOneNextPoint) {
    Save(10, At(9, 0));
    GameManager& gm = Open(At(10, 0));
    SpendLikeAStageStart(gm);
    EXPECT_EQ(gm.Energy(), 9);
    EXPECT_EQ(gm.LastEnergyTime(), At(10, 20));
    AdvanceMinutes(5);
    EXPECT_TRUE(
        LabelReadsEither("9 / 10 <size=70%>(15:00)</size>", "9 / 10 <size=70%>(14:59)</size>"))
        << Label();
    SpendLikeAStageStart(gm);
    EXPECT_EQ(gm.Energy(), 8);
    EXPECT_EQ(gm.LastEnergyTime(), At(10, 20)) << "the second start keeps the next point";
    AdvanceMinutes(15.1);  // past 10:20
    EXPECT_EQ(gm.Energy(), 9);
    EXPECT_GE(gm.LastEnergyTime(), At(10, 40));
    EXPECT_LE(gm.LastEnergyTime(), At(10, 41));
}

// ---- the background -------------------------------------------------------------------------

struct BackgroundCase {
    const char* what;
    DateTime back;
    int energy;  // right when focus comes back
    DateTime lastEnergyTime;
    const char* label;
};

TEST_F(EnergyCharge, RegainingFocusAfterAPeriodCatchesUp) {
    const BackgroundCase cases[] = {
        // 170 minutes since the point due at 10:20: 1 + 8 points; 10 minutes into the next.
        {"three hours away", At(13, 10), 9, At(13, 20), "9 / 10 <size=70%>(10:00)</size>"},
        {"shorter than a period: left to the next pass", At(10, 25), 0, At(10, 20), "unchanged"},
    };
    for (const BackgroundCase& c : cases) {
        SCOPED_TRACE(c.what);
        Store().DeleteAll();
        Save(0, At(10, 20));
        GameManager& gm = Open(At(10, 10));
        label->SetText("unchanged");
        runtime.GetScene().SendApplicationFocus(false);
        SetClock(c.back);
        runtime.GetScene().SendApplicationFocus(true);
        EXPECT_EQ(gm.Energy(), c.energy);
        EXPECT_EQ(gm.LastEnergyTime(), c.lastEnergyTime);
        EXPECT_EQ(Label(), c.label);
        runtime.RestartScene();
        engine::Prefs::SetCurrent(&spy);
    }
}

// ---- the clock turned back ------------------------------------------------------------------

struct ClockBackCase {
    const char* what;
    int savedEnergy;
    DateTime savedLastEnergyTime;
    DateTime turnedBackTo;
    DateTime earliest, latest;  // where LastEnergyTime lands on the next pass
    bool warned;
};

TEST_F(EnergyCharge, TurningTheClockBackNeverHoldsEnergyBack) {
    const ClockBackCase cases[] = {
        {"charging, back 70 minutes: the next point is one period away", 5, At(10, 20), At(9, 0),
         At(9, 20), At(9, 21), true},
        {"charging, back 5 minutes: still within a period, kept", 5, At(10, 20), At(10, 5),
         At(10, 20), At(10, 20), false},
        {"full, back an hour: full from now", 10, At(10, 0), At(9, 0), At(9, 0), At(9, 1), false},
    };
    for (const ClockBackCase& c : cases) {
        SCOPED_TRACE(c.what);
        Store().DeleteAll();
        log.lines.clear();
        Save(c.savedEnergy, c.savedLastEnergyTime);
        GameManager& gm = Open(At(10, 10));
        SetClock(c.turnedBackTo);
        driver.Advance(1.5);
        EXPECT_EQ(gm.Energy(), c.savedEnergy);
        EXPECT_GE(gm.LastEnergyTime(), c.earliest);
        EXPECT_LE(gm.LastEnergyTime(), c.latest);
        EXPECT_EQ(log.Mentions("turned back"), c.warned);
        if (c.savedEnergy == 10) {
            EXPECT_EQ(Label(), "10 / 10");
        }
        runtime.RestartScene();
        engine::Prefs::SetCurrent(&spy);
    }
}

// ---- a daylight-saving change between sessions ----------------------------------------------

using engine::test::ZoneGuard;

TEST_F(EnergyCharge, ARestartAcrossTheSpringChangeCountsRealTime) {
    const ZoneGuard berlin("Europe/Berlin");
    // Clocks in Berlin jump from 02:00 to 03:00 on 29 March 2026.
    const auto march29 = [](int hour, int minute) {
        return DateTime::FromLocal(2026, 3, 29, hour, minute, 0);
    };
    Save(5, march29(1, 50));
    Open(march29(1, 30));
    // 01:50 to 03:30 reads 100 minutes on the wall clock but is 40 real ones: 1 + 2 points,
    // and the next is due 20 minutes on, at 03:50 summer time.
    GameManager& gm = Reopen(march29(3, 30));
    EXPECT_EQ(gm.Energy(), 8);
    EXPECT_EQ(gm.LastEnergyTime(), march29(3, 50));
    EXPECT_EQ(Label(), "8 / 10 <size=70%>(20:00)</size>");
}

// ---- the label ------------------------------------------------------------------------------

struct LabelCase {
    int chargeMinutes;
    TimeSpan left;
    const char* label;
};

TEST_F(EnergyCharge, TheChargingLabelShowsMinutesAndTwoDigitSeconds) {
    const LabelCase cases[] = {
        {20, TimeSpan::FromMinutes(10), "5 / 10 <size=70%>(10:00)</size>"},
        {20, TimeSpan::FromSeconds(65), "5 / 10 <size=70%>(1:05)</size>"},
        // An hour or more shows only the minutes past the hour.
        {90, TimeSpan::FromMinutes(75), "5 / 10 <size=70%>(15:00)</size>"},
        {60, TimeSpan::FromMinutes(60), "5 / 10 <size=70%>(0:00)</size>"},
    };
    for (const LabelCase& c : cases) {
        SCOPED_TRACE(c.label);
        Store().DeleteAll();
        Save(5, At(10, 0) + c.left);
        GameManager& gm = Build(At(10, 0));
        gm.energyChargeTime = c.chargeMinutes;
        driver.Frames(1);
        EXPECT_EQ(Label(), c.label);
        runtime.RestartScene();
        engine::Prefs::SetCurrent(&spy);
    }
}

// ---- a charge time of nothing ---------------------------------------------------------------

TEST_F(EnergyCharge, AChargeTimeOfZeroOrLessCountsAsOneMinuteAndIsReportedOnce) {
    for (const int chargeMinutes : {0, -5}) {
        SCOPED_TRACE(chargeMinutes);
        Store().DeleteAll();
        log.lines.clear();
        Save(2, At(10, 20));
        GameManager& gm = Build(At(10, 25, 30));
        gm.energyChargeTime = chargeMinutes;
        driver.Frames(1);
        // 5.5 minutes since the point due at 10:20: 1 + 5 points, the next at 10:26.
        EXPECT_EQ(gm.Energy(), 8);
        EXPECT_EQ(gm.LastEnergyTime(), At(10, 26));
        driver.Advance(31.0);
        EXPECT_EQ(gm.Energy(), 9);
        EXPECT_GE(gm.LastEnergyTime(), At(10, 27));
        EXPECT_LE(gm.LastEnergyTime(), At(10, 27, 1));
        const auto reports = std::count_if(log.lines.begin(), log.lines.end(), [](const auto& l) {
            return l.find("energyChargeTime") != std::string::npos;
        });
        EXPECT_EQ(reports, 1);
        runtime.RestartScene();
        engine::Prefs::SetCurrent(&spy);
    }
}

// ---- the refill video -----------------------------------------------------------------------

TEST_F(EnergyCharge, OnlyTheEarnedRefillVideoFillsEnergyUp) {
    Save(3, At(10, 20));
    GameManager& gm = Open(At(10, 10));
    ADMobRewardAD::EarnedChargeEnergyADReward = true;
    driver.Advance(1.0);
    EXPECT_EQ(gm.Energy(), 3) << "an earned flag nobody asked for refills nothing";
    ADMobRewardAD::EarnedChargeEnergyADReward = false;

    // The refill video is served by the game's stand-in; closed early, it changes nothing.
    runtime.ScriptedVideos().SetNextAnswer(engine::VideoAnswer::Close);
    driver.Frames(1);
    ASSERT_TRUE(ADMobRewardAD::LoadedChargeEnergyAD) << "a video is ready";
    gm.ChargeEnergyAD();
    gm.ChargeEnergyAD();
    EXPECT_TRUE(gm.IsRoutineRunning("ShowChargeEnergyADCoroutine"));
    EXPECT_FALSE(notReadyPopup.object->ActiveSelf());
    ADMobRewardAD::EarnedHintADReward = true;
    ADMobRewardAD::EarnedPeopleTimeADReward = true;
    driver.Advance(2.0);
    EXPECT_EQ(gm.Energy(), 3) << "a closed video and other kinds' rewards do not count";
    EXPECT_TRUE(gm.IsRoutineRunning("ShowChargeEnergyADCoroutine")) << "still waiting";

    // Watched to the end.
    gm.ChargeEnergyAD();
    driver.Frames(3);
    EXPECT_EQ(gm.Energy(), 10);
    EXPECT_EQ(Store().GetInt("Energy"), 10);
    EXPECT_LE(gm.LastEnergyTime(), DateTime::Now()) << "full since the refill, a frame ago";
    EXPECT_GT(gm.LastEnergyTime(), DateTime::Now() - TimeSpan::FromSeconds(0.1));
    EXPECT_FALSE(ADMobRewardAD::EarnedChargeEnergyADReward) << "the reward is applied once";
    EXPECT_FALSE(gm.IsRoutineRunning("ShowChargeEnergyADCoroutine"));
    EXPECT_EQ(Label(), "10 / 10");
    EXPECT_TRUE(chargePopup.object->ActiveSelf()) << "the popup is toggled";
}

TEST_F(EnergyCharge, TheRefillClosesTheChargeEnergyPopupItCameFrom) {
    Save(3, At(10, 20));
    GameManager& gm = Open(At(10, 10));
    UIManager::Instance()->OpenChargeEnergyPopup();
    driver.Advance(0.5);
    ASSERT_TRUE(chargePopup.object->ActiveSelf());
    ADMobRewardAD::LoadedChargeEnergyAD = true;
    gm.ChargeEnergyAD();
    ADMobRewardAD::EarnedChargeEnergyADReward = true;
    driver.Advance(0.5);
    EXPECT_EQ(gm.Energy(), 10);
    EXPECT_FALSE(chargePopup.object->ActiveSelf());
}

struct RefusalCase {
    const char* what;
    bool loaded;
    TimeSpan pacedFor;  // nextADTime minus now
};

TEST_F(EnergyCharge, TheRefillVideoIsRefusedWhileNotLoadedOrPaced) {
    const RefusalCase cases[] = {
        {"not loaded", false, TimeSpan::FromSeconds(-60)},
        {"paced for 10 more seconds", true, TimeSpan::FromSeconds(10)},
        {"pacing ends exactly now", true, TimeSpan::Zero()},
    };
    Save(3, At(10, 20));
    GameManager& gm = Open(At(10, 10));
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.what);
        ADMobRewardAD::LoadedChargeEnergyAD = c.loaded;
        ADMobRewardAD::nextADTime = DateTime::Now() + c.pacedFor;
        gm.ChargeEnergyAD();
        EXPECT_FALSE(ADMobRewardAD::ShowChargeEnergyAD);
        EXPECT_FALSE(gm.IsRoutineRunning("ShowChargeEnergyADCoroutine"));
        EXPECT_TRUE(notReadyPopup.object->ActiveSelf()) << "the ad-not-ready notice opens";
        driver.Advance(0.5);
        notReadyPopup.object->SetActive(false);
    }
    EXPECT_EQ(gm.Energy(), 3);
}

}  // namespace
}  // namespace game
