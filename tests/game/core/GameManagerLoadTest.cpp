// Loading saved progress at scene start, the saved values and their events, the first frame.
#include "engine/platform/GameDriver.h"
#include "engine/platform/Runtime.h"
#include "engine/prefs/Prefs.h"
#include "game/core/GameManager.h"
#include "game/locations/Stage.h"
#include "game/neighbours/People.h"
#include "tests/support/WarningLog.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace game {
namespace {

using engine::Prefs;

// A game scene of six bare locations and eighty neighbours, started on a prepared store.
class GameManagerLoad : public ::testing::Test {
protected:
    // The driver is built on the runtime, so runtime has to stay declared above it: members are
    // initialised in the order of declaration.
    GameManagerLoad() : driver(runtime) {}

    engine::PreferenceStore& store() { return Prefs::Current(); }

    // Builds the scene and wakes it last, so saved keys have to be in the store before this is
    // called. A second call within one test comes after RestartScene(), and the manager returned
    // earlier must not be used from then on.
    GameManager& Start() {
        engine::Scene& scene = runtime.GetScene();
        engine::GameObject& managerObject = scene.CreateObject("GameManager");
        GameManager& manager = managerObject.AddComponent<GameManager>();
        cloud = &scene.CreateObject("Clouds").GetTransform();
        manager.cloudTransform = cloud;
        for (int i = 0; i < 6; ++i) {
            Stage& stage = scene.CreateObject(fmt::format("Stage{}", i + 1)).AddComponent<Stage>();
            manager.stages.push_back(&stage);
        }
        for (int i = 0; i < 80; ++i) {
            // Names count from 1 but peopleIndex counts from 0: "8.Neighbour" has index 7 and goes
            // with the keys PeopleRewardState7 and PeopleRewardTime7.
            engine::GameObject& object = scene.CreateObject(fmt::format("{}.Neighbour", i + 1));
            object.SetActive(false);
            People& person = object.AddComponent<People>();
            person.peopleIndex = i;
            manager.people.push_back(&person);
        }
        // Waking comes after the manager has its cloud, stages and people, because the load works
        // on those lists.
        scene.Awaken();
        return manager;
    }

