// Life cycle of scene objects: creation order, activation, destruction, cloning, scene loads.
#include "engine/core/CloneMap.h"
#include "engine/core/Scene.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace engine {
namespace {

using Journal = std::vector<std::string>;

// Writes each life-cycle step it sees into a shared journal.
class Recorder : public Cloneable<Recorder> {
public:
    Recorder(Journal* journal, std::string tag) : journal(journal), tag(std::move(tag)) {}
    // Not owned. A clone copies the pointer and the tag, so it writes to the same journal under
    // the same name.
    Journal* journal;
    std::string tag;
    Recorder* partner = nullptr;  // a reference the scene sets, remapped by cloning

    // Remap gives the copy of an object inside the cloned tree and returns a pointer to anything
    // outside it unchanged. Without this step, a clone's partner would still point into the
    // template.
    void RemapReferences(const CloneMap& map) override { partner = map.Remap(partner); }

protected:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* step) { journal->push_back(tag + "." + step); }
};

class SceneLifeCycle : public test::SceneFixture {
protected:
    Recorder& Add(GameObject& object, const std::string& tag) {
        return object.AddComponent<Recorder>(&journal, tag);
    }
    Journal journal;
};

TEST_F(SceneLifeCycle, AwakeRunsInSceneOrderThenStartBeforeFirstUpdate) {
    GameObject& first = scene.CreateObject("first");
    GameObject& child = scene.CreateObject("child", &first.GetTransform());
    GameObject& second = scene.CreateObject("second");
    // The components are added in the reverse of scene order, so the journal can tell the two
    // orders apart.
    Add(second, "second");
    Add(child, "child");
    Add(first, "first");
    EXPECT_TRUE(journal.empty()) << "nothing may run while the scene is being built";

    scene.Awaken();
    EXPECT_EQ(journal, (Journal{"first.Awake", "first.OnEnable", "child.Awake", "child.OnEnable",
                                "second.Awake", "second.OnEnable"}));
    journal.clear();
    Frames(2);
    // Start follows scene order: a root, its child, then the next root. Update follows the order
    // in which the components were added. All the Starts come before the first Update, and the
    // second frame has Updates only.
    EXPECT_EQ(journal, (Journal{"first.Start", "child.Start", "second.Start", "second.Update",
                                "child.Update", "first.Update", "second.Update", "child.Update",
                                "first.Update"}));
}

TEST_F(SceneLifeCycle, InactiveObjectWakesOnlyWhenActivated) {
    GameObject& parent = scene.CreateObject("parent");
    GameObject& sleeper = scene.CreateObject("sleeper", &parent.GetTransform());
    Add(sleeper, "s");
    // Switched off before Awaken, the object is passed over when the scene wakes, so its Awake is
    // still owed.
    sleeper.SetActive(false);
    scene.Awaken();
    Frames(1);
    EXPECT_TRUE(journal.empty());

    sleeper.SetActive(true);
    // Activation wakes the object within the call, without waiting for a frame. Start is left for
    // the next frame.
    EXPECT_EQ(journal, (Journal{"s.Awake", "s.OnEnable"}));
    journal.clear();

    parent.SetActive(false);  // deactivating an ancestor reaches the child
    EXPECT_FALSE(sleeper.ActiveInHierarchy());
    EXPECT_TRUE(sleeper.ActiveSelf());
    // The child's own flag stays on; only its state in the hierarchy changes, and that is what
    // triggers OnDisable.
    EXPECT_EQ(journal, (Journal{"s.OnDisable"}));
    journal.clear();
    Frames(1);
    EXPECT_TRUE(journal.empty()) << "an inactive object gets no Start or Update";

    parent.SetActive(true);
    Frames(1);
    // No frame ran between waking and the parent's deactivation, so Start is still due and comes
    // now. OnEnable is repeated because the object became active again.
    EXPECT_EQ(journal, (Journal{"s.OnEnable", "s.Start", "s.Update"}))
        << "Awake runs once in an object's life";
}

