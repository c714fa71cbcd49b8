// The neighbour look generator: seeded choices per number, kept to the triangle budget, and
// redrawn until the look stands apart from every neighbour made before it.
#include "game/scene/CharacterLook.h"

#include "game/scene/NeighbourBuilder.h"
#include "game/scene/Palette.h"

#include "engine/core/Log.h"
#include "engine/time/Random.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <utility>

namespace game {
namespace {

namespace P = game::palette;

// Builds a repeatable look for each neighbour number. LookOf fills a table once, in number order,
// through GenerateLook, which seeds a random source per attempt, lets Draw choose the features,
// trims them with FitBudget and compares the result with the earlier looks through SignatureOf.
// The first candidate far enough from them all wins. Because every look depends on the ones before
// it, a change to a weight, a draw or the order of draws can alter many neighbours at once. The
// colour functions turn the stored indices into the colours to draw.
constexpr int kMinimumDifferences = 3;
constexpr int kAttempts = 96;

int ClampNumber(int number, const char* what) {
    if (number >= 1 && number <= kNeighbourCount) return number;
    const int clamped = std::clamp(number, 1, kNeighbourCount);
    engine::Log::Warning("{}: neighbour {} does not exist (1 … {}); using {}", what, number,
                         kNeighbourCount, clamped);
    return clamped;
}

// Mixes number and attempt into one seed, so a retry gets a different stream while the same pair
// repeats exactly. The casts come before the multiplications because unsigned 64-bit overflow
// wraps by definition, where signed overflow would be undefined. The shift folds high bits into
// the low ones before the last multiplication.
std::uint64_t SeedOf(int number, int attempt) {
    std::uint64_t x = 0x4E65696768626F72ull ^ (std::uint64_t(number) * 0x9E3779B97F4A7C15ull);
    x ^= std::uint64_t(attempt + 1) * 0xBF58476D1CE4E5B9ull;
    x ^= x >> 31;
    return x * 0x94D049BB133111EBull;
}

bool Chance(engine::RandomSource& random, float probability) {
    return random.Value() < probability;
}

// Weighted choice: the roll walks along the list, using up each weight in turn. Weights are
// relative and need not sum to 1. With the body weights 3, 2, 2, 2, 2, 1.5, 1.5 (total 14), a roll
// of 4.2 passes Regular, leaves 1.2 and lands in Tall. The list must not be empty.
template <class T>
T Pick(engine::RandomSource& random, std::initializer_list<std::pair<T, float>> weighted) {
    float total = 0.0f;
    for (const auto& [value, weight] : weighted) total += weight;
    float roll = random.Range(0.0f, total);
    for (const auto& [value, weight] : weighted) {
        if (roll < weight) return value;
        roll -= weight;
    }
    // Reached only if rounding leaves the roll at or past the last weight.
    return weighted.begin()->first;
}

// Steps 1 to 16 places round the 17 colours, as Range leaves out its upper end, so the result can
// never be the avoided one. Avoiding 15 with a step of 4 gives 19 % 17 = 2.
int OtherColor(engine::RandomSource& random, int avoid) {
    return (avoid + random.Range(1, kClothColorCount)) % kClothColorCount;
}

bool HatCoversHair(HatStyle hat) {
    switch (hat) {
        case HatStyle::Cap:
        case HatStyle::Beanie:
        case HatStyle::StrawHat:
        case HatStyle::TopHat:
        case HatStyle::ChefHat:
        case HatStyle::Beret:
        case HatStyle::Crown:
            return true;
        default:
            return false;
    }
}

// Hats that HatTint draws in a fixed colour must be excluded here; otherwise SignatureOf would
// count a colour difference nobody can see.
bool HatTakesColor(HatStyle hat) {
    return hat != HatStyle::None && hat != HatStyle::StrawHat && hat != HatStyle::ChefHat &&
           hat != HatStyle::Crown;
}

HairStyle DrawHair(engine::RandomSource& random, BodyShape body) {
    using H = HairStyle;
    if (body == BodyShape::Elder)
        return Pick<H>(random,
                       {{H::Bald, 2}, {H::Short, 2}, {H::Bun, 2}, {H::Curly, 1}, {H::Long, 1}});
    if (body == BodyShape::Child)
        return Pick<H>(
            random,
            {{H::Pigtails, 2}, {H::Short, 2}, {H::Curly, 1}, {H::Ponytail, 1}, {H::Bun, 1}});
    return Pick<H>(random, {{H::Short, 3},
                            {H::Long, 2},
                            {H::Bun, 1.5f},
                            {H::Pigtails, 1},
                            {H::Bald, 0.8f},
                            {H::Mohawk, 0.8f},
                            {H::Curly, 1.5f},
                            {H::Ponytail, 1.5f}});
}

int DrawHairColor(engine::RandomSource& random, BodyShape body, int grade) {
    // These indices rely on the order of the table in HairColor: 0–5 are everyday shades, 6 and 7
    // grey and white, 8–11 bright dyes. The chance of a dye grows with grade, from 8% at grade 0
    // to 38% at grade 3.
    if (body == BodyShape::Elder) return Chance(random, 0.5f) ? 6 : 7;
    if (Chance(random, 0.08f + 0.1f * float(grade))) return random.Range(8, 12);
    return random.Range(0, 6);
}

HatStyle DrawHat(engine::RandomSource& random, int grade) {
    using S = HatStyle;
    if (grade >= static_cast<int>(NeighbourGradeLevel::Mythology)) return S::Crown;
    // From 42% at grade 0 to 72% at grade 3; the top grade has already returned with its crown.
    if (!Chance(random, 0.42f + 0.1f * float(grade))) return S::None;
    return Pick<S>(random, {{S::Cap, 3},
                            {S::Beanie, 2.5f},
                            {S::StrawHat, 2},
                            {S::Bow, 2},
                            {S::Beret, 1.5f},
                            {S::Headphones, 1.5f},
                            {S::TopHat, 1.0f + 0.5f * float(grade)},
                            {S::ChefHat, 1}});
}

HandItem DrawItem(engine::RandomSource& random, BodyShape body) {
    using I = HandItem;
    // An elder who misses the cane still draws from the list below, so may hold something else or
    // nothing.
    if (body == BodyShape::Elder && Chance(random, 0.45f)) return I::Cane;
    const float balloon = body == BodyShape::Child ? 0.3f : 0.1f;
    return Pick<I>(
        random, {{I::None, 0.66f}, {I::Balloon, balloon}, {I::Flower, 0.12f}, {I::IceCream, 0.1f}});
}

int AccessoryCount(const CharacterLook& look) {
    return int(look.hat != HatStyle::None) + int(look.glasses != GlassesStyle::None) +
           int(look.bag != BagStyle::None) + int(look.scarf) + int(look.item != HandItem::None);
}

// The body is drawn first because hair, bottoms, glasses, bag and item depend on it. All choices
// share one random stream, so adding, removing or reordering a draw shifts every choice after it.
// Colours are drawn even for things the look lacks, and SignatureOf ignores those.
CharacterLook Draw(int number, engine::RandomSource& random) {
    using B = BodyShape;
    CharacterLook look;
    look.number = number;
    look.grade = NeighbourGrade(number);
    look.body = Pick<B>(random, {{B::Regular, 3},
                                 {B::Tall, 2},
                                 {B::Short, 2},
                                 {B::Round, 2},
                                 {B::Slim, 2},
                                 {B::Child, 1.5f},
                                 {B::Elder, 1.5f}});
    look.skin = random.Range(0, kSkinToneCount);
    look.hair = DrawHair(random, look.body);
    look.hairColor = DrawHairColor(random, look.body, look.grade);
    look.topColor = random.Range(0, kClothColorCount);
    look.pattern = Pick<TopPattern>(
        random,
        {{TopPattern::Plain, 0.55f}, {TopPattern::Stripes, 0.3f}, {TopPattern::Overalls, 0.15f}});
    look.patternColor = OtherColor(random, look.topColor);
    look.bottom =
        Pick<BottomStyle>(random, {{BottomStyle::Trousers, 0.5f},
                                   {BottomStyle::Shorts, look.body == B::Child ? 0.4f : 0.22f},
                                   {BottomStyle::Skirt, 0.28f}});
    look.bottomColor = OtherColor(random, look.topColor);
    look.hat = DrawHat(random, look.grade);
    look.hatColor = random.Range(0, kClothColorCount);
    // These styles stand up or out where the hat sits, so they are swapped for flatter ones. It
    // has to follow both the hair and the hat draw.
    if (HatCoversHair(look.hat) && (look.hair == HairStyle::Mohawk || look.hair == HairStyle::Bun ||
                                    look.hair == HairStyle::Curly))
        look.hair = Chance(random, 0.5f) ? HairStyle::Short : HairStyle::Long;
    const float roundGlasses = look.body == B::Elder ? 0.45f : 0.15f;
    look.glasses = Pick<GlassesStyle>(random, {{GlassesStyle::None, 1.0f - roundGlasses - 0.1f},
                                               {GlassesStyle::Round, roundGlasses},
                                               {GlassesStyle::Shades, 0.1f}});
    look.glassesColor = random.Range(0, kClothColorCount);
    look.bag = Pick<BagStyle>(random, {{BagStyle::None, 0.65f},
                                       {BagStyle::Backpack, look.body == B::Child ? 0.35f : 0.2f},
                                       {BagStyle::ShoulderBag, 0.15f}});
    look.bagColor = random.Range(0, kClothColorCount);
    look.scarf = Chance(random, look.grade >= 1 ? 0.25f : 0.15f);
    look.scarfColor = OtherColor(random, look.topColor);
    look.item = DrawItem(random, look.body);
    look.itemColor = random.Range(0, kClothColorCount);
    // Uncommon and above carry a little more about them.
    if (look.grade >= 1 && AccessoryCount(look) < 2) {
        // Adds one accessory. In the else branch the bag is the only one, since the count is below
        // 2, so the scarf is sure to be new.
        if (look.bag == BagStyle::None)
            look.bag = BagStyle::Backpack;
        else
            look.scarf = true;
    }
    look.goldTrim = look.grade >= static_cast<int>(NeighbourGradeLevel::Rare);
    look.cape = look.sparkle = look.grade >= static_cast<int>(NeighbourGradeLevel::Legendary);
    // Indices into the ClothColor table; reordering that table recolours the capes.
    constexpr int kCapeColors[] = {0, 8, 9, 11};
    look.capeColor = kCapeColors[random.Range(0, 4)];
    return look;
}

// Drops the least telling extras until the neighbour fits its triangle budget.
void FitBudget(CharacterLook& look) {
    // The count is taken again before each step, so trimming stops as soon as the look fits. A
    // step whose extra is absent changes nothing and the next one follows. After eight steps the
    // loop ends whatever the count. Hat, bottoms and cape are never dropped.
    for (int step = 0; LookTriangleCount(look) > kNeighbourMaxTriangles && step < 8; ++step) {
        switch (step) {
            case 0:
                // A cane survives this step and goes only at step 4, after scarf, glasses and bag.
                look.item = look.item == HandItem::Cane ? look.item : HandItem::None;
                break;
            case 1:
                look.scarf = false;
                break;
            case 2:
                look.glasses = GlassesStyle::None;
                break;
            case 3:
                look.bag = BagStyle::None;
                break;
            case 4:
                look.item = HandItem::None;
                break;
            case 5:
                look.pattern = TopPattern::Plain;
                break;
            case 6:
                look.hair = HairStyle::Short;
                break;
            default:
                // Under a hat that covers it, hair hardly shows anyway.
                if (HatCoversHair(look.hat)) look.hair = HairStyle::Bald;
                break;
        }
    }
}

}  // namespace

int NeighbourGrade(int number) {
    number = ClampNumber(number, "neighbour grade");
    if (number <= 40) return 0;
    if (number <= 60) return 1;
    if (number <= 72) return 2;
    if (number <= 78) return 3;
    return 4;
}

// Reduces a look to 13 numbers that are equal exactly when that feature counts as looking the
// same. Anything hidden must map to a fixed value, or two looks would seem to differ by something
// no player sees. Glasses colour and sparkle are left out. A new entry needs kLookFeatureCount
// raised with it.
LookSignature SignatureOf(const CharacterLook& look) {
    // Style times 100 plus colour keeps pairs distinct, as colours stay below 100: Stripes (1) in
    // colour 5 gives 105. Style 0 means absent and gives 0 whatever colour was drawn.
    const auto styled = [](auto style, int color, bool colored) {
        const int s = static_cast<int>(style);
        return s == 0 ? 0 : s * 100 + (colored ? color : 0);
    };
    return {static_cast<int>(look.body),
            look.skin,
            static_cast<int>(look.hair),
            look.hair == HairStyle::Bald ? -1 : look.hairColor,
            look.topColor,
            styled(look.pattern, look.patternColor, true),
            static_cast<int>(look.bottom) * 100 + look.bottomColor,
            styled(look.hat, look.hatColor, HatTakesColor(look.hat)),
            static_cast<int>(look.glasses),
            styled(look.bag, look.bagColor, true),
            look.scarf ? 1 + look.scarfColor : 0,
            styled(look.item, look.itemColor, look.item == HandItem::Balloon),
            look.cape ? 1 + look.capeColor : (look.goldTrim ? -1 : 0)};
}

// Counts features that differ, not by how much: cap against crown is one. Hair style and colour
// are separate entries, so bald against short hair counts as two.
int VisibleDifferences(const CharacterLook& a, const CharacterLook& b) {
    const LookSignature sa = SignatureOf(a), sb = SignatureOf(b);
    int differences = 0;
    for (int i = 0; i < kLookFeatureCount; ++i) differences += sa[i] != sb[i] ? 1 : 0;
    return differences;
}

// Redraws until the closest earlier look differs in at least three features. With no earlier
// looks, or a null pointer, nearest stays at 13 and the first draw is taken. If all 96 attempts
// fall short, it warns and returns the one whose closest neighbour was furthest away.
CharacterLook GenerateLook(int number, const CharacterLook* earlier, int earlierCount) {
    CharacterLook best;
    // Below any real count, so the first attempt is always stored and the fallback is never a
    // blank look.
    int bestNearest = -1;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        engine::RandomSource random(SeedOf(number, attempt));
        CharacterLook look = Draw(number, random);
        // Trimming comes before the comparison because it removes visible features and could bring
        // two looks closer together.
        FitBudget(look);
        int nearest = kLookFeatureCount;
        for (int i = 0; i < earlierCount && earlier; ++i)
            nearest = std::min(nearest, VisibleDifferences(look, earlier[i]));
        if (nearest >= kMinimumDifferences) return look;
        if (nearest > bestNearest) {
            best = look;
            bestNearest = nearest;
        }
    }
    engine::Log::Warning(
        "neighbour {}: no look stood apart by {} features; using one that differs by {}", number,
        kMinimumDifferences, bestNearest);
    return best;
}