    engine::Runtime runtime;
    engine::GameDriver driver;
    // Null until Start() has created the clouds.
    engine::Transform* cloud = nullptr;
    engine::test::WarningLog log;
    // Bound to the lines of the log above, so it has to be declared after it.
    std::vector<std::string>& warnings = log.lines;
};

TEST_F(GameManagerLoad, FirstRunStartsFromDefaultsAndWritesThemBack) {
    // Taken before the start and compared exactly below, so nothing may move the clock between
    // this line and Start().
    const engine::DateTime now = engine::DateTime::Now();
    GameManager& gm = Start();
    EXPECT_EQ(gm.Gold(), 0);
    EXPECT_EQ(gm.Energy(), 10);
    EXPECT_EQ(gm.LastEnergyTime(), now);
    EXPECT_EQ(store().GetString("LastEnergyTime"), now.ToString());
    // The fallback 99 is a value the load never produces, so a key that was not written shows up
    // as a failure and can't pass for a saved -1 or 0.
    EXPECT_EQ(store().GetInt("ClearStage", 99), -1);
    EXPECT_EQ(store().GetInt("SelectedStage", 99), 0);
    EXPECT_FALSE(store().HasKey("Gold")) << "defaults of gold and energy are not written";
    EXPECT_FALSE(store().HasKey("Energy"));
    EXPECT_EQ(gm.StageLevel(), std::vector<int>(6, 0));
    // Stops the test here if the size is wrong.
    ASSERT_EQ(gm.PeopleRewardState().size(), 80u);
    EXPECT_EQ(gm.PeopleRewardState(), std::vector<int>(80, 0));
    EXPECT_EQ(gm.PeopleRewardTimer(), std::vector<engine::DateTime>(80, now));
    // With nothing cleared, the catch-up looks at location -1 + 1 = 0, whose level 0 is short of
    // the top.
    EXPECT_EQ(gm.ClearStage(), -1) << "level 0 of location 0 is no catch-up";
    EXPECT_TRUE(warnings.empty());
}

TEST_F(GameManagerLoad, SelectedLocationAboveTheUnlockedRangeIsPulledBack) {
    store().SetInt("SelectedStage", 4);
    store().SetInt("ClearStage", 1);
    // Both cleared locations are saved at their top and location 2 has no level, so neither a mend
    // nor the catch-up moves ClearStage. The highest location open to selection is then 1 + 1 = 2,
    // and the saved 4 comes down to it.
    for (int i = 0; i <= 1; ++i) store().SetInt(fmt::format("StageLevel{}", i), 10);
    GameManager& gm = Start();
    EXPECT_EQ(gm.SelectedStage(), 2);
    EXPECT_EQ(store().GetInt("SelectedStage"), 2);
}

TEST_F(GameManagerLoad, LevelsBeyondTheUnlockedRangeAreIgnoredAndKept) {
    store().SetInt("ClearStage", 1);
    for (int i = 0; i <= 1; ++i) store().SetInt(fmt::format("StageLevel{}", i), 10);
    // With location 1 cleared, the unlocked range ends at location 2. Location 5 lies beyond it,
    // so its level reads as 0 in memory while the saved 7 must not be overwritten.
    store().SetInt("StageLevel5", 7);
    GameManager& gm = Start();
    EXPECT_EQ(gm.StageLevel()[5], 0);
    EXPECT_EQ(store().GetInt("StageLevel5"), 7);
}

TEST_F(GameManagerLoad, CatchUpOfTheClearedLocationTakesOneStepOnly) {
    store().SetInt("ClearStage", 0);
    store().SetInt("StageLevel0", 10);
    store().SetInt("StageLevel1", 10);
    // Location 2 is at its top as well, yet the load goes from 0 to 1 and not on to 2: a single
    // start clears at most one further location this way.
    store().SetInt("StageLevel2", 10);
    GameManager& gm = Start();
    EXPECT_EQ(gm.ClearStage(), 1);
    EXPECT_EQ(store().GetInt("ClearStage"), 1);
}

// The location after the last cleared one counts as cleared at load only when its saved level
// is its top (10 here); one level short is still work to do, not a free upgrade.
struct CatchUp {
    // -1 stands for nothing cleared, and the test then leaves the key unset so that the default is
    // used.
    int savedClear;
    int nextLevel;  // saved level of location savedClear + 1
    int expectedClear;
};

void PrintTo(const CatchUp& c, std::ostream* out) {
    *out << "cleared " << c.savedClear << ", next at level " << c.nextLevel;
}

class GameManagerCatchUp : public GameManagerLoad, public ::testing::WithParamInterface<CatchUp> {};

TEST_P(GameManagerCatchUp, NeedsTheNextLocationAtItsVeryTop) {
    const CatchUp& c = GetParam();
    if (c.savedClear >= 0) store().SetInt("ClearStage", c.savedClear);
    // The cleared locations are put at their top so that the mend of lowered levels plays no part
    // in the result.
    for (int i = 0; i <= c.savedClear; ++i) store().SetInt(fmt::format("StageLevel{}", i), 10);
    store().SetInt(fmt::format("StageLevel{}", c.savedClear + 1), c.nextLevel);
    GameManager& gm = Start();
    EXPECT_EQ(gm.ClearStage(), c.expectedClear);
    EXPECT_EQ(store().GetInt("ClearStage", 99), c.expectedClear);
    // The largest savedClear in the list is 4, so this index reaches 5 at most, the last of the
    // six locations.
    EXPECT_EQ(gm.StageLevel()[c.savedClear + 1], c.nextLevel) << "the level itself is kept";
    EXPECT_EQ(store().GetInt(fmt::format("StageLevel{}", c.savedClear + 1)), c.nextLevel);
}

// Each start is tried at 9 and at 10, which pins the threshold from both sides. The pair at 4
// covers the last location, where 10 brings ClearStage to its highest value, 5.
INSTANTIATE_TEST_SUITE_P(SavedLevels, GameManagerCatchUp,
                         ::testing::Values(CatchUp{-1, 9, -1}, CatchUp{-1, 10, 0}, CatchUp{0, 9, 0},
                                           CatchUp{0, 10, 1}, CatchUp{3, 9, 3}, CatchUp{3, 10, 4},
                                           CatchUp{4, 9, 4}, CatchUp{4, 10, 5}));

TEST_F(GameManagerLoad, EverythingClearedNeedsNoCatchUp) {
    // There is no location 6 to catch up with, and the selection limit of cleared + 1 would be 6,
    // so the load has to stop at the last location on both counts.
    store().SetInt("ClearStage", 5);
    for (int i = 0; i < 6; ++i) store().SetInt(fmt::format("StageLevel{}", i), 10);
    store().SetInt("SelectedStage", 5);
    GameManager& gm = Start();
    EXPECT_EQ(gm.ClearStage(), 5);
    EXPECT_EQ(gm.SelectedStage(), 5);
}

TEST_F(GameManagerLoad, SavedNeighbourCoinsComeBack) {
    // The half minute matters: the due time has to survive the trip through text with its seconds,
    // not just its minutes.
    const engine::DateTime due = engine::DateTime::Now().AddMinutes(42.5);
    store().SetInt("PeopleRewardState7", 1);
    store().SetString("PeopleRewardTime7", due.ToString());
    GameManager& gm = Start();
    EXPECT_EQ(gm.PeopleRewardState()[7], 1);
    EXPECT_EQ(gm.PeopleRewardTimer()[7], due);
}

struct Mend {
    const char* key;
    int saved;
    // A name that FieldOf() knows, used to read the value back from the manager.
    const char* field;
    int expected;
    // Used with a damaged ClearStage of 17, so that the levels agree with the 5 it is held to.
    bool everyLocationFinished = false;  // every level saved at its top
    // When empty, the check of the store is skipped.
    std::optional<int> stored{};         // what the key holds after the load, if written back
};

void PrintTo(const Mend& mend, std::ostream* out) {
    *out << mend.key << "=" << mend.saved << " -> " << mend.field << " " << mend.expected;
    if (mend.stored) *out << ", stored " << *mend.stored;
}

class GameManagerMends : public GameManagerLoad, public ::testing::WithParamInterface<Mend> {};

// Turns the field name of a Mend row into the manager's current value. An unknown name gives
// -12345, which no row expects, so a misspelt name fails the test instead of passing by chance.
int FieldOf(GameManager& gm, std::string_view field) {
    if (field == "gold") return gm.Gold();
    if (field == "energy") return gm.Energy();
    if (field == "selected") return gm.SelectedStage();
    if (field == "clear") return gm.ClearStage();
    if (field == "level0") return gm.StageLevel()[0];
    if (field == "state3") return gm.PeopleRewardState()[3];
    return -12345;
}

TEST_P(GameManagerMends, DamagedNumbersComeBackIntoRangeWithALogLine) {
    const Mend& mend = GetParam();
    // The damaged value goes in first, so a row that uses everyLocationFinished together with a
    // StageLevel key would have it overwritten by the loop below.
    store().SetInt(mend.key, mend.saved);
    if (mend.everyLocationFinished)
        for (int i = 0; i < 6; ++i) store().SetInt(fmt::format("StageLevel{}", i), 10);
    GameManager& gm = Start();
    EXPECT_EQ(FieldOf(gm, mend.field), mend.expected);
    if (mend.stored) {
        EXPECT_EQ(store().GetInt(mend.key), *mend.stored) << "the mend is saved";
    }
    EXPECT_FALSE(warnings.empty()) << "the mend is logged";
    // Whatever was damaged, the selection has to end on an unlocked location that exists. Both
    // upper limits are needed: with ClearStage held at 5, cleared + 1 allows 6, but the last valid
    // index is 5.
    const int selected = gm.SelectedStage();
    EXPECT_GE(selected, 0);
    EXPECT_LE(selected, gm.ClearStage() + 1);
    EXPECT_LT(selected, gm.GetStageCount());
}

// The rows show the ranges: gold 0 to 999,999,999, energy 0 to 10, cleared location -1 to 5, level
// 0 to 10 and reward state 0 to 1. A value outside is moved to the nearer end, so energy 99
// becomes 10 and -3 becomes 0.
INSTANTIATE_TEST_SUITE_P(SavedValues, GameManagerMends,
                         ::testing::Values(Mend{"Gold", -50, "gold", 0, false, 0},
                                           Mend{"Gold", 2'000'000'000, "gold", 999'999'999, false,
                                                999'999'999},
                                           Mend{"Energy", -3, "energy", 0, false, 0},
                                           Mend{"Energy", 99, "energy", 10, false, 10},
                                           Mend{"SelectedStage", -2, "selected", 0, false, 0},
                                           Mend{"ClearStage", 17, "clear", 5, true, 5},
                                           Mend{"ClearStage", -9, "clear", -1, false, -1},
                                           Mend{"StageLevel0", 14, "level0", 10, false, 10},
                                           Mend{"StageLevel0", -1, "level0", 0, false, 0},
                                           Mend{"PeopleRewardState3", 8, "state3", 1, false, 1}));

// A cleared location was finished by the player, so a lost or lowered level key is put back at
// the top, in memory and in the store; the location being worked on keeps what it had.
TEST_F(GameManagerLoad, ClearedLocationsWithALostOrLoweredLevelCountAsFinished) {
    // Locations 0 to 2 count as finished. Location 0 has no level and location 1 has 7, so both
    // are raised to 10, while location 2 is already there and adds no log line.
    store().SetInt("ClearStage", 2);
    store().SetInt("StageLevel1", 7);  // location 0's level is missing
    store().SetInt("StageLevel2", 10);
    // One short of the top, so the catch-up leaves ClearStage at 2; a 10 here would take it to 3.
    store().SetInt("StageLevel3", 9);
    GameManager& gm = Start();
    EXPECT_EQ(gm.StageLevel(), (std::vector<int>{10, 10, 10, 9, 0, 0}));
    EXPECT_EQ(store().GetInt("StageLevel0"), 10);
    EXPECT_EQ(store().GetInt("StageLevel1"), 10);
    EXPECT_EQ(store().GetInt("StageLevel3"), 9);
    EXPECT_EQ(gm.ClearStage(), 2);
    EXPECT_EQ(warnings.size(), 2u) << "one line for each mended location";
}

TEST_F(GameManagerLoad, UnreadableDateTakesNowAndIsLogged) {
    const engine::DateTime now = engine::DateTime::Now();
    store().SetString("LastEnergyTime", "next tuesday-ish");
    // Shaped like a date but with month 13, day 45 and hour 99, so the fields have to be
    // range-checked as well as the layout.
    store().SetString("PeopleRewardTime2", "2026-13-45T99:00:00");
    GameManager& gm = Start();
    EXPECT_EQ(gm.LastEnergyTime(), now);
    EXPECT_EQ(gm.PeopleRewardTimer()[2], now);
    EXPECT_EQ(store().GetString("LastEnergyTime"), now.ToString()) << "the mend is saved";
    EXPECT_EQ(store().GetString("PeopleRewardTime2"), now.ToString()) << "the mend is saved";
    // Has to be an ASSERT, because the next line indexes into the list. The energy time is
    // expected to be logged first.
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find("LastEnergyTime"), std::string::npos);
}

