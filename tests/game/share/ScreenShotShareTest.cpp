// Taking and sharing a screenshot on the headless game: the framing mode keeps drag but drops
// taps on neighbours; the shutter captures once while a picture waits; a share writes a file
// under a new name each time and never over another file; a share that cannot be written keeps
// the picture; cancel lets go of it after the image has; a platform that gives no picture
// shares the texts alone, marked so; and the link share sends only a store address it may.
#include "engine/core/GameObject.h"
#include "engine/platform/script/ScriptRunner.h"
#include "engine/platform/share/FrameCapture.h"
#include "engine/render/Png.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RawImage.h"
#include "game/ui/UIManager.h"
#include "tests/game/support/GameFixture.h"
#include "tests/game/text/TextTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

namespace game {
namespace {

namespace fs = std::filesystem;
using engine::ScriptedShareSheet;

// Drives the headless game by button presses and frames, with both ends replaced: the capture hook
// hands out small numbered pictures and the scripted share sheet records what reaches it. Most
// tests go through EnterFraming, Shoot and Share in that order, since each step works on the state
// the one before it left. The count of captures also sets each picture's shade, so a pixel or a
// file's bytes tell which shot is held. The link tests reuse the same fixture but skip the
// shutter.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ScreenShotShare : public test::GameFixture {
protected:
    void SetUp() override {
        // The test's name is part of the path, so tests running at the same time do not share a
        // folder.
        folder = fs::temp_directory_path() /
                 ("lookabout-share-" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an interrupted run may have left; a folder that does not exist is no error.
        fs::remove_all(folder);
        // Each capture is a small picture of its own shade, so two captures tell apart.
        engine::FrameCapture::SetCurrent([this](engine::Scene&, std::string&) {
            ++reads;
            // The first capture has shade 10 and the second 20. The cast to eight bits would wrap
            // from the 26th capture on, where 260 becomes 4.
            return engine::Picture(4, 2, glm::u8vec3(static_cast<std::uint8_t>(10 * reads)));
        });
    }
    void TearDown() override {
        // The hook captures this fixture, so it is removed before the fixture goes away.
        engine::FrameCapture::SetCurrent({});
        fs::remove_all(folder);
    }

    ScriptedShareSheet& Sheet() { return runtime.ScriptedShares(); }
    UIManager& Ui() { return *UIManager::Instance(); }

    // Uses EXPECT because ASSERT returns without a value and does not compile in a function that
    // returns one. A failed press is therefore reported and the test goes on.
    GameManager& EnterFraming() {
        GameManager& gm = StartGame();
        driver.Advance(3.5);  // past the welcome banner
        EXPECT_TRUE(driver.Press("screenShotButton")) << driver.LastError();
        driver.Advance(0.5);
        EXPECT_TRUE(gm.isScreenShotMode);
        return gm;
    }

    // A failed ASSERT leaves only this helper, not the test that called it; the checks after the
    // call still run. Share works the same way.
    void Shoot() {
        ASSERT_TRUE(driver.Press("screenShotShutterButton")) << driver.LastError();
        driver.Frames(1);
    }

    void Share() {
        ASSERT_TRUE(driver.Press("shareScreenShotButton")) << driver.LastError();
        driver.Frames(1);
    }

    fs::path folder;
    int reads = 0;
};

TEST_F(ScreenShotShare, FramingKeepsDragAndZoomButTapsOnNeighboursDoNothing) {
    GameManager& gm = EnterFraming();
    People* person = NeighbourOnScreen();
    ASSERT_NE(person, nullptr);
    glm::vec2 at;
    engine::ScriptRunner runner(runtime, std::cout, std::cerr, {});
    engine::ScreenSpot spot;
    std::string whyNot;
    // The neighbour's place on the screen is worked out from the scene, so the tap really lands on
    // a person and its lack of effect means something.
    ASSERT_TRUE(runner.ScreenSpotOf(person->GetGameObject(), spot, whyNot)) << whyNot;
    at = spot.point;
    driver.Tap(at);
    driver.Advance(1.0);
    EXPECT_EQ(gm.mainCamTargetTransform, nullptr);
    EXPECT_FALSE(Ui().IsPeopleInfoPopupOpen());

    // Read after the tap has had its second to act, so the change below comes from the drag.
    const glm::vec3 before = gm.mainCamTransform->Position();
    driver.Drag({270, 300}, {270, 700}, 0.5);
    driver.Advance(0.5);
    EXPECT_NE(gm.mainCamTransform->Position(), before);
    const float fov = gm.mainCam->fieldOfView;
    driver.Wheel(1.0f);
    driver.Frames(2);
    EXPECT_NE(gm.mainCam->fieldOfView, fov);
}

TEST_F(ScreenShotShare, ShutterCapturesOnceShowsThePictureAndRefusesASecondPress) {
    GameManager& gm = EnterFraming();
    Shoot();
    ASSERT_EQ(reads, 1);
    ASSERT_TRUE(gm.ScreenShotWaiting());
    ASSERT_NE(gm.ScreenShotPicture(), nullptr);
    // Shade 10 marks the first capture, and the same pixel is read again after the refused press.
    EXPECT_EQ(gm.ScreenShotPicture()->At(0, 0), glm::u8vec3(10));
    EXPECT_TRUE(Ui()._screenShotCanvas->GetGameObject().ActiveSelf());
    EXPECT_TRUE(Ui().screenShotImage->GetGameObject().ActiveSelf());
    EXPECT_NE(Ui().screenShotImage->texture, nullptr);
    EXPECT_FALSE(Ui().screenShotButtonIcons[0]->ActiveSelf());
    EXPECT_TRUE(Ui().cancleButton->ActiveSelf());
    EXPECT_FALSE(Ui().closeButton->ActiveSelf());

    Ui().ScreenShot();  // the shutter's handler, reached while the share button shows
    driver.Frames(2);
    // Still one read: the second call made no capture, rather than making one and throwing it
    // away.
    EXPECT_EQ(reads, 1);
    EXPECT_TRUE(Ui()._screenShotCanvas->GetGameObject().ActiveSelf());
    EXPECT_EQ(gm.ScreenShotPicture()->At(0, 0), glm::u8vec3(10));
}

TEST_F(ScreenShotShare, TwoSharesMakeTwoFilesAndOverwriteNone) {
    EnterFraming();
    Sheet().SetFolder(folder);
    // Made by hand because an output stream does not create missing folders.
    fs::create_directories(folder);
    // Occupies this name beforehand, so that a share writing to it would destroy the text checked
    // below. The temporary stream closes at the end of the statement, so the text is on disk
    // before the first share.
    std::ofstream(folder / "Lookabout screenshot.png") << "a file of the player's";

    Shoot();
    Share();
    Shoot();
    Share();

    ASSERT_EQ(Sheet().Shares().size(), 2u);
    const auto& first = Sheet().Shares()[0];
    const auto& second = Sheet().Shares()[1];
    ASSERT_TRUE(first.file && second.file);
    EXPECT_NE(*first.file, *second.file);
    EXPECT_EQ(ReadAll(folder / "Lookabout screenshot.png"), "a file of the player's");
    // Builds the expected file by encoding the same picture again, so the comparison is byte for
    // byte.
    const auto png = [](int shade) {
        const auto bytes =
            engine::EncodePng(engine::Picture(4, 2, glm::u8vec3(static_cast<std::uint8_t>(shade))));
        return std::string(bytes.begin(), bytes.end());
    };
    EXPECT_EQ(ReadAll(*first.file), png(10));
    // Shade 20 in the second file also shows that the first share let go of its picture; otherwise
    // the shutter would have refused the second shot.
    EXPECT_EQ(ReadAll(*second.file), png(20));
    EXPECT_EQ(first.subject, "Lookabout! Hollo!");
    EXPECT_EQ(first.text, "Hollo!");
    EXPECT_TRUE(first.withPicture);
}

TEST_F(ScreenShotShare, AFailedWriteKeepsThePictureWaitingAndSaysSo) {
    GameManager& gm = EnterFraming();
    fs::create_directories(folder);
    // A regular file where a folder is needed makes creating anything below it fail, without
    // depending on permissions.
    std::ofstream(folder / "not a folder") << "x";
    Sheet().SetFolder(folder / "not a folder" / "pictures");
    Shoot();
    // Starts after the shot, so the lines counted below come from the share.
    test::LogCapture log;
    Share();

    EXPECT_EQ(Sheet().FailedWrites(), 1);
    EXPECT_TRUE(Sheet().Shares().empty());
    EXPECT_GE(log.Count(engine::LogLevel::Error, {"not shared"}), 1);
    EXPECT_GE(log.Count(engine::LogLevel::Warning, {"kept"}), 1);
    ASSERT_TRUE(gm.ScreenShotWaiting());
    ASSERT_NE(gm.ScreenShotPicture(), nullptr);
    EXPECT_EQ(gm.ScreenShotPicture()->At(0, 0), glm::u8vec3(10));
    EXPECT_TRUE(Ui().screenShotImage->GetGameObject().ActiveSelf());
    EXPECT_TRUE(Ui().screenShotButtonIcons[1]->ActiveSelf());

    // The retry shares without another press of the shutter, so the kept picture has to be enough.
    // Only this successful share ends the waiting.
    Sheet().SetFolder(folder / "pictures");
    Share();
    ASSERT_EQ(Sheet().Shares().size(), 1u);
    EXPECT_TRUE(fs::exists(*Sheet().Shares()[0].file));
    EXPECT_FALSE(gm.ScreenShotWaiting());
    EXPECT_EQ(gm.ScreenShotPicture(), nullptr);
}

TEST_F(ScreenShotShare, CancelDropsThePictureAfterTheImageLetsGoAndANewShotIsNew) {
    GameManager& gm = EnterFraming();
    Shoot();
    ASSERT_TRUE(driver.Press("cancleButton")) << driver.LastError();
    driver.Frames(1);
    EXPECT_EQ(Ui().screenShotImage->texture, nullptr);
    EXPECT_FALSE(Ui().screenShotImage->GetGameObject().ActiveSelf());
    EXPECT_FALSE(gm.ScreenShotWaiting());
    EXPECT_EQ(gm.ScreenShotPicture(), nullptr);
    EXPECT_TRUE(Ui().screenShotButtonIcons[0]->ActiveSelf());
    EXPECT_TRUE(Ui().closeButton->ActiveSelf());
    EXPECT_FALSE(Ui().cancleButton->ActiveSelf());
    EXPECT_TRUE(Sheet().Shares().empty());

    Shoot();
    // A second read and shade 20 show a fresh capture and not the cancelled picture brought back.
    EXPECT_EQ(reads, 2);
    ASSERT_NE(gm.ScreenShotPicture(), nullptr);
    EXPECT_EQ(gm.ScreenShotPicture()->At(0, 0), glm::u8vec3(20));
}

TEST_F(ScreenShotShare, WithoutAPictureTheShareGoesWithItsTextsMarkedSo) {
    // Takes away the hook set up by the fixture, so the shutter has no picture to give.
    engine::FrameCapture::SetCurrent({});
    GameManager& gm = EnterFraming();
    Shoot();
    // A shot can be waiting while its picture is null, so the two have to be asked separately.
    EXPECT_TRUE(gm.ScreenShotWaiting());
    EXPECT_EQ(gm.ScreenShotPicture(), nullptr);
    EXPECT_FALSE(Ui().screenShotImage->GetGameObject().ActiveSelf());
    Share();
    ASSERT_EQ(Sheet().Shares().size(), 1u);
    EXPECT_FALSE(Sheet().Shares()[0].withPicture);
    EXPECT_FALSE(Sheet().Shares()[0].file);
    EXPECT_EQ(Sheet().Shares()[0].subject, "Lookabout! Hollo!");
}

TEST_F(ScreenShotShare, LeavingGivesTheLobbyItsPressesOnlyAfterItsFadeIn) {
    GameManager& gm = EnterFraming();
    ASSERT_TRUE(driver.Press("closeButton")) << driver.LastError();
    EXPECT_FALSE(gm.isScreenShotMode);
    // At 0.2 seconds the lobby must still refuse presses and at 0.4 it must take them, so a
    // changed fade time has to end between the two.
    driver.Advance(0.2);
    EXPECT_FALSE(Ui()._lobbyCanvas->blocksRaycasts);
    driver.Advance(0.2);
    EXPECT_TRUE(Ui()._lobbyCanvas->blocksRaycasts);
    EXPECT_FALSE(Ui()._screenShotCanvas->GetGameObject().ActiveSelf());
}

// One address and whether pressing the link button should share it.
struct LinkCase {
    const char* address;
    bool shared;
};

// The parameter interface is added beside the plain fixture, so the tests of ScreenShotShare
// itself stay without parameters.
class LinkShare : public ScreenShotShare, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(LinkShare, SendsOnlyAStoreAddress) {
    GameManager& gm = EnterFraming();
    // Set after the game has started, because the manager that holds the address comes from
    // EnterFraming.
    gm.storePageAddress = GetParam().address;
    ASSERT_TRUE(driver.Press("shareURLButton")) << driver.LastError();
    driver.Frames(2);
    ASSERT_EQ(Sheet().Shares().size(), GetParam().shared ? 1u : 0u);
    // The refused cases end here, as there is no first share to look at.
    if (!GetParam().shared) return;
    EXPECT_TRUE(Sheet().Shares()[0].link);
    // The address goes out unchanged; the case with HTTPS in capitals keeps them.
    EXPECT_EQ(Sheet().Shares()[0].text, GetParam().address);
    EXPECT_EQ(Sheet().Shares()[0].subject, "Lookabout! Hollo!");
}

// The accepted schemes are https in either case, market and itms-apps. Refused are an empty
// address, other schemes or none at all, https with nothing after it, and an address holding a
// space, a line break or the control character 0x7f, even when its beginning is acceptable.
INSTANTIATE_TEST_SUITE_P(
    Addresses, LinkShare,
    ::testing::Values(LinkCase{"https://store.example/app/lookabout", true},
                      LinkCase{"HTTPS://store.example/app", true},
                      LinkCase{"market://details?id=com.lookabout", true},
                      LinkCase{"itms-apps://store.example/app/id1", true}, LinkCase{"", false},
                      LinkCase{"http://store.example/app", false}, LinkCase{"https://", false},
                      LinkCase{"file:///etc/passwd", false}, LinkCase{"javascript:alert(1)", false},
                      LinkCase{"https://store.example/a\nrm -rf", false},
                      LinkCase{"https://store.example/a b", false},
                      LinkCase{"https://store.example/\x7f", false},
                      LinkCase{"store.example/app", false}));

}  // namespace
}  // namespace game