TEST_F(SceneLifeCycle, DisabledComponentGetsNoUpdate) {
    GameObject& object = scene.CreateObject("object");
    Recorder& recorder = Add(object, "r");
    scene.Awaken();
    Frames(1);
    journal.clear();
    recorder.SetEnabled(false);
    Frames(2);
    // OnDisable comes once, from SetEnabled itself, and the two frames add nothing.
    EXPECT_EQ(journal, (Journal{"r.OnDisable"}));
}

TEST_F(SceneLifeCycle, DestroyMarksAtOnceAndRemovesAtEndOfFrame) {
    GameObject& parent = scene.CreateObject("parent");
    GameObject& child = scene.CreateObject("child", &parent.GetTransform());
    Add(parent, "p");
    Add(child, "c");
    scene.Awaken();
    Frames(1);
    journal.clear();

    // Destroy marks the whole tree at once. Lookups skip marked objects straight away, although
    // they still count as objects until EndFrame.
    scene.Destroy(parent);
    EXPECT_TRUE(parent.IsDestroyed());
    EXPECT_TRUE(child.IsDestroyed());
    EXPECT_EQ(scene.FindObjectOfType<Recorder>(), nullptr);
    EXPECT_TRUE(journal.empty()) << "removal waits for the end of the frame";
    EXPECT_EQ(scene.ObjectCount(), 2u);

    scene.EndFrame();
    // Children go before their parent, and OnDisable comes before OnDestroy for each. The test
    // does not touch parent or child after this, since the scene has taken them out.
    EXPECT_EQ(journal, (Journal{"c.OnDisable", "c.OnDestroy", "p.OnDisable", "p.OnDestroy"}));
    EXPECT_EQ(scene.ObjectCount(), 0u);
    EXPECT_TRUE(scene.Roots().empty());
}

TEST_F(SceneLifeCycle, FindObjectOfTypeTakesFirstActiveInSceneOrder) {
    GameObject& hidden = scene.CreateObject("hidden");
    Add(hidden, "hidden");
    hidden.SetActive(false);
    GameObject& shown = scene.CreateObject("shown");
    Add(shown, "shown");
    GameObject& later = scene.CreateObject("later");
    Add(later, "later");

    // Nothing has been woken yet: the lookup goes by the active flag and does not need Awaken.
    ASSERT_NE(scene.FindObjectOfType<Recorder>(), nullptr);
    EXPECT_EQ(scene.FindObjectOfType<Recorder>()->tag, "shown");
    hidden.SetActive(true);
    // Hidden was created first, so it wins as soon as it is active.
    EXPECT_EQ(scene.FindObjectOfType<Recorder>()->tag, "hidden");
}

TEST_F(SceneLifeCycle, FindByPathAndName) {
    GameObject& canvas = scene.CreateObject("Canvas");
    GameObject& lobby = scene.CreateObject("Lobby", &canvas.GetTransform());
    GameObject& button = scene.CreateObject("StartButton", &lobby.GetTransform());
    lobby.SetActive(false);
    // A path starts at a root and names each level. If any part is missing the result is null, not
    // the deepest match. FindByName takes a bare name at any depth.
    EXPECT_EQ(scene.Find("Canvas/Lobby/StartButton"), &button) << "inactive objects are found too";
    EXPECT_EQ(scene.Find("Canvas/Missing"), nullptr);
    EXPECT_EQ(scene.Find("Nothing"), nullptr);
    EXPECT_EQ(scene.FindByName("StartButton"), &button);
}

