// The game's styled controls as the interface pass draws them: a button's face, its press
// effect driven by the pointer, a gauge following its value, and a popup opening over the rest.
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/render/gl/GlInterfacePass.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Popup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiEventSystem.h"
#include "game/ui/ButtonEffect.h"
#include "game/ui/Style.h"
#include "tests/engine/render/GlTestSupport.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace engine {
namespace {

namespace Style = game::Style;

// Runs each test on a shared GL context it doesn't own, with a fresh interface pass as overlay.
// Build controls under `root`, call `Start()`, then read pixels with `At()`; a later change shows
// only after another frame.
class StyledControls : public test::SceneFixture {
protected:
    void SetUp() override {
        std::string whyNot;
        gl = test::SharedGl(GlFlavour::Core, whyNot);
        // The skip leaves `pass`, `canvas` and `root` null. TearDown still runs after it, hence
        // its own check of `gl`.
        if (!gl) GTEST_SKIP() << "no OpenGL context: " << whyNot;
        Screen::SetSize(216, 384);
        gl->MakeCurrent();
        pass = std::make_unique<GlInterfacePass>();
        gl->SetOverlay(pass.get());
        loop.SetRenderer(gl);
        GameObject& canvasObject = scene.CreateObject("Canvas");
        canvas = &canvasObject.AddComponent<Canvas>();
        root = &canvasObject.GetTransform();
        scene.CreateObject("EventSystem").AddComponent<UiEventSystem>();
    }
    void TearDown() override {
        if (!gl) return;
        // The shared context outlives the test and holds a raw pointer to the pass, so it must let
        // go before the pass is destroyed, with that context current.
        gl->SetOverlay(nullptr);
        gl->MakeCurrent();
        pass.reset();
        Screen::SetSize(540, 960);
    }
    // Takes canvas units, not pixels, and captures the picture on each call; the screen position
    // is truncated to a whole pixel.
    glm::u8vec3 At(glm::vec2 canvasPoint) const {
        const glm::vec2 s = canvas->CanvasToScreen(canvasPoint);
        return gl->Capture().AtScreenPoint(static_cast<int>(s.x), static_cast<int>(s.y));
    }
    void Start() {
        scene.Awaken();
        Frames(1);
    }

    OffscreenGl* gl = nullptr;
    std::unique_ptr<GlInterfacePass> pass;
    Canvas* canvas = nullptr;
    Transform* root = nullptr;
};

TEST_F(StyledControls, ButtonShrinksAndDarkensWhileHeldThenClicks) {
    Style::StyledButton go = Style::MakeButton(scene, *root, "Go", "Go");
    int clicks = 0;
    go.button->AddListener([&clicks] { ++clicks; });
    Start();
    // Both points lie on the button at rest. Shrinking about the centre leaves `face` covered but
    // pulls the edge inside `rim`.
    const glm::vec2 face{-170.0f, 0.0f}, rim{203.0f, 0.0f};
    EXPECT_TRUE(test::Near(At(face), glm::vec3(Style::Palette::ButtonPrimary), 8))
        << test::Describe(At(face));
    EXPECT_TRUE(test::Near(At(rim), glm::vec3(Style::Palette::ButtonPrimary), 8))
        << test::Describe(At(rim));

    Input::Feed().PointerDown(canvas->CanvasToScreen({0, 0}));
    Frames(12);
    EXPECT_NEAR(go.object->GetTransform().LocalScale().x, game::ButtonEffect::PressedScale, 0.005f);
    const glm::u8vec3 held = At(face);
    // The palette holds 0 to 1 floats and the capture 0 to 255 bytes, so the colour is scaled
    // first; red must drop by more than 12 levels.
    EXPECT_LT(held.r + 12, static_cast<int>(std::round(Style::Palette::ButtonPrimary.r * 255)));
    EXPECT_LT(At(rim).r, 80) << "the shrunk button no longer reaches " << rim.x;

    Input::Feed().PointerUp(canvas->CanvasToScreen({0, 0}));
    Frames(30);
    // Counted 30 frames after the release, so a repeated click would show up too.
    EXPECT_EQ(clicks, 1);
    EXPECT_NEAR(go.object->GetTransform().LocalScale().x, 1.0f, 0.005f);
    EXPECT_TRUE(test::Near(At(face), glm::vec3(Style::Palette::ButtonPrimary), 8))
        << test::Describe(At(face));
}

TEST_F(StyledControls, GaugeFillFollowsItsValueAndTurnsGoldWhenFull) {
    Style::StyledGauge gauge = Style::MakeGauge(scene, *root, "Level", {800.0f, 80.0f});
    Start();
    // The 800 wide bar spans -400 to 400, so half full ends near 0: -200 is filled and 200 is not.
    gauge.slider->SetValue(0.5f);
    Frames(1);
    EXPECT_TRUE(test::Near(At({-200, 0}), glm::vec3(Style::Palette::GaugeFill) * 0.85f, 40))
        << test::Describe(At({-200, 0}));
    EXPECT_LT(At({200, 0}).g, 60) << test::Describe(At({200, 0}));  // the faint back on black
    gauge.slider->SetValue(1.0f);
    gauge.SetFull(true);
    Frames(1);
    // 300 is seven eighths along the bar, well past where the half fill ended.
    const glm::u8vec3 gold = At({300, 0});
    EXPECT_GT(gold.r, 200);
    EXPECT_GT(gold.r, gold.b + 100) << test::Describe(gold);
}

TEST_F(StyledControls, PopupOpensOverEverythingAndClosesAway) {
    Style::MakeButton(scene, *root, "Behind", "Behind", Style::SecondaryButton());
    Style::StyledPopup popup = Style::MakePopup(scene, *root, "Popup", {700, 500}, "설정");
    Start();
    // The popup already exists but must not show before it is opened.
    EXPECT_TRUE(test::Near(At({-150, 0}), glm::vec3(Style::Palette::ButtonSecondary), 8));
    ASSERT_TRUE(OpenPopup(*popup.object, popup.panel.object->GetTransform()));
    Seconds(0.5);
    EXPECT_TRUE(test::Near(At({-150, 0}), glm::vec3(Style::Palette::Panel), 8))
        << test::Describe(At({-150, 0}));
    // 600 is far above the 500 high panel, which ends at 250. Blending over black leaves just the
    // dim colour times its alpha.
    EXPECT_TRUE(test::Near(At({0, 600}), glm::vec3(Style::Palette::Dim) * Style::Palette::Dim.a, 6))
        << test::Describe(At({0, 600}));
    popup.close.button->Click();
    // The popup is checked for being inactive only after this wait, which gives closing time to
    // finish.
    Seconds(0.5);
    EXPECT_FALSE(popup.object->ActiveSelf());
    EXPECT_TRUE(test::Near(At({-150, 0}), glm::vec3(Style::Palette::ButtonSecondary), 8));
}

}  // namespace
}  // namespace engine
