// The string table in a scene: texts by id in the chosen language, escapes, joined ids, rows
// that cannot be used, and lookups that must not allocate.
#include "game/text/StringManager.h"

#include "tests/game/text/TextScene.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using engine::LogLevel;

// The same id is read in two languages, and each cell goes through the unescaping: a comma and a
// line break in the first, a comma in the second. Country 0 is passed as a bare index.
TEST(StringManager, EscapesBecomeCommasAndLineBreaks) {
    test::TextScene run;
    run.AddManagers();
    run.Go();
    EXPECT_EQ(run.strings->GetString("Escaped"), "A,B\nC");
    run.info->SelectContry(0);
    EXPECT_EQ(run.strings->GetString("Escaped"), "K,A");
}

// A lookup that fails gives back the id itself, which leaves a visible trace on screen. By the
// same rule an empty id gives an empty text.
TEST(StringManager, MissingIdShowsItself) {
    test::TextScene run;
    run.AddManagers();
    run.Go();
    EXPECT_EQ(run.strings->GetString("NoSuchText"), "NoSuchText");
    EXPECT_EQ(run.strings->GetStringView(""), "");
}

// The id column holds a cell that looks like a number. It must still be found under its written
// form, whatever the reader makes of numeric cells.
TEST(StringManager, NumericIdsAreLookedUpAsText) {
    test::TextScene run;
    run.AddManagers();
    run.Go();
    EXPECT_EQ(run.strings->GetString("100"), "Hundred");
}

TEST(StringManager, JoinedIdsAreShownSeparatedBySpaces) {
    test::TextScene run;
    run.AddManagers();
    engine::Text& text = run.AddText("Label", "");
    run.Go();
    struct Case {
        std::string_view id;
        std::string_view shown;
    };
    // The pieces between '+' signs are looked up one by one, and an unknown piece stands for
    // itself. An empty piece still keeps its separator, so "Title+" ends in a space and "+Play"
    // starts with one.
    const Case cases[] = {
        {"Title+Missing", "Title Missing"},
        {"Title+Play+Escaped", "Title Play A,B\nC"},
        {"Missing", "Missing"},
        {"Title+", "Title "},
        {"+Play", " Play"},
    };
    for (const Case& c : cases) {
        run.strings->StringChange(text, c.id);
        EXPECT_EQ(text.GetText(), c.shown) << c.id;
    }
}

TEST(StringManager, RowLackingAColumnIsSkippedWithAWarning) {
    test::TextScene run;
    // The file is replaced before AddManagers() and Go(), since the table is read during those
    // steps. The row Short has four cells, so its last column, Japan, is the one lacking.
    run.assets.Write("String.csv",
                     "ID,Korea,USA,China,Japan\n"
                     "Title,KoTitle,Title,ZhTitle,JaTitle\n"
                     "Short,k,u,c\n"
                     "Play,KoPlay,Play,ZhPlay,JaPlay\n");
    test::LogCapture log;
    run.AddManagers();
    run.Go();
    // Rows are counted from 1 after the header: Title is row 1 and Short is row 2.
    EXPECT_EQ(log.Count(LogLevel::Warning, {"row 2", "Short", "Japan"}), 1);
    // The two sizes differ on purpose: the lookup map holds the two usable rows, while Data()
    // still holds all three as they were read. The skipped id then behaves like any unknown one.
    EXPECT_EQ(run.strings->stringList.size(), 2u);
    EXPECT_EQ(run.strings->GetString("Short"), "Short");
    EXPECT_EQ(run.strings->GetString("Play"), "Play");
    EXPECT_EQ(run.strings->Data().size(), 3u);
}

TEST(StringManager, LaterRowWithTheSameIdReplacesTheEarlier) {
    test::TextScene run;
    run.assets.Write("String.csv",
                     "ID,Korea,USA,China,Japan\n"
                     "Title,k1,First,c1,j1\n"
                     "Title,k2,Second,c2,j2\n");
    run.AddManagers();
    run.Go();
    EXPECT_EQ(run.strings->GetString("Title"), "Second");
}