TEST_F(SceneLifeCycle, CloneCopiesTreeRemapsInnerReferencesAndWakesTheCopy) {
    GameObject& outside = scene.CreateObject("outside");
    Recorder& outsider = Add(outside, "outside");
    GameObject& slot = scene.CreateObject("slot");
    GameObject& label = scene.CreateObject("label", &slot.GetTransform());
    label.GetTransform().SetLocalPosition({1, 2, 3});
    label.SetLayer(Layers::People);
    Recorder& slotRecorder = Add(slot, "slot");
    Recorder& labelRecorder = Add(label, "label");
    // One reference points inside the tree and one outside, to cover both outcomes of the
    // remapping.
    slotRecorder.partner = &labelRecorder;  // inside the tree
    labelRecorder.partner = &outsider;      // outside the tree
    slot.SetActive(false);                  // templates are kept hidden
    scene.Awaken();
    // Clears what outside logged on waking, so whatever follows comes from the copy.
    journal.clear();

    GameObject& list = scene.CreateObject("list");
    GameObject& copy = scene.Instantiate(slot, &list.GetTransform());
    EXPECT_TRUE(journal.empty()) << "a hidden template gives a hidden copy";
    copy.SetActive(true);
    // The tags were cloned too, so these entries are the copy's own although they read "slot" and
    // "label". The template is still inactive and has not been woken.
    EXPECT_EQ(journal, (Journal{"slot.Awake", "slot.OnEnable", "label.Awake", "label.OnEnable"}));

    Transform* copiedLabel = copy.GetTransform().Find("label");
    ASSERT_NE(copiedLabel, nullptr);
    EXPECT_NE(copiedLabel, &label.GetTransform());
    // The local position is copied as it stands, so it is now relative to the copied slot.
    EXPECT_EQ(copiedLabel->LocalPosition(), glm::vec3(1, 2, 3));
    EXPECT_EQ(copiedLabel->GetGameObject().Layer(), Layers::People);
    auto* copiedSlotRecorder = copy.GetComponent<Recorder>();
    auto* copiedLabelRecorder = copiedLabel->GetGameObject().GetComponent<Recorder>();
    // The copied slot must point at the copied label, not the template's. The outsider was not
    // cloned, so the reference to it is kept.
    EXPECT_EQ(copiedSlotRecorder->partner, copiedLabelRecorder);
    EXPECT_EQ(copiedLabelRecorder->partner, &outsider);
    EXPECT_EQ(copy.GetTransform().Parent(), &list.GetTransform());
}

TEST_F(SceneLifeCycle, SceneLoadKeepsOnlyObjectsMarkedToSurvive) {
    // Registering only stores the function that builds the scene; it runs when that index is
    // loaded.
    scene.RegisterScene(0, [this](Scene& s) {
        Add(s.CreateObject("service"), "service");
        Add(s.CreateObject("login"), "login");
    });
    scene.RegisterScene(1, [this](Scene& s) { Add(s.CreateObject("game"), "game"); });
    scene.LoadSceneNow(0);
    // The mark is set on the finished object after loading and must be in place before the next
    // load.
    scene.DontDestroyOnLoad(*scene.Find("service"));
    Frames(1);
    journal.clear();

    scene.LoadScene(1);  // outside a frame: at once
    EXPECT_EQ(scene.ActiveSceneIndex(), 1);
    EXPECT_NE(scene.Find("service"), nullptr);
    EXPECT_EQ(scene.Find("login"), nullptr);
    EXPECT_NE(scene.Find("game"), nullptr);
    // Login is taken down before game wakes. Service has no entry: surviving a load neither
    // disables it nor wakes it again. Loading also wakes the new objects, so no call to Awaken is
    // needed.
    EXPECT_EQ(journal,
              (Journal{"login.OnDisable", "login.OnDestroy", "game.Awake", "game.OnEnable"}));
}

TEST_F(SceneLifeCycle, UnknownSceneIndexKeepsTheCurrentScene) {
    scene.RegisterScene(0, [](Scene& s) { s.CreateObject("only"); });
    scene.LoadSceneNow(0);
    // Index 7 has no builder. The load has to be refused before anything is taken down, or "only"
    // would be lost.
    scene.LoadSceneNow(7);
    EXPECT_EQ(scene.ActiveSceneIndex(), 0);
    EXPECT_NE(scene.Find("only"), nullptr);
}

