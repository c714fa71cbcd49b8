// What each of the eighty neighbours looks like, chosen by a generator seeded with the
// neighbour's number: body, skin, hair, clothes and accessories. Players pick neighbours out of a
// crowd seen small from above, so no two looks may be near-copies of each other.
#pragma once

#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <string>

namespace game {

inline constexpr int kNeighbourCount = 80;

enum class NeighbourGradeLevel : int { Common = 0, Uncommon, Rare, Legendary, Mythology };

// 1–40 Common, 41–60 Uncommon, 61–72 Rare, 73–78 Legendary, 79–80 Mythology, as 0 … 4.
// A number out of range is logged and clamped to 1 … 80.
int NeighbourGrade(int number);

enum class BodyShape : std::uint8_t { Regular, Tall, Short, Round, Slim, Child, Elder, Count };
enum class HairStyle : std::uint8_t {
    Short,
    Long,
    Bun,
    Pigtails,
    Bald,
    Mohawk,
    Curly,
    Ponytail,
    Count
};
enum class TopPattern : std::uint8_t { Plain, Stripes, Overalls, Count };
enum class BottomStyle : std::uint8_t { Trousers, Shorts, Skirt, Count };
enum class HatStyle : std::uint8_t {
    None,
    Cap,
    Beanie,
    StrawHat,
    TopHat,
    ChefHat,
    Beret,
    Bow,
    Headphones,
    Crown,
    Count
};
enum class GlassesStyle : std::uint8_t { None, Round, Shades, Count };
enum class BagStyle : std::uint8_t { None, Backpack, ShoulderBag, Count };
enum class HandItem : std::uint8_t { None, Balloon, Flower, IceCream, Cane, Count };

// Colours are indices into the tables below.
struct CharacterLook {
    int number = 1;
    int grade = 0;
    BodyShape body = BodyShape::Regular;
    int skin = 0;
    HairStyle hair = HairStyle::Short;
    int hairColor = 0;
    int topColor = 0;
    TopPattern pattern = TopPattern::Plain;
    int patternColor = 0;
    BottomStyle bottom = BottomStyle::Trousers;
    int bottomColor = 0;
    HatStyle hat = HatStyle::None;
    int hatColor = 0;
    GlassesStyle glasses = GlassesStyle::None;
    int glassesColor = 0;
    BagStyle bag = BagStyle::None;
    int bagColor = 0;
    bool scarf = false;
    int scarfColor = 0;
    HandItem item = HandItem::None;
    int itemColor = 0;
    bool goldTrim = false;  // Rare and above: gold buttons
    bool cape = false;      // Legendary and above
    bool sparkle = false;   // Legendary and above: little stars circling the head
    int capeColor = 0;
};

// The features a player can tell apart in the crowd, each reduced to one number.
inline constexpr int kLookFeatureCount = 13;
using LookSignature = std::array<int, kLookFeatureCount>;
LookSignature SignatureOf(const CharacterLook& look);
// How many of the visible features differ.
int VisibleDifferences(const CharacterLook& a, const CharacterLook& b);

// The look of neighbour `number` (1 … 80; out of range is logged and clamped). Always the same
// for the same number. Neighbours are made in number order and each differs from every earlier one
// in at least three visible features.
const CharacterLook& LookOf(int number);
// The generator itself, for one number, given the looks of all lower numbers (index 0 is 1).
CharacterLook GenerateLook(int number, const CharacterLook* earlier, int earlierCount);

// ---- colour tables ---------------------------------------------------------------------------
inline constexpr int kSkinToneCount = 6;
inline constexpr int kHairColorCount = 12;
inline constexpr int kClothColorCount = 17;
glm::vec4 SkinTone(int index);
glm::vec4 HairColor(int index);
glm::vec4 ClothColor(int index);
// The colour a hat is drawn in: its cloth colour, or the colour its kind always has (straw,
// chef's white, the gold of a crown).
glm::vec4 HatTint(const CharacterLook& look);

// "Regular", "Short", … for logs and tests.
std::string DescribeLook(const CharacterLook& look);

}  // namespace game