TEST(StringManager, MissingTableLeavesIdsOnScreen) {
    test::TextScene run;
    // Removed before the managers exist, so the first read already fails. Exactly one error is
    // expected, although the label asks for its text as well.
    std::filesystem::remove(run.assets.Folder() / "String.csv");
    test::LogCapture log;
    run.AddManagers();
    engine::Text& text = run.AddText("Label", "Title");
    run.Go();
    EXPECT_EQ(text.GetText(), "Title");
    EXPECT_EQ(log.Count(LogLevel::Error, {"String.csv"}), 1);
}

TEST(StringManager, WithoutAppInfomationTheUsaColumnIsShown) {
    test::TextScene run;
    // With false, no country can be asked for, and the lookup has to fall back instead of failing.
    run.AddManagers(false);
    run.Go();
    EXPECT_EQ(run.strings->GetString("Title"), "Title");
    EXPECT_EQ(run.strings->GetString("Play"), "Play");
}

TEST(StringManager, LookupBeforeTheManagerWokeReadsTheTable) {
    test::TextScene run;
    // Created before the managers, so it wakes first.
    struct EarlyAsker : engine::Component {
        std::string seen;
        // This runs while the manager itself has not woken, so Instance() must already find it and
        // GetString() must load the table on demand. The manager's own waking must then not load
        // it again.
        void Awake() override { seen = StringManager::Instance()->GetString("Play"); }
    };
    EarlyAsker& asker = run.SceneNow().CreateObject("Asker").AddComponent<EarlyAsker>();
    run.AddManagers();
    run.Go();
    EXPECT_EQ(asker.seen, "Play");
    EXPECT_EQ(run.strings->stringList.size(), 4u);  // read once, not twice over
}

TEST(StringManager, RefreshCallsHandlersInOrderAndNothingWhenNone) {
    test::TextScene run;
    StringManager::Refresh();  // nobody listening: nothing happens
    // Static because the listeners are plain static functions and cannot capture a local. It is
    // cleared first so that running the test again in the same process starts empty.
    static std::vector<int> calls;
    calls.clear();
    struct Listener {
        static void First() { calls.push_back(1); }
        static void Second() { calls.push_back(2); }
    };
    StringManager::RefreshString.Add(StringManagerHandler::Of(&Listener::First));
    StringManager::RefreshString.Add(StringManagerHandler::Of(&Listener::Second));
    StringManager::Refresh();
    // RefreshString is shared by the whole process, so handlers left here would also be called by
    // refreshes in later tests.
    StringManager::RefreshString.Remove(StringManagerHandler::Of(&Listener::First));
    StringManager::RefreshString.Remove(StringManagerHandler::Of(&Listener::Second));
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
}

TEST(StringManager, WarmLookupsAndRewritesDoNotAllocate) {
    test::TextScene run;
    run.AddManagers();
    engine::Text& text = run.AddText("Label", "");
    run.Go();
    std::string out;
    // Both targets get their room before counting starts; otherwise their growth would be counted
    // as allocations of the lookup.
    out.reserve(256);
    text.Reserve(256);
    run.strings->StringChange(text, "Title+Play+Missing");  // warms the join buffer
    std::size_t total = 0;
    {
        // Counting covers the loop only, so set-up and the expectations may allocate freely.
        const engine::test::AllocationCounter::Scope counting;
        for (int i = 0; i < 10; ++i) {
            total += run.strings->GetStringView("Escaped").size();
            total += run.strings->GetStringView("Missing").size();
            // Clearing keeps the reserved capacity, so the append reuses it, and after the last
            // round just one "Title" is left.
            out.clear();
            run.strings->AppendString("Title", out);
            run.strings->StringChange(text, "Title+Play+Missing");
        }
    }
    EXPECT_EQ(engine::test::AllocationCounter::Count(), 0);
    // "A,B\nC" has 5 characters and the unknown id "Missing" gives back its own 7, so ten rounds
    // add up to 120. Using the sum also keeps the lookups from being dropped as unused.
    EXPECT_EQ(total, 10u * (5 + 7));
    EXPECT_EQ(out, "Title");
    EXPECT_EQ(text.GetText(), "Title Play Missing");
}

}  // namespace
}  // namespace game
