// PNG encoding of captured pictures, decoded again with stb_image.
#include "engine/core/Log.h"
#include "engine/render/Png.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace engine {
namespace {

// Makes patterned pictures, encodes them as PNG in memory or to disk, and has stb_image decode
// them, so the encoder is checked by a separate reader. ExpectDecodesTo makes the comparison for
// both routes and frees the decoded pixels. The refusal test captures the error log while it feeds
// in bad pictures and a bad path. The last test covers how a picture's pixels are addressed, from
// the top or from the bottom.
Picture Gradient(int width, int height) {
    Picture picture(width, height);
    // Red grows by column and green by row, so swapped axes or channels show up. For a width of 4
    // red runs 0, 63, 127, 191; it stays below 255 because x is less than the width.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.Set(x, y,
                        {std::uint8_t(x * 255 / width), std::uint8_t(y * 255 / height),
                         std::uint8_t((x * 7 + y * 13) & 255)});
    return picture;
}

// Takes over the decoded buffer and frees it at the end. A null buffer stops the helper at once
// with stb_image's reason, and then there is nothing to free.
void ExpectDecodesTo(stbi_uc* decoded, int w, int h, int channels, const Picture& original) {
    ASSERT_NE(decoded, nullptr) << stbi_failure_reason();
    EXPECT_EQ(w, original.width);
    EXPECT_EQ(h, original.height);
    // stb_image reports the channels stored in the file, not the three asked for, so this shows
    // that the file has no alpha.
    EXPECT_EQ(channels, 3);
    EXPECT_TRUE(std::equal(original.rgb.begin(), original.rgb.end(), decoded));
    stbi_image_free(decoded);
}

TEST(Png, EncodedPictureDecodesToTheSamePixels) {
    // A single pixel is the smallest picture. A width of 37 gives rows of 111 bytes, not a
    // multiple of four, so any row padding would show.
    for (const glm::ivec2 size : {glm::ivec2(1, 1), glm::ivec2(37, 19), glm::ivec2(54, 96)}) {
        const Picture picture = Gradient(size.x, size.y);
        const std::vector<std::uint8_t> png = EncodePng(picture);
        // The PNG signature alone takes 8 bytes, and its second byte is the letter P.
        ASSERT_GT(png.size(), 8u);
        EXPECT_EQ(png[1], 'P');
        int w = 0, h = 0, channels = 0;
        stbi_uc* decoded =
            stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &channels, 3);
        ExpectDecodesTo(decoded, w, h, channels, picture);
    }
}

TEST(Png, WrittenFileDecodesToTheSamePixels) {
    const Picture picture = Gradient(64, 40);
    const auto path = std::filesystem::temp_directory_path() /
                      ("lookabout-png-" +
                       std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".png");
    ASSERT_TRUE(WritePng(picture, path));
    int w = 0, h = 0, channels = 0;
    stbi_uc* decoded = stbi_load(path.string().c_str(), &w, &h, &channels, 3);
    // The pixels are already in memory, so the file can go before the comparison, whatever its
    // outcome.
    std::filesystem::remove(path);
    ExpectDecodesTo(decoded, w, h, channels, picture);
}

TEST(Png, MalformedPicturesAndUnwritablePathsAreRefusedAndLogged) {
    std::vector<std::string> errors;
    const Log::Sink previous = Log::SetSink([&](LogLevel level, std::string_view line) {
        if (level == LogLevel::Error) errors.emplace_back(line);
    });
    Picture shortBytes = Gradient(4, 4);
    // Leaves 47 bytes where 4 × 4 × 3 = 48 are needed.
    shortBytes.rgb.pop_back();
    const bool emptyEncoded = EncodePng(Picture()).empty();
    const bool shortEncoded = EncodePng(shortBytes).empty();
    const bool written = WritePng(Gradient(2, 2), "/nonexistent-folder/x.png");
    // The sink is put back before the checks, as it refers to the local vector.
    Log::SetSink(previous);
    EXPECT_TRUE(emptyEncoded);
    EXPECT_TRUE(shortEncoded);
    EXPECT_FALSE(written);
    // Stops here on a wrong count, because the lines below index into the errors. They follow the
    // order of the calls: empty picture, short picture, path.
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[1].find("4x4"), std::string::npos) << errors[1];
    EXPECT_NE(errors[2].find("/nonexistent-folder/x.png"), std::string::npos) << errors[2];
}

TEST(Picture, PixelsByRowFromTopOrByScreenPointFromBottom) {
    Picture picture(3, 2, {9, 9, 9});
    picture.Set(0, 0, {1, 2, 3});  // top-left
    EXPECT_EQ(picture.At(0, 0), glm::u8vec3(1, 2, 3));
    // Screen points count up from the bottom, so in a picture two rows high y = 1 is row 2 - 1 - 1
    // = 0, the top.
    EXPECT_EQ(picture.AtScreenPoint(0, 1), glm::u8vec3(1, 2, 3));
    EXPECT_EQ(picture.AtScreenPoint(0, 0), glm::u8vec3(9));
    EXPECT_EQ(picture.At(3, 0), glm::u8vec3(0)) << "outside reads black";
    EXPECT_EQ(picture.At(-1, 0), glm::u8vec3(0));
}

}  // namespace
}  // namespace engine