const CharacterLook& LookOf(int number) {
    number = ClampNumber(number, "neighbour look");
    // Built on the first call, which C++ guarantees runs once even with several threads, and kept
    // until the program ends, so returned references stay valid. Look i sees only the i finished
    // ones before it; number 1 has none to compare with.
    static const std::array<CharacterLook, kNeighbourCount> looks = [] {
        std::array<CharacterLook, kNeighbourCount> all{};
        for (int i = 0; i < kNeighbourCount; ++i) all[i] = GenerateLook(i + 1, all.data(), i);
        return all;
    }();
    return looks[static_cast<std::size_t>(number - 1)];
}

glm::vec4 SkinTone(int index) {
    static const glm::vec4 tones[kSkinToneCount] = {P::Rgb(255, 226, 208), P::Rgb(248, 206, 174),
                                                    P::Rgb(230, 180, 140), P::Rgb(200, 146, 104),
                                                    P::Rgb(156, 104, 74),  P::Rgb(110, 72, 54)};
    // An index out of range gets the nearest end of the table instead of reading past it; the hair
    // and cloth tables do the same.
    return tones[std::clamp(index, 0, kSkinToneCount - 1)];
}

glm::vec4 HairColor(int index) {
    static const glm::vec4 colors[kHairColorCount] = {
        P::Rgb(52, 44, 56),    P::Rgb(96, 64, 50),    P::Rgb(150, 100, 66),  P::Rgb(186, 96, 56),
        P::Rgb(250, 214, 120), P::Rgb(238, 128, 60),  P::Rgb(176, 176, 190), P::Rgb(246, 246, 250),
        P::Rgb(255, 140, 196), P::Rgb(100, 176, 255), P::Rgb(186, 146, 250), P::Rgb(110, 220, 186)};
    return colors[std::clamp(index, 0, kHairColorCount - 1)];
}

