// Where a desktop share keeps its picture: the pictures folder read from the desktop's
// user-dirs.dirs text (quoted, under $HOME or absolute, the last line winning, anything else
// refused), the fallback to ~/Pictures, a missing folder made on the way, and the file address
// the default viewer is opened with.
#include "engine/platform/share/PictureFolder.h"
#include "engine/platform/share/sdl/DesktopShareSheet.h"
#include "tests/game/text/TextTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

namespace engine {
namespace {

namespace fs = std::filesystem;

struct UserDirsCase {
    const char* text;
    const char* expected;  // null: the text names no usable folder
};

class PicturesFromUserDirs : public ::testing::TestWithParam<UserDirsCase> {};

TEST_P(PicturesFromUserDirs, ReadsTheQuotedPathUnderHomeOrAbsolute) {
    const auto folder = PicturesFolderFromUserDirs(GetParam().text, "/home/ana");
    if (!GetParam().expected) {
        EXPECT_FALSE(folder) << folder->string();
        return;
    }
    ASSERT_TRUE(folder);
    EXPECT_EQ(*folder, fs::path(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, PicturesFromUserDirs,
    ::testing::Values(
        UserDirsCase{"XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "/home/ana/Pictures"},
        UserDirsCase{"# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                     "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
                     "/home/ana/Bilder"},
        UserDirsCase{"XDG_PICTURES_DIR=\"/srv/photos\"\r\n", "/srv/photos"},
        UserDirsCase{"XDG_PICTURES_DIR=\"$HOME/A\"\nXDG_PICTURES_DIR=\"$HOME/B\"\n", "/home/ana/B"},
        UserDirsCase{"XDG_PICTURES_DIR=\"$HOME/\"\n", nullptr},
        UserDirsCase{"XDG_PICTURES_DIR=\"$HOMEX/p\"\n", nullptr},
        UserDirsCase{"XDG_PICTURES_DIR=relative/p\n", nullptr},
        UserDirsCase{"XDG_PICTURES_DIR=\"relative/p\"\n", nullptr},
        UserDirsCase{"XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n", nullptr},
        UserDirsCase{"", nullptr}));

class UserPictures : public ::testing::Test {
protected:
    void SetUp() override {
        // One folder a test: ctest runs them side by side.
        root = fs::temp_directory_path() /
               ("lookabout-pictures-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root);
        fs::create_directories(root / "config");
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path root;
};

TEST_F(UserPictures, TheDesktopsNameWinsAndHomePicturesIsTheFallback) {
    game::test::ScopedEnv home("HOME", (root / "home").string());
    game::test::ScopedEnv config("XDG_CONFIG_HOME", (root / "config").string());
    EXPECT_EQ(UserPicturesFolder(), root / "home" / "Pictures");
    std::ofstream(root / "config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n";
    EXPECT_EQ(UserPicturesFolder(), root / "home" / "Fotos");
}

TEST_F(UserPictures, AMissingFolderIsMadeAndAFileInTheWayRefusesTheWrite) {
    const Picture picture(2, 2, glm::u8vec3(200));
    std::string whyNot;
    const auto written = WritePictureUnderNewName(picture, root / "a" / "b", whyNot);
    ASSERT_TRUE(written) << whyNot;
    EXPECT_EQ(written->filename(), "Lookabout screenshot.png");
    std::ofstream(root / "file") << "x";
    EXPECT_FALSE(WritePictureUnderNewName(picture, root / "file" / "b", whyNot));
    EXPECT_NE(whyNot.find("could not be made"), std::string::npos) << whyNot;
}

TEST(DesktopShareSheet, TheFileAddressEscapesWhatAnAddressCannotHold) {
    EXPECT_EQ(DesktopShareSheet::FileAddress("/home/ana/Pictures/Lookabout screenshot 2.png"),
              "file:///home/ana/Pictures/Lookabout%20screenshot%202.png");
    EXPECT_EQ(DesktopShareSheet::FileAddress("/tmp/a#b?c%d"), "file:///tmp/a%23b%3Fc%25d");
}

}  // namespace
}  // namespace engine
