// The screenshot as the player gets it, drawn by the OpenGL renderer (Mesa's software renderer
// on SDL's offscreen display): the picture holds the frame exactly as it is drawn with the
// screen-shot screen hidden, the screen-shot screen does show in the frames around it, and the
// shared file is that picture's PNG.
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/platform/share/FrameCapture.h"
#include "engine/render/Png.h"
#include "engine/render/gl/GlInterfacePass.h"
#include "engine/ui/CanvasGroup.h"
#include "game/ui/UIManager.h"
#include "tests/engine/render/GlTestSupport.h"
#include "tests/game/support/GameFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace game {
namespace {

namespace fs = std::filesystem;

class ScreenShotPicture : public test::GameFixture {
protected:
    void SetUp() override {
        std::string whyNot;
        gl = engine::test::SharedGl(engine::GlFlavour::Any, whyNot);
        if (!gl) GTEST_SKIP() << "no OpenGL context on this machine: " << whyNot;
        engine::Screen::SetSize(540, 960);
        gl->SetOverlay(nullptr);
        gl->MakeCurrent();
        pass = std::make_unique<engine::GlInterfacePass>();
        gl->SetOverlay(pass.get());
        // As in the window: the frame the loop has just drawn, read before anything else draws.
        engine::FrameCapture::SetCurrent(
            [this](engine::Scene&, std::string&) { return gl->Capture(); });
        folder = fs::temp_directory_path() / "lookabout-share-picture";
        fs::remove_all(folder);
        runtime.ScriptedShares().SetFolder(folder);
    }
    void TearDown() override {
        engine::FrameCapture::SetCurrent({});
        fs::remove_all(folder);
        if (!gl) return;
        runtime.Loop().SetRenderer(nullptr);
        gl->SetOverlay(nullptr);
        gl->MakeCurrent();
        pass.reset();
    }

    engine::Picture Draw() {
        gl->Render(runtime.GetScene());
        return gl->Capture();
    }

    engine::OffscreenGl* gl = nullptr;
    std::unique_ptr<engine::GlInterfacePass> pass;
    fs::path folder;
};

TEST_F(ScreenShotPicture, TheSharedPngIsTheFrameWithoutTheScreenShotScreen) {
    GameManager& gm = StartGame();
    UIManager& ui = *UIManager::Instance();
    driver.Advance(3.5);
    ASSERT_TRUE(driver.Press("screenShotButton")) << driver.LastError();
    driver.Advance(0.5);
    runtime.Loop().SetRenderer(gl);  // the shutter's frame is drawn for real
    // The press's own frame hides the screen, draws and captures.
    ASSERT_TRUE(driver.Press("screenShotShutterButton")) << driver.LastError();
    runtime.Loop().SetRenderer(nullptr);
    ASSERT_NE(gm.ScreenShotPicture(), nullptr);

    // Nothing has moved since the capture at the end of the press's frame.
    engine::GameObject& screen = ui._screenShotCanvas->GetGameObject();
    ASSERT_TRUE(screen.ActiveSelf());
    const engine::Picture withScreen = Draw();
    screen.SetActive(false);
    const engine::Picture withoutScreen = Draw();
    screen.SetActive(true);
    EXPECT_NE(withScreen.rgb, withoutScreen.rgb) << "the screen-shot screen draws nothing";
    ASSERT_EQ(gm.ScreenShotPicture()->width, 540);
    ASSERT_EQ(gm.ScreenShotPicture()->height, 960);
    EXPECT_TRUE(gm.ScreenShotPicture()->rgb == withoutScreen.rgb);

    ASSERT_TRUE(driver.Press("shareScreenShotButton")) << driver.LastError();
    driver.Frames(1);
    const auto& shares = runtime.ScriptedShares().Shares();
    ASSERT_EQ(shares.size(), 1u);
    ASSERT_TRUE(shares[0].file);
    std::ifstream in(*shares[0].file, std::ios::binary);
    const std::vector<std::uint8_t> written{std::istreambuf_iterator<char>(in),
                                            std::istreambuf_iterator<char>()};
    EXPECT_TRUE(written == engine::EncodePng(withoutScreen));
}

}  // namespace
}  // namespace game