glm::vec4 ClothColor(int index) {
    static const glm::vec4 colors[kClothColorCount] = {
        P::Rgb(255, 92, 100),  P::Rgb(255, 150, 120), P::Rgb(255, 168, 64),  P::Rgb(255, 220, 80),
        P::Rgb(170, 224, 80),  P::Rgb(72, 186, 108),  P::Rgb(56, 188, 188),  P::Rgb(110, 190, 255),
        P::Rgb(66, 112, 228),  P::Rgb(54, 62, 126),   P::Rgb(180, 150, 240), P::Rgb(136, 84, 200),
        P::Rgb(255, 146, 200), P::Rgb(250, 250, 250), P::Rgb(148, 148, 164), P::Rgb(150, 100, 68),
        P::Rgb(62, 58, 72)};
    return colors[std::clamp(index, 0, kClothColorCount - 1)];
}

// The kinds with a fixed colour here must match those HatTakesColor excludes. HatStyle::None also
// reaches the default and returns a cloth colour.
glm::vec4 HatTint(const CharacterLook& look) {
    switch (look.hat) {
        case HatStyle::StrawHat:
            return P::Rgb(244, 216, 150);
        case HatStyle::ChefHat:
            return P::kWhite;
        case HatStyle::Crown:
            return P::kWhite;  // its gold and gems are in the mesh
        default:
            return ClothColor(look.hatColor);
    }
}