// Destroying by every route (queued, queued then at once, a child and then its parent, and again
// after the scene has tidied its lists) takes out exactly the destroyed, in the same callback
// order, and leaves the others updating in scene order.
TEST_F(SceneLifeCycle, DestructionsByEveryRouteLeaveTheRestUpdatingInOrder) {
    GameObject& a = scene.CreateObject("a");
    GameObject& b = scene.CreateObject("b");
    GameObject& b1 = scene.CreateObject("b1", &b.GetTransform());
    GameObject& c = scene.CreateObject("c");
    GameObject& d = scene.CreateObject("d");
    GameObject& e = scene.CreateObject("e");
    GameObject& f = scene.CreateObject("f");
    for (GameObject* object : {&a, &b, &b1, &c, &d, &e, &f}) Add(*object, object->Name());
    scene.Awaken();
    Frames(1);
    journal.clear();

    scene.Destroy(b1);
    // Destroying b also covers its child b1, which is already queued; b1 must still get its
    // callbacks only once.
    scene.Destroy(b);
    scene.Destroy(d);
    // DestroyImmediate runs the callbacks inside the call. The earlier queue entry for d must then
    // do nothing at the end of the frame.
    scene.DestroyImmediate(d);
    EXPECT_EQ(journal, (Journal{"d.OnDisable", "d.OnDestroy"}));
    journal.clear();
    Frames(1);
    // The queued b1 and b get no Update in this frame although they are still in the scene, and
    // their callbacks come after the others' Updates. Seven objects less b, b1 and d leave four.
    EXPECT_EQ(journal, (Journal{"a.Update", "c.Update", "e.Update", "f.Update", "b1.OnDisable",
                                "b1.OnDestroy", "b.OnDisable", "b.OnDestroy"}));
    EXPECT_EQ(scene.ObjectCount(), 4u);
    EXPECT_EQ(scene.FindByName("b1"), nullptr);

    journal.clear();
    scene.Destroy(a);
    scene.DestroyImmediate(f);
    // The scene is already awake, so g does not need another Awaken: it wakes, starts and updates
    // within the first of the two frames.
    Add(scene.CreateObject("g"), "g");
    Frames(2);
    // Having been marked, a misses the first frame's Updates, but its callbacks wait for that
    // frame's end. The slots left empty do not disturb the order: c and e keep their places and g
    // comes after them.
    EXPECT_EQ(journal, (Journal{"f.OnDisable", "f.OnDestroy", "g.Awake", "g.OnEnable", "g.Start",
                                "c.Update", "e.Update", "g.Update", "a.OnDisable", "a.OnDestroy",
                                "c.Update", "e.Update", "g.Update"}));
    EXPECT_EQ(scene.ObjectCount(), 3u);
    ASSERT_EQ(scene.Roots().size(), 3u);
    EXPECT_EQ(scene.Roots()[2]->GetGameObject().Name(), "g");
}

// Work only after the others have updated.
class LateRecorder : public Component {
public:
    explicit LateRecorder(Journal* journal) : journal(journal) {}
    Journal* journal;

protected:
    // Uses the object's name as its tag, so it needs none of its own.
    void LateUpdate() override { journal->push_back(GetGameObject().Name() + ".LateUpdate"); }
};

// Has no per-frame work.
class Quiet : public Component {};

// Updates through what it inherits.
class Heir : public Recorder {
public:
    using Recorder::Recorder;
};

TEST_F(SceneLifeCycle, FramesVisitOnlyComponentsWithPerFrameWork) {
    GameObject& a = scene.CreateObject("a");
    GameObject& c = scene.CreateObject("c");
    GameObject& d = scene.CreateObject("d");
    Recorder& recorder = Add(a, "a");
    // These have no Update or LateUpdate, so they must not add to the per-frame entries.
    for (int i = 0; i < 3; ++i) a.AddComponent<Quiet>();
    c.AddComponent<LateRecorder>(&journal);
    d.AddComponent<Heir>(&journal, "d");
    d.AddComponent<Quiet>();
    scene.Awaken();
    Frames(2);
    // a's and d's Update, c's LateUpdate: the six others have neither, nor has c an Update.
    EXPECT_EQ(scene.PerFrameEntries(), 3u);
    // LateUpdate runs once the frame's Updates are done: c was created before d but comes after
    // it. Heir inherits Update from Recorder without overriding it and is still visited.
    EXPECT_EQ(journal, (Journal{"a.Awake", "a.OnEnable", "d.Awake", "d.OnEnable", "a.Start",
                                "d.Start", "a.Update", "d.Update", "c.LateUpdate", "a.Update",
                                "d.Update", "c.LateUpdate"}));

    journal.clear();
    // The entry outlives being disabled: after SetEnabled(true), a updates before d again and gets
    // no second Start.
    recorder.SetEnabled(false);
    Frames(1);
    recorder.SetEnabled(true);
    a.AddComponent<Quiet>();
    Frames(1);
    EXPECT_EQ(journal, (Journal{"a.OnDisable", "d.Update", "c.LateUpdate", "a.OnEnable", "a.Update",
                                "d.Update", "c.LateUpdate"}));
    EXPECT_EQ(scene.PerFrameEntries(), 3u) << "one added later leaves once it has been seen";
}

