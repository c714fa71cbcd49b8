// The interface pass drawing known canvases over a black picture on Mesa's software renderer,
// checked pixel by pixel, on a desktop OpenGL 3.3 core and an OpenGL ES 3.0 context.
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshShapes.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/gl/GlInterfacePass.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/engine/render/GlTestSupport.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace engine {
namespace {

// Builds small canvases, runs one frame through the game loop, reads the picture back and compares
// single pixels or counts of pixels with what the layout predicts. The fixture borrows a shared GL
// context, owns the pass and hangs it on the renderer as its overlay, so the pass has to be
// detached before it is replaced or destroyed. Helper methods create objects under the fixture's
// canvas, Draw turns the scene into a picture, and At and Count look it up in canvas units. Some
// tests read the pass's counters instead of pixels, to check caching, batching and allocations.
constexpr int R = 0, G = 1, B = 2;
constexpr glm::vec4 kRed{1, 0, 0, 1};
constexpr glm::vec4 kGreen{0, 1, 0, 1};
constexpr glm::vec4 kBlue{0, 0, 1, 1};
constexpr glm::vec4 kWhite{1, 1, 1, 1};
// Dark enough to be told from paper: the channels add up to about 102 of 765, well below the limit
// of 300 in Dark.
constexpr glm::vec4 kInk{0.1f, 0.1f, 0.2f, 1.0f};
constexpr glm::u8vec3 kBlack{0, 0, 0};

// Collects error and warning lines for as long as it lives. The sink captures this object's
// address, so it must stay where it was built, and nested captures must end in reverse order for
// the right sink to come back. Create it before the action whose messages are wanted.
class LogCapture {
public:
    LogCapture() {
        // SetSink hands back the sink it replaces, which the destructor puts in place again. The
        // line arrives as a view, so emplace_back copies it into a string of its own.
        _previous = Log::SetSink([this](LogLevel level, std::string_view line) {
            if (level == LogLevel::Error) errors.emplace_back(line);
            if (level == LogLevel::Warning) warnings.emplace_back(line);
        });
    }
    ~LogCapture() { Log::SetSink(_previous); }
    std::vector<std::string> errors;
    std::vector<std::string> warnings;

private:
    Log::Sink _previous;
};

// A 1080 × 1920 canvas on a 216 × 384 picture: one pixel is 5 canvas units. No camera draws
// the screen, so whatever the interface does not cover stays black.
class GlInterface : public test::SceneFixture, public ::testing::WithParamInterface<GlFlavour> {
protected:
    static constexpr int kWidth = 216;
    static constexpr int kHeight = 384;

    // Without a context the test is skipped rather than failed. The skip returns before the pass
    // and the canvas exist, but TearDown still runs afterwards.
    void SetUp() override {
        std::string whyNot;
        gl = test::SharedGl(GetParam(), whyNot);
        if (!gl) GTEST_SKIP() << "no " << test::FlavourName(GetParam()) << " context: " << whyNot;
        Screen::SetSize(kWidth, kHeight);
        loop.SetRenderer(gl);
        UsePass(GlInterfacePass::Settings{});
        canvasObject = &scene.CreateObject("Canvas");
        canvas = &canvasObject->AddComponent<Canvas>();
    }
    // The order matters: the renderer holds a plain pointer to the pass, so it is detached first,
    // and the context is made current before the pass goes because GL objects can only be deleted
    // in their own context. The null check covers a skipped SetUp.
    void TearDown() override {
        if (!gl) return;
        gl->SetOverlay(nullptr);
        gl->MakeCurrent();
        pass.reset();
        Screen::SetSize(540, 960);
    }
    // Replaces the pass with one built from other settings. The new pass is constructed before the
    // assignment destroys the old one, so both steps need the context current and the renderer
    // must already have let go of the old pointer.
    void UsePass(GlInterfacePass::Settings settings) {
        gl->SetOverlay(nullptr);
        gl->MakeCurrent();
        pass = std::make_unique<GlInterfacePass>(std::move(settings));
        gl->SetOverlay(pass.get());
    }

    Transform& Root() { return canvasObject->GetTransform(); }
    // The centre is a local position, so it counts from the parent's own position and is scaled
    // with it. A null parent means the canvas itself.
    GameObject& Rect(std::string name, glm::vec2 centre, glm::vec2 size,
                     Transform* parent = nullptr) {
        GameObject& object = scene.CreateObject(std::move(name), parent ? parent : &Root());
        object.AddComponent<RectTransform>().sizeDelta = size;
        object.GetTransform().SetLocalPosition({centre.x, centre.y, 0.0f});
        return object;
    }
    // An empty sprite name gives a plain rectangle with sharp corners. The returned reference
    // belongs to the scene and lets a test change the image between two draws.
    Image& Box(std::string name, glm::vec2 centre, glm::vec2 size, glm::vec4 color,
               Transform* parent = nullptr, std::string sprite = "") {
        Image& image = Rect(std::move(name), centre, size, parent).AddComponent<Image>();
        image.color = color;
        image.sprite = std::move(sprite);
        return image;
    }
    // The label starts at its parent's origin; a test that wants it elsewhere moves its transform
    // afterwards.
    Text& Label(std::string_view text, glm::vec2 size, float fontSize = 150.0f,
                TextAnchor alignment = TextAnchor::MiddleCenter, Transform* parent = nullptr) {
        Text& label = Rect("label", {0, 0}, size, parent).AddComponent<Text>();
        label.SetText(text);
        label.fontSize = fontSize;
        label.color = kInk;
        label.alignment = alignment;
        return label;
    }

    // Wakes the scene on the first call only, so a test can draw, change something and draw again.
    // The loop was given the renderer in SetUp, which is why running one frame is enough to have
    // something to capture.
    Picture Draw() {
        if (!scene.IsLive()) scene.Awaken();
        Frames(1);
        return gl->Capture();
    }
    // Finds the pixel under a point given in canvas units from the canvas centre. With 5 units to
    // a pixel, x = 200 becomes (200 + 540) / 5 = 148. Fractions are cut off, so points closer than
    // 5 units may share a pixel.
    glm::u8vec3 At(const Picture& picture, glm::vec2 canvasPoint) const {
        const glm::vec2 s = canvas->CanvasToScreen(canvasPoint);
        return picture.AtScreenPoint(static_cast<int>(s.x), static_cast<int>(s.y));
    }
    // Pixels inside the canvas rect (centre, size) for which the test holds.
    template <class Test>
    int Count(const Picture& picture, glm::vec2 centre, glm::vec2 size, Test&& test) const {
        const glm::vec2 lo = canvas->CanvasToScreen(centre - size * 0.5f);
        const glm::vec2 hi = canvas->CanvasToScreen(centre + size * 0.5f);
        int count = 0;
        for (int y = static_cast<int>(lo.y); y < static_cast<int>(hi.y); ++y)
            for (int x = static_cast<int>(lo.x); x < static_cast<int>(hi.x); ++x)
                if (test(picture.AtScreenPoint(x, y))) ++count;
        return count;
    }
    // The bytes are promoted to int before they are added, so the sum can't wrap. On white paper a
    // pixel needs roughly 70 percent ink to count, which leaves out faint glyph edges.
    static bool Dark(glm::u8vec3 c) { return c.r + c.g + c.b < 300; }

    // Borrowed from the shared set of contexts and null when the test is skipped; never deleted
    // here.
    OffscreenGl* gl = nullptr;
    std::unique_ptr<GlInterfacePass> pass;
    // The scene owns this object and the canvas component on it; both pointers are only for
    // reaching them.
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
};

// One image and the canvas points that must be red or untouched black. The points are in the
// canvas's units even when the image sits under a scaled parent.
struct PlaceCase {
    const char* name;
    glm::vec2 centre;
    glm::vec2 size;
    float turn;         // degrees about the view axis
    float parentScale;  // of an object between the canvas and the image
    const char* sprite;
    std::vector<glm::vec2> inside;
    std::vector<glm::vec2> outside;
};

// The points lie close to the edges. The 400 square turned by 45 degrees reaches 200 × 1.41 = 283
// along the axes, so (0, 260) is covered while (180, 180), 255 from the centre along its side's
// normal, is not. Under the half-size parent the image lands at x = 200 and spans 150 to 250,
// leaving 300 black. Point (297, 147) is 3 units inside a 600 × 300 rect, which only a square
// corner fills.
TEST_P(GlInterface, ImagesCoverTheirRectsTurnedScaledAndRounded) {
    const PlaceCase cases[] = {
        {"plain",
         {200, 300},
         {300, 200},
         0,
         1,
         "",
         {{200, 300}, {330, 380}},
         {{-200, 300}, {200, -300}, {380, 300}}},
        {"turned", {0, 0}, {400, 400}, 45, 1, "", {{0, 260}, {260, 0}}, {{180, 180}, {-180, -180}}},
        {"under a half-size parent",
         {400, 0},
         {200, 200},
         0,
         0.5f,
         "",
         {{200, 0}},
         {{400, 0}, {300, 0}}},
        {"plain corner", {0, 0}, {600, 300}, 0, 1, "", {{297, 147}, {0, 0}}, {{0, 170}}},
        {"rounded corner",
         {0, 0},
         {600, 300},
         0,
         1,
         "rounded",
         {{0, 0}, {280, 0}, {240, 140}},
         {{297, 147}, {-297, -147}}},
    };
    for (const PlaceCase& c : cases) {
        // Every case gets a scene of its own, so no earlier image can cover a point that should be
        // black.
        Scene local;
        Scene::SetCurrent(&local);
        GameObject& root = local.CreateObject("Canvas");
        Canvas& own = root.AddComponent<Canvas>();
        GameObject& holder = local.CreateObject("holder", &root.GetTransform());
        holder.AddComponent<RectTransform>();
        // The scale sits on an object between canvas and image, so it must act on both the image's
        // position and its size.
        holder.GetTransform().SetLocalScale(glm::vec3(c.parentScale));
        GameObject& object = local.CreateObject("image", &holder.GetTransform());
        object.AddComponent<RectTransform>().sizeDelta = c.size;
        object.GetTransform().SetLocalPosition({c.centre.x, c.centre.y, 0});
        object.GetTransform().SetLocalEulerAngles({0, 0, c.turn});
        Image& image = object.AddComponent<Image>();
        image.color = kRed;
        image.sprite = c.sprite;
        local.Awaken();
        // The local scene is rendered directly because the fixture's loop drives the fixture's
        // scene.
        gl->Render(local);
        const Picture picture = gl->Capture();
        // The fixture's At asks the fixture's canvas, so this lookup goes through the canvas of
        // the local scene.
        auto at = [&](glm::vec2 p) {
            const glm::vec2 s = own.CanvasToScreen(p);
            return picture.AtScreenPoint(static_cast<int>(s.x), static_cast<int>(s.y));
        };
        for (glm::vec2 p : c.inside)
            EXPECT_TRUE(test::Dominant(at(p), R))
                << c.name << " at " << p.x << "," << p.y << ": " << test::Describe(at(p));
        for (glm::vec2 p : c.outside)
            EXPECT_EQ(at(p), kBlack)
                << c.name << " at " << p.x << "," << p.y << ": " << test::Describe(at(p));
        // Puts the fixture's scene back before the local one is destroyed at the end of the loop
        // body. The checks above use EXPECT, so a failing point can't jump over this line.
        Scene::SetCurrent(&scene);
    }
}

// Checks that the corners are not stretched with the rect. For 900 × 200 the tip (446, 96) must be
// cut away while (390, 88), 60 in from the side and 12 from the top, is already full green.
// Corners widened along with the long side would fail the second point.
TEST_P(GlInterface, RoundedCornersKeepTheirSizeAtEverySize) {
    const glm::vec2 sizes[] = {{900, 200}, {200, 900}, {400, 400}};
    for (const glm::vec2 size : sizes) {
        Image& image = Box("rounded", {0, 0}, size, kGreen, nullptr, "rounded");
        const Picture picture = Draw();
        const glm::vec2 half = size * 0.5f;
        for (const glm::vec2 corner :
             {glm::vec2(1, 1), glm::vec2(-1, 1), glm::vec2(1, -1), glm::vec2(-1, -1)}) {
            const glm::vec2 tip = corner * (half - 4.0f);
            EXPECT_EQ(At(picture, tip), kBlack)
                << size.x << "x" << size.y << ": " << test::Describe(At(picture, tip));
            const glm::vec2 edge = corner * (half - glm::vec2(60.0f, 12.0f));
            EXPECT_TRUE(test::Dominant(At(picture, edge), G)) << size.x << "x" << size.y;
        }
        // Removed at once rather than at the end of a frame, so the next size is drawn alone.
        scene.DestroyImmediate(image.GetGameObject());
    }
}

// Red covers x from -200 to 200 and green from -100 to 300, so x = 50 shows which is on top while
// -150 and 250 each belong to one of them. The lower pair compares canvases: the red box is
// created after the blue one, so creation order alone would put it on top and only sortingOrder
// can lift the blue.
TEST_P(GlInterface, LaterSiblingsAndHigherCanvasesDrawOnTop) {
    Box("red", {0, 0}, {400, 400}, kRed);
    Image& green = Box("green", {100, 0}, {400, 400}, kGreen);
    GameObject& otherObject = scene.CreateObject("Other canvas");
    Canvas& other = otherObject.AddComponent<Canvas>();
    Box("blue", {0, -500}, {400, 400}, kBlue, &otherObject.GetTransform());
    Box("under blue", {0, -500}, {400, 400}, kRed);
    other.sortingOrder = 1;
    Picture picture = Draw();
    EXPECT_TRUE(test::Dominant(At(picture, {50, 0}), G));
    EXPECT_TRUE(test::Dominant(At(picture, {-150, 0}), R));
    EXPECT_TRUE(test::Dominant(At(picture, {0, -500}), B));
    // Both orders change on a live scene, so the next frame must pick them up rather than reuse
    // the order of the first.
    green.GetTransform().SetAsFirstSibling();
    other.sortingOrder = -1;
    picture = Draw();
    EXPECT_TRUE(test::Dominant(At(picture, {50, 0}), R));
    EXPECT_TRUE(test::Dominant(At(picture, {250, 0}), G));
    EXPECT_TRUE(test::Dominant(At(picture, {0, -500}), R));
}

// Two nested group alphas and the brightness, 0 to 255, that a white box inside both must have
// over black.
struct AlphaCase {
    const char* name;
    float outer;
    float inner;
    bool innerIgnoresParents;
    int expected;
};

// Over black, a white box's brightness is its total alpha times 255. Nested groups multiply: 0.5 ×
// 0.5 × 255 = 63.75, rounded to 64. A group that ignores its parents drops the outer factor, so
// 0.25 outside still gives 255.
TEST_P(GlInterface, CanvasGroupsFadeWholeSubtrees) {
    const AlphaCase cases[] = {
        {"half", 0.5f, 1.0f, false, 128},
        {"half of half", 0.5f, 0.5f, false, 64},
        {"ignores its parents", 0.25f, 1.0f, true, 255},
        {"faded out", 0.0f, 1.0f, false, 0},
    };
    GameObject& outer = Rect("outer", {0, 0}, {600, 600});
    CanvasGroup& outerGroup = outer.AddComponent<CanvasGroup>();
    GameObject& inner = Rect("inner", {0, 0}, {600, 600}, &outer.GetTransform());
    CanvasGroup& innerGroup = inner.AddComponent<CanvasGroup>();
    Box("white", {0, 0}, {400, 400}, kWhite, &inner.GetTransform());
    for (const AlphaCase& c : cases) {
        outerGroup.alpha = c.outer;
        innerGroup.alpha = c.inner;
        innerGroup.ignoreParentGroups = c.innerIgnoresParents;
        const glm::u8vec3 centre = At(Draw(), {0, 0});
        EXPECT_NEAR(centre.r, c.expected, 3) << c.name;
        EXPECT_NEAR(centre.b, c.expected, 3) << c.name;
    }
}

// Deactivating an object hides its whole subtree, while disabling the image component hides that
// image alone: the child at (300, 250) must stay green. Each child's position is local, so -250
// under a parent at y = 500 ends at 250.
TEST_P(GlInterface, InactiveDisabledAndDestroyedObjectsAreNotDrawn) {
    Image& hiddenParent = Box("hidden", {-300, 500}, {200, 200}, kRed);
    Box("child of hidden", {0, -250}, {200, 200}, kRed, &hiddenParent.GetTransform());
    Image& switchedOff = Box("switched off", {300, 500}, {200, 200}, kRed);
    Box("child of switched off", {0, -250}, {200, 200}, kGreen, &switchedOff.GetTransform());
    Image& doomed = Box("doomed", {0, -500}, {200, 200}, kRed);
    Picture picture = Draw();
    EXPECT_TRUE(test::Dominant(At(picture, {-300, 500}), R));
    hiddenParent.GetGameObject().SetActive(false);
    switchedOff.SetEnabled(false);
    scene.Destroy(doomed.GetGameObject());
    gl->Render(scene);  // before the end of the frame removes it: marked destroyed only
    picture = gl->Capture();
    EXPECT_EQ(At(picture, {-300, 500}), kBlack);
    EXPECT_EQ(At(picture, {-300, 250}), kBlack);
    EXPECT_EQ(At(picture, {300, 500}), kBlack);
    EXPECT_TRUE(test::Dominant(At(picture, {300, 250}), G));
    EXPECT_EQ(At(picture, {0, -500}), kBlack);
}

// The inner mask covers x from 50 to 250 and y from -300 to 300, the viewport -200 to 200 both
// ways, so the huge green box may show only where they overlap, x 50 to 200 and y -200 to 200.
// Point (0, 0) lies left of that and still shows the red one.
TEST_P(GlInterface, RectMasksClipTheirChildrenAndNest) {
    GameObject& viewport = Rect("viewport", {0, 0}, {400, 400});
    viewport.AddComponent<RectMask>();
    Box("wide", {0, 0}, {800, 200}, kRed, &viewport.GetTransform());
    GameObject& inner = Rect("inner", {150, 0}, {200, 600}, &viewport.GetTransform());
    inner.AddComponent<RectMask>();
    Box("huge", {0, 0}, {1000, 1000}, kGreen, &inner.GetTransform());
    Box("outside every mask", {0, 700}, {200, 100}, kBlue);
    const Picture picture = Draw();
    EXPECT_TRUE(test::Dominant(At(picture, {0, 0}), R));
    EXPECT_TRUE(test::Dominant(At(picture, {-150, 0}), R));
    EXPECT_EQ(At(picture, {300, 0}), kBlack);  // the wide one, past the viewport
    EXPECT_TRUE(test::Dominant(At(picture, {100, 150}), G));
    EXPECT_EQ(At(picture, {100, 300}), kBlack);  // inside the inner mask, outside the outer
    EXPECT_EQ(At(picture, {0, 150}), kBlack);    // inside the outer mask, outside the inner
    EXPECT_TRUE(test::Dominant(At(picture, {0, 700}), B));
}

// One way to fill an image and the points it must cover or leave black. What origin means depends
// on the method: 0 is the left for horizontal fills but the bottom for the full circle, where 2 is
// the top.
struct FillCase {
    const char* name;
    FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    std::vector<glm::vec2> filled;
    std::vector<glm::vec2> empty;
};

// A 400 × 400 image at the centre; quadrant centres are (±100, ±100).
TEST_P(GlInterface, FilledImagesCoverTheirShare) {
    const glm::vec2 tl{-100, 100}, tr{100, 100}, bl{-100, -100}, br{100, -100};
    const FillCase cases[] = {
        {"horizontal from the left", FillMethod::Horizontal, 0, true, 0.5f, {tl, bl}, {tr, br}},
        {"horizontal from the right",
         FillMethod::Horizontal,
         1,
         true,
         0.25f,
         {{150, 0}},
         {{50, 0}, {-100, 0}}},
        {"vertical from the top", FillMethod::Vertical, 1, true, 0.5f, {tl, tr}, {bl, br}},
        {"radial quarter from the top clockwise",
         FillMethod::Radial360,
         2,
         true,
         0.25f,
         {tr},
         {tl, bl, br}},
        {"radial quarter from the top counter-clockwise",
         FillMethod::Radial360,
         2,
         false,
         0.25f,
         {tl},
         {tr, bl, br}},
        {"radial three quarters from the bottom",
         FillMethod::Radial360,
         0,
         true,
         0.75f,
         {bl, tl, tr},
         {br}},
        {"radial 90 from the bottom left",
         FillMethod::Radial90,
         0,
         true,
         0.5f,
         {{-150, 100}},
         {{100, -150}}},
        {"radial 180 from the bottom",
         FillMethod::Radial180,
         0,
         true,
         0.5f,
         {{-100, 0}},
         {{100, 0}}},
        {"nothing", FillMethod::Radial360, 0, true, 0.0f, {}, {tl, tr, bl, br}},
        {"everything", FillMethod::Radial360, 3, false, 1.0f, {tl, tr, bl, br}, {}},
    };
    Image& image = Box("filled", {0, 0}, {400, 400}, kRed);
    image.type = ImageType::Filled;
    for (const FillCase& c : cases) {
        // One image serves all cases, so each case sets every fill field and nothing carries over
        // from the one before.
        image.fillMethod = c.method;
        image.fillOrigin = c.origin;
        image.fillClockwise = c.clockwise;
        image.SetFillAmount(c.amount);
        const Picture picture = Draw();
        for (glm::vec2 p : c.filled)
            EXPECT_TRUE(test::Dominant(At(picture, p), R)) << c.name << " at " << p.x << "," << p.y;
        for (glm::vec2 p : c.empty)
            EXPECT_EQ(At(picture, p), kBlack) << c.name << " at " << p.x << "," << p.y;
    }
}

// Each draw runs a single frame, so the tint must be complete in the first frame after the press
// and gone in the first after the release.
TEST_P(GlInterface, HeldButtonShowsItsPressedTint) {
    Image& face = Box("button", {0, 0}, {400, 200}, kWhite);
    Button& button = face.GetGameObject().AddComponent<Button>();
    button.targetGraphic = &face;
    button.colorTransition = true;
    EXPECT_NEAR(At(Draw(), {0, 0}).g, 255, 2);
    button.Press();
    EXPECT_NEAR(At(Draw(), {0, 0}).g, 199, 3);  // 0.78 of white
    button.Release();
    EXPECT_NEAR(At(Draw(), {0, 0}).g, 255, 2);
}

struct ScriptCase {
    const char* name;
    const char* text;
};

// The white paper is needed because uncovered screen is black and would count as ink. It reaches y
// = ±300 and the label ±150, so the two bands from 205 to 295 on either side lie on paper yet
// outside the text rect.
TEST_P(GlInterface, TextOfEveryScriptDrawsInkInsideItsRectOnly) {
    const ScriptCase cases[] = {
        {"Korean", "안녕하세요"}, {"Chinese", "你好世界"}, {"Japanese", "こんにちは"},
        {"Latin", "Hello"},       {"mixed", "가あ你A"},
    };
    Box("paper", {0, 0}, {1080, 600}, kWhite);
    Text& text = Label("", {900, 300});
    for (const ScriptCase& c : cases) {
        text.SetText(c.text);
        const Picture picture = Draw();
        EXPECT_GT(Count(picture, {0, 0}, {900, 300}, Dark), 80) << c.name;
        EXPECT_EQ(Count(picture, {0, 250}, {1000, 90}, Dark), 0) << c.name;
        EXPECT_EQ(Count(picture, {0, -250}, {1000, 90}, Dark), 0) << c.name;
    }
    // The five strings hold 21 different characters, 你 being shared by two of them, so the atlas
    // must have kept glyphs from earlier strings as well as the last.
    EXPECT_GT(pass->TextAtlas().GlyphCount(), 15u);
}

// The text is centred and each colour has two syllables, so the change falls at x = 0 and each
// half may hold one colour only. That also requires the tags themselves to take up no width.
TEST_P(GlInterface, MarkupColoursReachTheScreen) {
    Box("paper", {0, 0}, {1080, 600}, kWhite);
    Label("<color=#ff0000>가나</color><color=#0000ff>다라</color>", {900, 300});
    const Picture picture = Draw();
    // The limits on the other two channels keep out the pale edge pixels, where the colour mixes
    // with the white paper.
    auto red = [](glm::u8vec3 c) { return c.r > 150 && c.g < 100 && c.b < 100; };
    auto blue = [](glm::u8vec3 c) { return c.b > 150 && c.r < 100 && c.g < 100; };
    EXPECT_GT(Count(picture, {-225, 0}, {450, 300}, red), 40);
    EXPECT_EQ(Count(picture, {-225, 0}, {450, 300}, blue), 0);
    EXPECT_GT(Count(picture, {225, 0}, {450, 300}, blue), 40);
    EXPECT_EQ(Count(picture, {225, 0}, {450, 300}, red), 0);
}

struct AlignCase {
    TextAnchor anchor;
    glm::vec2 inkAt;  // the quarter of the rect the ink must be in
};

// All the ink of the 900 × 900 rect is counted and then compared with the count in one 450 × 450
// quarter; equal numbers mean that no ink lies in the other three. The check on the total stops an
// empty picture from passing as 0 equal to 0.
TEST_P(GlInterface, AlignmentPlacesTextInItsRect) {
    const AlignCase cases[] = {
        {TextAnchor::UpperLeft, {-225, 225}},
        {TextAnchor::LowerRight, {225, -225}},
        {TextAnchor::UpperRight, {225, 225}},
    };
    Box("paper", {0, 0}, {1080, 1080}, kWhite);
    Text& text = Label("가나", {900, 900});
    for (const AlignCase& c : cases) {
        text.alignment = c.anchor;
        const Picture picture = Draw();
        const int total = Count(picture, {0, 0}, {900, 900}, Dark);
        EXPECT_GT(total, 40);
        EXPECT_EQ(Count(picture, c.inkAt, {450, 450}, Dark), total) << static_cast<int>(c.anchor);
    }
}

// The clock runs from 0 : 59 down, and by frame 9 its last place has shown all ten digits. From
// frame 10 on it needs no new glyph, so the counters taken there must still hold after frame 99,
// even though the text is laid out again each frame.
TEST_P(GlInterface, ClockRewrittenEveryFrameStopsGrowingTheAtlas) {
    Text& clock = Label("", {900, 300});
    clock.Reserve(32);
    std::size_t glyphs = 0;
    std::int64_t rasterized = 0;
    int textures = 0;
    for (int frame = 0; frame < 100; ++frame) {
        clock.SetTextFormat("{} : {:02}", frame / 60, 59 - frame % 60);
        Draw();
        EXPECT_EQ(pass->LastFrameStats().layouts, 1) << frame;  // the text did change
        if (frame == 10) {
            glyphs = pass->TextAtlas().GlyphCount();
            rasterized = pass->TextAtlas().GlyphsRasterized();
            textures = pass->TexturesCreated();
        }
    }
    // Ten digits and the colon make at least 11 glyphs, which proves that the snapshot was taken
    // from an atlas in use.
    EXPECT_GT(glyphs, 10u);
    EXPECT_EQ(pass->TextAtlas().GlyphCount(), glyphs);
    EXPECT_EQ(pass->TextAtlas().GlyphsRasterized(), rasterized);
    EXPECT_EQ(pass->TexturesCreated(), textures);
    EXPECT_EQ(pass->TextAtlas().Generation(), 0u);
}

// Covers both the order of work, since the camera must have filled the texture before the overlay
// samples it in the same frame, and the picture's upright orientation. The camera and the images
// point at textures living on this stack frame, so nothing may be drawn once the body has ended.
TEST_P(GlInterface, RawImageShowsWhatItsCameraDrew) {
    RenderTexture texture(64, 64);
    GameObject& cameraObject = scene.CreateObject("close-up");
    cameraObject.GetTransform().SetPosition({0, 0, -10});
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.targetTexture = &texture;
    camera.clearSky = false;
    camera.backgroundColor = kGreen;
    // Only the box's layer is visible to this camera, and clearSky is off, so what the box leaves
    // free is plain green.
    camera.cullingMask = Layers::MaskOf(Layers::NewPeople);
    GameObject& box = scene.CreateObject("box");
    box.SetLayer(Layers::NewPeople);
    box.GetTransform().SetPosition({0, 2.5f, 0});  // in the upper part of the close-up
    box.AddComponent<MeshRenderer>(std::make_shared<Mesh>(Shapes::Box(glm::vec3(2.0f), kRed)));
    RawImage& image = Rect("portrait", {0, 0}, {400, 400}).AddComponent<RawImage>();
    image.texture = &texture;
    // No camera targets this texture, so there is no picture to show and its image must leave the
    // screen black, as must the one without a texture.
    RenderTexture neverDrawn(16, 16);
    Rect("not drawn yet", {0, 500}, {200, 200}).AddComponent<RawImage>().texture = &neverDrawn;
    Rect("no texture", {0, -500}, {200, 200}).AddComponent<RawImage>();

    const Picture picture = Draw();
    ASSERT_NE(texture.rendererHandle, 0u);
    EXPECT_TRUE(test::Dominant(At(picture, {0, -100}), G))
        << test::Describe(At(picture, {0, -100}));
    EXPECT_TRUE(test::Dominant(At(picture, {0, 87}), R)) << test::Describe(At(picture, {0, 87}));
    EXPECT_EQ(At(picture, {300, 0}), kBlack);
    EXPECT_EQ(At(picture, {0, 500}), kBlack);
    EXPECT_EQ(At(picture, {0, -500}), kBlack);
    // Three raw images exist, but only the one with a drawn texture may be counted.
    EXPECT_EQ(pass->LastFrameStats().rawImages, 1);

    // The corners run from v = 1 to v = 0, so the red box moves from y = 87 to -87.
    image.SetUvRect({{0, 1}, {1, 0}});  // upside down
    const Picture flipped = Draw();
    EXPECT_TRUE(test::Dominant(At(flipped, {0, -87}), R));
    EXPECT_TRUE(test::Dominant(At(flipped, {0, 100}), G));
}

// Three frames ask for the same missing glyphs, but the error may be logged once only. The exact
// white at the centre shows that the paper behind the text is still drawn.
TEST_P(GlInterface, MissingFontIsLoggedOnceAndOnlyTextGoesMissing) {
    // In place before the pass is rebuilt, so an error raised while it is constructed is caught
    // too.
    LogCapture log;
    GlInterfacePass::Settings settings;
    settings.fonts = {"/no/such/folder/NotoSansCJK-Regular.ttc", ""};
    UsePass(settings);
    Box("paper", {0, 0}, {1080, 600}, kWhite);
    Label("안녕하세요 Hello", {900, 300});
    for (int i = 0; i < 3; ++i) {
        const Picture picture = Draw();
        EXPECT_EQ(Count(picture, {0, 0}, {900, 300}, Dark), 0);
        EXPECT_EQ(At(picture, {0, 0}), glm::u8vec3(255));
    }
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("no/such/folder"), std::string::npos) << log.errors[0];
}

// Three frames with the same unknown name may give one warning only. The checked point is one that
// a rounded sprite leaves black, so red there proves the plain fallback.
TEST_P(GlInterface, UnknownSpriteIsLoggedOnceAndDrawnAsAPlainRect) {
    LogCapture log;
    Box("mystery", {0, 0}, {600, 300}, kRed, nullptr, "unicorn");
    for (int i = 0; i < 3; ++i) {
        const Picture picture = Draw();
        EXPECT_TRUE(test::Dominant(At(picture, {297, 147}), R));  // the corner of a plain rect
    }
    ASSERT_EQ(log.warnings.size(), 1u);
    EXPECT_NE(log.warnings[0].find("unicorn"), std::string::npos) << log.warnings[0];
}

// Fills a canvas with clipped, faded, sliced, partly filled and textured content plus a changing
// text, then checks that drawing it again needs no heap memory and few draw calls.
TEST_P(GlInterface, WarmFrameOfAFullScreenAllocatesNothing) {
    RenderTexture texture(32, 32);
    GameObject& cameraObject = scene.CreateObject("close-up");
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.targetTexture = &texture;
    camera.clearSky = false;
    // No layer is visible to this camera, so the close-up costs no meshes and only supplies a
    // texture.
    camera.cullingMask = 0;
    GameObject& list = Rect("list", {0, 0}, {1000, 1600});
    list.AddComponent<RectMask>();
    list.AddComponent<CanvasGroup>().alpha = 0.9f;
    const char* words[] = {"안녕하세요", "Hello", "你好", "こんにちは",
                           "<color=orange>골드</color> x2"};
    // Ten columns and fifteen rows, 100 units apart. Every third item is rounded and every seventh
    // partly filled, 22 in all, so both kinds of geometry occur side by side.
    for (int i = 0; i < 150; ++i) {
        Image& image =
            Box("item", {-450.0f + 100.0f * (i % 10), -750.0f + 100.0f * (i / 10)}, {90, 90},
                kWhite, &list.GetTransform(), i % 3 == 0 ? "rounded" : "circle");
        if (i % 7 == 0) {
            image.type = ImageType::Filled;
            image.SetFillAmount(0.6f);
        }
    }
    // Three columns and ten rows, with the five words taken in turn; each label is moved from the
    // origin to its cell.
    for (int i = 0; i < 30; ++i)
        Label(words[i % 5], {300, 60}, 40.0f, TextAnchor::MiddleLeft, &list.GetTransform())
            .GetTransform()
            .SetLocalPosition({-300.0f + 300.0f * (i % 3), -700.0f + 150.0f * (i / 3), 0});
    Rect("portrait", {0, 0}, {300, 300}).AddComponent<RawImage>().texture = &texture;
    Text& clock = Label("", {500, 100});
    clock.Reserve(32);
    const OverlayTarget target{{0, 0, kWidth, kHeight}, 0, gl->OpenGlEs()};
    // Only the direct DrawOverlay call is counted. Formatting the clock, running the frame and
    // capturing the picture may allocate and stay outside the counted span.
    auto frame = [&](int i, bool counted) {
        clock.SetTextFormat("{} : {:02}", i / 60, 59 - i % 60);
        Draw();
        if (counted) test::AllocationCounter::Start();
        pass->DrawOverlay(scene, target);
        if (counted) test::AllocationCounter::Stop();
        return counted ? test::AllocationCounter::Count() : 0;
    };
    // Warm-up: by frame 9 the clock has shown every digit, so the counted frames, from 0 : 39 to 0
    // : 00, need no new glyphs.
    for (int i = 0; i < 20; ++i) frame(i, false);
    std::int64_t allocations = 0;
    for (int i = 20; i < 60; ++i) allocations += frame(i, true);
    EXPECT_EQ(allocations, 0);
    // Thirty labels in the list and the clock.
    EXPECT_EQ(pass->LastFrameStats().texts, 31);
    EXPECT_GE(pass->LastFrameStats().images, 150);
    // The portrait has a texture of its own and is drawn between the list and the clock, which
    // already takes three calls. Sprites and labels of the list must therefore share one, and
    // neither mask nor fills may split it.
    EXPECT_LE(pass->LastFrameStats().drawCalls, 3);
}

// Runs each test above once per context type, with the flavour's name as the suffix of the test
// name. GoogleTest accepts only letters, digits and underscores there and needs the names to
// differ.
INSTANTIATE_TEST_SUITE_P(Flavours, GlInterface, ::testing::Values(GlFlavour::Core, GlFlavour::Es),
                         [](const auto& info) {
                             return std::string(test::FlavourName(info.param));
                         });

}  // namespace
}  // namespace engine