// The word tables are indexed by enum value, so they must follow the order of the enums:
// HatStyle::Bow is 7 and finds "bow". A new style needs its word in the same place, or the lookup
// reads the wrong entry or past the end. Pattern, bottom, glasses, bag and item are printed as
// plain numbers.
std::string DescribeLook(const CharacterLook& look) {
    static constexpr const char* kBodies[] = {"regular", "tall",  "short", "round",
                                              "slim",    "child", "elder"};
    static constexpr const char* kHair[] = {"short", "long",   "bun",   "pigtails",
                                            "bald",  "mohawk", "curly", "ponytail"};
    static constexpr const char* kHats[] = {"no hat",   "cap",   "beanie", "straw hat",  "top hat",
                                            "chef hat", "beret", "bow",    "headphones", "crown"};
    return fmt::format(
        "#{} grade {}: {} body, skin {}, {} hair {}, top {} pattern {}/{}, bottom {}/{}, {} {}, "
        "glasses {}, bag {}, scarf {}, item {}",
        look.number, look.grade, kBodies[static_cast<int>(look.body)], look.skin,
        kHair[static_cast<int>(look.hair)], look.hairColor, look.topColor,
        static_cast<int>(look.pattern), look.patternColor, static_cast<int>(look.bottom),
        look.bottomColor, kHats[static_cast<int>(look.hat)], look.hatColor,
        static_cast<int>(look.glasses), static_cast<int>(look.bag), look.scarf,
        static_cast<int>(look.item));
}

}  // namespace game
