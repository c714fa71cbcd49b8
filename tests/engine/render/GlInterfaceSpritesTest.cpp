// The generated sprites the interface pass draws: every recipe paints a soft-edged shape inside
// its own bounds, in premultiplied alpha, white where the image colour is meant to decide.
#include "engine/ui/Sprites.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace engine {
namespace {

// Paints each generated sprite into a plain byte buffer on the CPU and checks the bytes, so no GL
// context is needed. Paint sizes the buffer from the recipe and lets the sprite code fill it, and
// At then addresses single pixels, with four bytes each and rows counted from the top without
// padding. The tests go from the list of recipes, through rules that hold for all shapes, to the
// stretchable middles and the look of two sprites.
struct Painted {
    std::vector<std::uint8_t> rgba;
    int width = 0;
    int height = 0;
    // Points at the red byte, with green, blue and alpha after it, and stays valid only while the
    // buffer lives. The cast comes before the multiplication so that the offset is computed in
    // size_t.
    const std::uint8_t* At(int x, int y) const {
        return &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    }
};

Painted Paint(const Sprites::Recipe& recipe) {
    Painted p;
    p.width = recipe.width;
    p.height = recipe.height;
    p.rgba.assign(static_cast<std::size_t>(p.width) * p.height * 4, 7);  // junk to overwrite
    // The last argument is the length of a row in bytes and must match the width × 4 that At
    // assumes.
    Sprites::Paint(recipe, p.rgba.data(), static_cast<std::size_t>(p.width) * 4);
    return p;
}

// The check runs both ways: every listed name must find a recipe, and equal counts with no
// duplicates mean that no recipe is left out of the list. A new sprite therefore has to be added
// here too.
TEST(GeneratedSprites, EveryNameTheGameUsesHasARecipe) {
    const std::string_view names[] = {
        Sprites::Rounded, Sprites::Circle,  Sprites::Ring,   Sprites::Coin,   Sprites::Energy,
        Sprites::Star,    Sprites::Heart,   Sprites::Arrow,  Sprites::Check,  Sprites::Lock,
        Sprites::Gear,    Sprites::Share,   Sprites::Camera, Sprites::Clock,  Sprites::Hint,
        Sprites::Plus,    Sprites::Close,   Sprites::Play,   Sprites::Gauge,  Sprites::GaugeFull,
        Sprites::Stamp,   Sprites::Balloon, Sprites::Pill,   Sprites::Shadow, Sprites::RoundedSmall,
    };
    std::set<std::string_view> seen;
    for (const Sprites::Recipe& recipe : Sprites::All()) {
        EXPECT_TRUE(seen.insert(recipe.name).second) << "twice: " << recipe.name;
        // Compares addresses, so Find must return the element of All itself and not a copy.
        EXPECT_EQ(Sprites::Find(recipe.name), &recipe);
    }
    for (std::string_view name : names) EXPECT_NE(Sprites::Find(name), nullptr) << name;
    EXPECT_EQ(seen.size(), std::size(names));
    EXPECT_EQ(Sprites::Find("unicorn"), nullptr);
    EXPECT_EQ(Sprites::Find(Sprites::Plain), nullptr);  // plain rects need no sprite
}

TEST(GeneratedSprites, ShapesAreSoftEdgedPremultipliedAndInsideTheirBounds) {
    for (const Sprites::Recipe& recipe : Sprites::All()) {
        const Painted p = Paint(recipe);
        int solid = 0, soft = 0;
        bool premultiplied = true, neutral = true, clearEdge = true;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                const std::uint8_t* c = p.At(x, y);
                if (c[3] == 255) ++solid;
                if (c[3] > 0 && c[3] < 255) ++soft;
                // In premultiplied alpha no colour channel can exceed the alpha: half-transparent
                // white is 128, 128, 128, 128.
                premultiplied = premultiplied && c[0] <= c[3] && c[1] <= c[3] && c[2] <= c[3];
                neutral = neutral && c[0] == c[1] && c[1] == c[2];
                const bool edge = x == 0 || y == 0 || x == p.width - 1 || y == p.height - 1;
                // An alpha of up to 8 out of 255 is tolerated on the outermost pixels as a faint
                // rest of the soft edge.
                if (edge && c[3] > 8) clearEdge = false;
            }
        const int area = p.width * p.height;
        const std::string name(recipe.name);
        EXPECT_TRUE(premultiplied) << name;
        EXPECT_TRUE(clearEdge) << name << ": paints up to its border, which filtering would cut";
        EXPECT_GT(soft, 0) << name << ": no anti-aliased pixels";
        // The shadow is left out because these limits ask for fully opaque pixels over more than a
        // tenth of the area; it still has to pass the checks above.
        if (recipe.name != Sprites::Shadow) {
            EXPECT_GT(solid, area / 10) << name;
            EXPECT_LT(solid, area) << name;
        }
        if (recipe.tintable) {
            EXPECT_TRUE(neutral) << name << ": tinted sprites must be grey";
        }
    }
}

TEST(GeneratedSprites, SlicedSpritesAreUniformAcrossTheirMiddle) {
    // Stretching the middle must not stretch any detail: each middle column (row) is a copy.
    for (const Sprites::Recipe& recipe : Sprites::All()) {
        if (!recipe.Sliced()) continue;
        const Painted p = Paint(recipe);
        // The borders on both sides must fit into the sprite, or there would be no middle left to
        // stretch. ASSERT ends the whole test here, so later recipes go unchecked after a failure.
        ASSERT_LE(2 * recipe.border, std::min(p.width, p.height)) << recipe.name;
        const int midX = p.width / 2, midY = p.height / 2;
        // Compares the alpha of the two columns next to the centre line, row by row, allowing 2
        // steps for rounding; the loop below does the same for the two middle rows.
        for (int y = 0; y < p.height; ++y)
            EXPECT_NEAR(p.At(midX - 1, y)[3], p.At(midX, y)[3], 2) << recipe.name << " row " << y;
        for (int x = 0; x < p.width; ++x)
            EXPECT_NEAR(p.At(x, midY - 1)[3], p.At(x, midY)[3], 2)
                << recipe.name << " column " << x;
    }
}

TEST(GeneratedSprites, CoinIsGoldAndTheArrowPointsDown) {
    const Painted coin = Paint(*Sprites::Find(Sprites::Coin));
    // Sampled 30 rows below the centre. The bytes are premultiplied, so a red above 200 also means
    // that the alpha is above 200.
    const std::uint8_t* middle = coin.At(coin.width / 2, coin.height / 2 + 30);
    EXPECT_GT(middle[0], 200);
    EXPECT_GT(middle[1], 120);
    EXPECT_LT(middle[2], 120);
    const Painted arrow = Paint(*Sprites::Find(Sprites::Arrow));
    // Adds up the alpha along a row, which measures the width of the shape there with soft edge
    // pixels counted in part.
    auto rowCoverage = [&](int y) {
        int sum = 0;
        for (int x = 0; x < arrow.width; ++x) sum += arrow.At(x, y)[3];
        return sum;
    };
    // Wide head low in the picture (rows count from the top), narrow shaft above it.
    EXPECT_GT(rowCoverage(arrow.height * 6 / 10), 2 * rowCoverage(arrow.height / 4));
}

}  // namespace
}  // namespace engine