TEST_F(GameManagerLoad, GoldIsSavedBeforeItsEventAndEnergyHasNone) {
    GameManager& gm = Start();
    struct Listener {
        // Stays -1 if the handler never runs, which tells that case apart from a store that still
        // holds no gold.
        int seenInStore = -1;
        int calls = 0;
        void OnGold() {
            ++calls;
            // Reads the store during the event itself: seeing 350 here proves the save came first,
            // which a check after SetGold() could not show.
            seenInStore = Prefs::Current().GetInt("Gold");
        }
    } listener;
    const auto handler = engine::Delegate::Bind<&Listener::OnGold>(&listener);
    GameManager::GoldChange.Add(handler);
    gm.SetGold(350);
    // Runs while the handler is still attached, so a gold event raised by an energy change would
    // bring the count to 2.
    gm.SetEnergy(4);
    // GoldChange is shared by the whole class and the handler points at a local object, so it has
    // to be detached before the test ends.
    GameManager::GoldChange.Remove(handler);
    EXPECT_EQ(listener.calls, 1);
    EXPECT_EQ(listener.seenInStore, 350);
    EXPECT_EQ(store().GetInt("Energy"), 4);
}

TEST_F(GameManagerLoad, CloudsTurnOnceAMinuteFromTheFirstFrame) {
    Start();
    // One turn a minute is 6 degrees a second, so 15 seconds give 90 degrees.
    driver.Advance(15.0);
    EXPECT_NEAR(cloud->EulerAngles().y, 90.0f, 1.0f);
    driver.Advance(45.0);
    const float yaw = cloud->EulerAngles().y;
    // After 60 seconds the yaw is back at the start, and rounding may leave it just above 0 or
    // just below 360, so both sides are accepted.
    EXPECT_TRUE(yaw < 1.0f || yaw > 359.0f) << yaw;
}

