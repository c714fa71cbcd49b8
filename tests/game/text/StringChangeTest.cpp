// Translated interface texts: written on their first frame, rewritten when the language changes
// while they are enabled, and harmless on objects without a text.
#include "game/text/StringChange.h"

#include "tests/game/text/TextScene.h"

#include <gtest/gtest.h>

namespace game {
namespace {

// The empty text before Go() shows that adding the component writes nothing by itself; the id is
// resolved while the scene runs. An id joined with '+' comes out as its two texts with a space
// between them.
TEST(StringChange, WritesItsTextOnTheFirstFrame) {
    test::TextScene run;
    run.AddManagers();
    engine::Text& text = run.AddText("Label", "Title+Play");
    EXPECT_EQ(text.GetText(), "");
    run.Go();
    EXPECT_EQ(text.GetText(), "Title Play");
}

// No frame is run between choosing a language and reading the texts, so the rewrite has to happen
// inside SelectContry. The second choice shows that the handler stays registered after it has been
// called once.
TEST(StringChange, RewritesWhenTheLanguageIsChosen) {
    test::TextScene run;
    run.AddManagers();
    engine::Text& title = run.AddText("Title", "Title");
    engine::Text& play = run.AddText("Play", "Play");
    run.Go();
    run.info->SelectContry(static_cast<int>(CountryCode::Japan));
    EXPECT_EQ(title.GetText(), "JaTitle");
    EXPECT_EQ(play.GetText(), "JaPlay");
    run.info->SelectContry(static_cast<int>(CountryCode::China));
    EXPECT_EQ(title.GetText(), "ZhTitle");
}

TEST(StringChange, DisabledTextsAreLeftAlone) {
    test::TextScene run;
    run.AddManagers();
    engine::Text& title = run.AddText("Title", "Title");
    run.Go();
    StringChange& change = *title.GetGameObject().GetComponent<StringChange>();
    // A disabled component must miss the Korean refresh, so the label keeps the text from its
    // first frame. Enabling it again has to restore the subscription, which the switch to Japanese
    // then proves.
    change.SetEnabled(false);
    run.info->SelectContry(static_cast<int>(CountryCode::Korea));
    EXPECT_EQ(title.GetText(), "Title");
    change.SetEnabled(true);
    run.info->SelectContry(static_cast<int>(CountryCode::Japan));
    EXPECT_EQ(title.GetText(), "JaTitle");
}

// The label named Other is the control: it turns Japanese, so the refresh did run and the
// untouched child means something. TargetText() must stay null instead of reaching down to the
// child's text.
TEST(StringChange, ObjectWithoutATextIsLeftAlone) {
    test::TextScene run;
    run.AddManagers();
    engine::GameObject& bare = run.SceneNow().CreateObject("Bare");
    StringChange& change = bare.AddComponent<StringChange>();
    change.id = "Title";
    // A text below it belongs to another object and is not this one's to write.
    engine::Text& child =
        run.SceneNow().CreateObject("Child", &bare.GetTransform()).AddComponent<engine::Text>();
    child.SetText("untouched");
    engine::Text& other = run.AddText("Other", "Play");
    run.Go();
    run.info->SelectContry(static_cast<int>(CountryCode::Japan));
    EXPECT_EQ(change.TargetText(), nullptr);
    EXPECT_EQ(child.GetText(), "untouched");
    EXPECT_EQ(other.GetText(), "JaPlay");
}

// The first frame finds no text on this object, and that result must not be final. The refresh has
// to look again, or a text added afterwards would stay blank.
TEST(StringChange, TextAddedLaterIsFoundOnTheNextRefresh) {
    test::TextScene run;
    run.AddManagers();
    engine::GameObject& object = run.SceneNow().CreateObject("Late");
    object.AddComponent<StringChange>().id = "Play";
    run.Go();
    engine::Text& text = object.AddComponent<engine::Text>();
    run.info->SelectContry(static_cast<int>(CountryCode::Korea));
    EXPECT_EQ(text.GetText(), "KoPlay");
}

TEST(StringChange, CopiesFollowTheirOwnText) {
    test::TextScene run;
    run.AddManagers();
    engine::Text& original = run.AddText("Label", "Title");
    run.Go();
    // Both components start with the same id, but a target pointer carried over from the original
    // would make the copy write into the wrong label. Comparing TargetText() with the copy's own
    // text catches that even while both labels read the same.
    engine::GameObject& copy = run.SceneNow().Instantiate(original.GetGameObject());
    run.runtime.RunFrame(1.0f / 60.0f);
    engine::Text& copyText = *copy.GetComponent<engine::Text>();
    EXPECT_EQ(copy.GetComponent<StringChange>()->TargetText(), &copyText);
    EXPECT_EQ(copy.GetComponent<StringChange>()->id, "Title");
    run.info->SelectContry(static_cast<int>(CountryCode::Japan));
    EXPECT_EQ(copyText.GetText(), "JaTitle");
    EXPECT_EQ(original.GetText(), "JaTitle");
}

TEST(StringChange, SceneTornDownWithoutDisablingLeavesNoHandler) {
    test::TextScene run;
    {
        // The scene lives in this block so that its destructor runs before the second count.
        // Nothing disables the component first, so destruction alone has to take its handler off
        // the static RefreshString list.
        engine::Scene scene;
        engine::GameObject& object = scene.CreateObject("Label");
        object.AddComponent<StringChange>();
        scene.Awaken();
        EXPECT_EQ(StringManager::RefreshString.Count(), 1u);
    }
    EXPECT_EQ(StringManager::RefreshString.Count(), 0u);
    // Had a handler stayed behind, this call would reach a destroyed component.
    StringManager::Refresh();
}

}  // namespace
}  // namespace game