// Runs a check of the scene from its own OnDestroy.
class LastLook : public Component {
public:
    explicit LastLook(std::function<void()> look) : look(std::move(look)) {}
    // Must hold a callable, since calling an empty std::function throws.
    std::function<void()> look;

protected:
    void OnDestroy() override { look(); }
};

// Roots taken down earlier in the same batch are gone for lookups made from a later OnDestroy,
// whether the batch is a scene load or a frame's destroy queue; the survivors keep their order.
TEST_F(SceneLifeCycle, RootsTakenDownInABatchAreGoneForLaterLookups) {
    struct Case {
        const char* what;
        bool load;  // else: the destroy queue, destroyed last root first
    };
    for (const Case& c : {Case{"scene load", true}, Case{"destroy queue", false}}) {
        SCOPED_TRACE(c.what);
        // Each case builds a scene of its own, apart from the fixture's, so one case leaves
        // nothing behind for the other.
        Scene s;
        std::vector<std::string> seen;
        s.RegisterScene(0, [&](Scene& built) {
            built.CreateObject("first");
            built.CreateObject("service");
            built.CreateObject("second");
            GameObject& last = built.CreateObject("last");
            // built refers to s itself, so the lambda can still use it when OnDestroy runs, long
            // after the builder has returned.
            last.AddComponent<LastLook>([&] {
                for (const char* name : {"first", "service", "second"})
                    seen.push_back(std::string(name) +
                                   (built.FindByName(name) ? " there" : " gone"));
            });
        });
        s.RegisterScene(1, [](Scene& built) { built.CreateObject("next"); });
        s.LoadSceneNow(0);
        s.DontDestroyOnLoad(*s.Find("service"));
        if (c.load) {
            s.LoadSceneNow(1);
        } else {
            // Here last is queued first. Its OnDestroy must still find first and second gone,
            // because all three were marked before EndFrame began.
            for (const char* name : {"last", "second", "first"}) s.Destroy(*s.Find(name));
            s.EndFrame();
        }
        EXPECT_EQ(seen, (std::vector<std::string>{"first gone", "service there", "second gone"}));
        std::vector<std::string> roots;
        for (const Transform* root : s.Roots()) roots.push_back(root->GetGameObject().Name());
        // The survivor stays ahead of what the new scene adds. The destroy queue builds nothing,
        // so there service stands alone.
        EXPECT_EQ(roots, c.load ? (std::vector<std::string>{"service", "next"})
                                : (std::vector<std::string>{"service"}));
        // No root here has children, so the two counts must match; a difference would mean a
        // destroyed object was still being counted.
        EXPECT_EQ(s.ObjectCount(), roots.size());
    }
}

TEST(Layers, NamesAndNumbersAgree) {
    for (const char* name : {"Default", "Hide", "People", "NewPeople", "UI"}) {
        const int number = Layers::NameToLayer(name);
        // ASSERT ends the test on an unknown name, so -1 is not passed on to LayerToName.
        ASSERT_GE(number, 0) << name;
        EXPECT_EQ(Layers::LayerToName(number), name);
    }
    EXPECT_EQ(Layers::NameToLayer("Nope"), -1);
    EXPECT_NE(Layers::NameToLayer("Hide"), Layers::NameToLayer("Default"));
    // A number outside the layers gives an empty mask, which matches nothing.
    EXPECT_EQ(Layers::MaskOf(40), 0u);
}

TEST(GameObjectLayer, UnknownLayerKeepsTheOldOne) {
    Scene scene;
    GameObject& object = scene.CreateObject("object");
    object.SetLayer("People");
    // Both forms are tried, an unknown name and an unknown number, and each must leave People in
    // place.
    object.SetLayer("NoSuchLayer");
    object.SetLayer(99);
    EXPECT_EQ(object.Layer(), Layers::People);
}

}  // namespace
}  // namespace engine