// The location tutorial opens for a player who has just finished the first location and not
// yet touched the second, with the first one shown.
struct TutorialState {
    const char* what;
    int clear;     // saved cleared location (its levels and those before it at the top)
    // Ignored when clear is 1, as the test then saves the second location at its top.
    int level1;    // saved level of the second location, when not cleared
    int selected;  // saved selected location
    bool done;     // the tutorial was gone through before
    bool opens;
};

void PrintTo(const TutorialState& state, std::ostream* out) {
    *out << state.what;
}

class LocationTutorialGate : public GameManagerLoad,
                             public ::testing::WithParamInterface<TutorialState> {};

TEST_P(LocationTutorialGate, OpensOnlyInItsStateAtTheFirstFrame) {
    const TutorialState& state = GetParam();
    // Written even when it is -1, unlike in the catch-up test, which leaves the key out.
    store().SetInt("ClearStage", state.clear);
    for (int i = 0; i <= state.clear; ++i) store().SetInt(fmt::format("StageLevel{}", i), 10);
    if (state.clear < 1) store().SetInt("StageLevel1", state.level1);
    store().SetInt("SelectedStage", state.selected);
    if (state.done) store().SetInt("LocationTutorial", 1);
    GameManager& gm = Start();
    // The load itself must not open the guide; the decision falls in the first frame, driven by
    // hand below.
    EXPECT_FALSE(gm.isLocationTutorial) << "waits for the first frame";
    driver.Frames(1);
    EXPECT_EQ(gm.isLocationTutorial, state.opens);
}

