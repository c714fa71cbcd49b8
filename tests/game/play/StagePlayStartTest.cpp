// The start of a stage play: energy spent only when there is a point, the refill clock started
// only from a full store (a point due but not yet granted is kept), the targets distinct and
// among the first peopleCount neighbours, a start refused before any energy is spent when the
// location has too few neighbours or something else holds the lobby; and the clock: whole
// seconds rounded up, frozen while the game time stands still.
#include "engine/time/Time.h"
#include "tests/game/play/StagePlayFixture.h"

#include <gtest/gtest.h>

#include <set>

namespace game {
namespace {

using engine::DateTime;
using StagePlayStart = test::StagePlayFixture;

struct EnergyCase {
    const char* what;
    int energy;
    double lastEnergyFromNowMinutes;  // the saved refill moment, from now
    int energyAfter;
    bool clockRestarted;  // LastEnergyTime becomes now + 20 minutes
};

class StagePlayStartEnergy : public test::StagePlayFixture,
                             public ::testing::WithParamInterface<EnergyCase> {};

TEST_P(StagePlayStartEnergy, EnergyDecidesAndTheRefillClockStartsOnlyFromAFullStore) {
    const EnergyCase& c = GetParam();
    StartWithEnergy(c.energy);
    const DateTime last = DateTime::Now().AddMinutes(c.lastEnergyFromNowMinutes);
    gm->SetLastEnergyTime(last);
    ui->GameStart();
    EXPECT_EQ(gm->Energy(), c.energyAfter);
    EXPECT_EQ(Store().GetInt("Energy", -1), c.energyAfter);
    EXPECT_EQ(gm->IsStart(), c.energy > 0);
    EXPECT_EQ(ui->_chargeEnergyADPopupObject->ActiveSelf(), c.energy == 0);
    if (c.clockRestarted)
        EXPECT_EQ(gm->LastEnergyTime(), DateTime::Now().AddMinutes(20));
    else
        EXPECT_EQ(gm->LastEnergyTime(), last);
    if (c.lastEnergyFromNowMinutes < 0 && c.energy > 0 && c.energy < 10) {
        // The pending point still comes back on the refill clock's next pass.
        driver.Advance(1.1);
        EXPECT_EQ(gm->Energy(), c.energyAfter + 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StagePlayStartEnergy,
    ::testing::Values(EnergyCase{"Empty", 0, 10.0, 0, false},
                      EnergyCase{"FullNothingPending", 10, -30.0, 9, true},
                      EnergyCase{"ChargingNextPointAhead", 5, 12.0, 4, false},
                      EnergyCase{"PointDueNotYetGranted", 5, -0.001, 4, false}),
    [](const ::testing::TestParamInfo<EnergyCase>& info) { return info.param.what; });

TEST_F(StagePlayStart, ThreeDistinctTargetsAmongTheFirstPeopleCount) {
    StartWithEnergy(10);
    gm->peopleCount = 6;  // a small crowd makes a repeat draw likely
    for (int play = 0; play < 8; ++play) {
        SCOPED_TRACE(play);
        ui->GameStart();
        ASSERT_EQ(gm->targetPeople.size(), 3u);
        std::set<const People*> distinct(gm->targetPeople.begin(), gm->targetPeople.end());
        EXPECT_EQ(distinct.size(), 3u);
        for (const People* target : gm->targetPeople) EXPECT_LT(target->peopleIndex, 6);
        EXPECT_EQ(gm->targetTransform, &gm->targetPeople[0]->GetTransform());
        driver.Advance(5.1);
        gm->GiveUp();
        driver.Advance(1.5);
        gm->GoToLobby();
        driver.Advance(0.5);
        EXPECT_TRUE(gm->targetPeople.empty());
    }
}

TEST_F(StagePlayStart, TooFewNeighboursOrABusyLobbyRefuseBeforeAnyEnergyIsSpent) {
    StartWithEnergy(7);
    gm->peopleCount = 2;  // three targets wanted
    ui->GameStart();
    EXPECT_FALSE(gm->IsStart());
    EXPECT_EQ(gm->Energy(), 7);
    EXPECT_TRUE(gm->targetPeople.empty());

    gm->peopleCount = 20;
    gm->_isUpgrade = true;
    ui->GameStart();
    EXPECT_FALSE(gm->IsStart());
    EXPECT_EQ(gm->Energy(), 7);
    gm->_isUpgrade = false;

    ui->OpenPeopleInfoPopup(0);
    driver.Advance(0.5);
    ASSERT_TRUE(ui->IsPeopleInfoPopupOpen());
    ui->GameStart();
    EXPECT_FALSE(gm->IsStart());
    EXPECT_EQ(gm->Energy(), 7);
    ui->OpenPeopleInfoPopup(0);
    driver.Advance(1.0);
    ASSERT_FALSE(ui->IsPeopleInfoPopupOpen());

    ui->GameStart();
    ui->GameStart();  // a second press while the intro plays
    EXPECT_EQ(gm->Energy(), 6);
}

TEST_F(StagePlayStart, TheIntroStartsTheClockAfterFiveSeconds) {
    StartWithEnergy(10);
    ui->GameStart();
    EXPECT_EQ(ui->stageTimerText->GetText(), "0 : 30");
    EXPECT_FLOAT_EQ(ui->stageTimerGauge->Value(), 30.0f);
    driver.Advance(4.9);
    EXPECT_FALSE(gm->IsPlay());
    driver.Advance(0.2);
    EXPECT_TRUE(gm->IsPlay());
    EXPECT_TRUE(gm->StageClockRunning());
    EXPECT_GT(gm->StageTimeLeft(), 29.8);
    EXPECT_LE(gm->StageTimeLeft(), 30.0);
}

TEST_F(StagePlayStart, TheClockStartWaitsForTheCameraToLetGo) {
    StartWithEnergy(10);
    ui->GameStart();
    gm->mainCamTargetTransform = &gm->people[0]->GetTransform();
    driver.Advance(5.5);
    EXPECT_FALSE(gm->StageClockRunning());
    gm->mainCamTargetTransform = nullptr;
    driver.Frames(2);
    EXPECT_TRUE(gm->StageClockRunning());
    EXPECT_TRUE(gm->IsPlay());
}

TEST_F(StagePlayStart, TheClockShowsWholeSecondsRoundedUp) {
    struct Case {
        double left;
        const char* text;
    };
    const Case cases[] = {
        {29.3, "0 : 30"}, {0.2, "0 : 01"}, {59.5, "1 : 00"}, {61.5, "1 : 02"}, {10.0, "0 : 10"}};
    StartWithEnergy(10);
    StartStagePlay();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        SetTimeLeft(c.left);
        driver.Frames(1);
        EXPECT_EQ(ui->stageTimerText->GetText(), c.text);
    }
}

TEST_F(StagePlayStart, AStandingGameTimeFreezesTheClock) {
    StartWithEnergy(10);
    StartStagePlay();
    SetTimeLeft(12.5);
    driver.Frames(1);
    const std::string shown(ui->stageTimerText->GetText());
    engine::Time::SetTimeScale(0.0f);
    SetTimeLeft(0.3);
    driver.Advance(2.0);
    EXPECT_EQ(ui->stageTimerText->GetText(), shown);
    EXPECT_TRUE(gm->StageClockRunning()) << "no time over while the game stands still";
    EXPECT_FALSE(ui->_gameContinuePopupObject->ActiveSelf());
    engine::Time::SetTimeScale(1.0f);
    driver.Frames(2);
    EXPECT_FALSE(gm->StageClockRunning());
    EXPECT_TRUE(ui->_gameContinuePopupObject->ActiveSelf());
}

}  // namespace
}  // namespace game