// The first row meets every condition and is the only one that opens the guide. Each later row
// changes one condition of it, so a failure points at the check that went wrong.
INSTANTIATE_TEST_SUITE_P(
    States, LocationTutorialGate,
    ::testing::Values(TutorialState{"first location just finished", 0, 0, 0, false, true},
                      TutorialState{"gone through before", 0, 0, 0, true, false},
                      TutorialState{"second location already upgraded", 0, 1, 0, false, false},
                      TutorialState{"second location shown", 0, 0, 1, false, false},
                      TutorialState{"two locations cleared", 1, 10, 0, false, false},
                      TutorialState{"nothing cleared yet", -1, 0, 0, false, false}));

TEST_F(GameManagerLoad, LocationTutorialOpensOnlyOnceAcrossFramesAndRestarts) {
    store().SetInt("ClearStage", 0);
    store().SetInt("StageLevel0", 10);
    GameManager& first = Start();
    driver.Frames(1);
    // The rest of the test means nothing unless the guide did open once.
    ASSERT_TRUE(first.isLocationTutorial);
    first.StageSelect(1);
    EXPECT_FALSE(first.isLocationTutorial);
    // Restores the opening state, first location cleared and shown with the second untouched, so
    // that only the memory of having gone through it keeps the guide shut.
    first.StageSelect(0);
    driver.Frames(5);
    EXPECT_FALSE(first.isLocationTutorial) << "going back to the first location opens nothing";
    // The scene goes but the saved keys stay, as in a real restart. The manager in first belongs
    // to the old scene and is not touched again.
    runtime.RestartScene();
    GameManager& second = Start();
    driver.Frames(5);
    EXPECT_FALSE(second.isLocationTutorial) << "a new start remembers it was gone through";
}

}  // namespace
}  // namespace game
