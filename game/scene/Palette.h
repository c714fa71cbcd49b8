// The game's pastel colours: every town, neighbour and cloud takes its paint from here so the
// whole world keeps one soft, bright look.
#pragma once

#include <glm/glm.hpp>

namespace game::palette {

// Turns 0-255 colour channels into the 0-1 floats the renderer's vertex colours use, and keeps a
// table of named, fully opaque paints built that way. Callers take a constant as it is or pass it
// through Shade for a darker or lighter tone, so one entry can serve several parts of a model.
// Channels are divided without clamping, so inputs outside 0-255 give components outside 0-1. The
// constants are inline, so all files that include them share one object per colour.
inline glm::vec4 Rgb(int r, int g, int b) {
    return {float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f, 1.0f};
}
// The colour scaled toward black (factor < 1) or toward white (factor > 1, up to 2).
inline glm::vec4 Shade(const glm::vec4& c, float factor) {
    // Only red, green and blue are scaled; alpha passes through. A factor of 0 gives black and 1
    // returns the colour unchanged, so the two branches meet without a jump.
    if (factor <= 1.0f) return {glm::vec3(c) * factor, c.a};
    // Here factor - 1 is the share of white. Shade(kWater, 1.25) mixes in a quarter: red goes from
    // 0.282 to 0.462 and blue from 0.894 to 0.921. Past 2 the mix overshoots white.
    return {glm::mix(glm::vec3(c), glm::vec3(1.0f), factor - 1.0f), c.a};
}

// ---- the sky tints the game paints the skybox with -----------------------------------------
inline const glm::vec4 kSkyCyan = Rgb(0, 255, 234);
inline const glm::vec4 kSkyWarmWhite = Rgb(255, 255, 234);
inline const glm::vec4 kSkyBlue = Rgb(0, 197, 255);
inline const glm::vec4 kSkyPink = Rgb(255, 197, 255);

// ---- ground --------------------------------------------------------------------------------
inline const glm::vec4 kGrass = Rgb(150, 214, 112);
// A paint of its own that no single Shade factor makes from kGrass: red drops to 0.75 of it, green
// only to 0.86.
inline const glm::vec4 kGrassDark = Rgb(112, 184, 92);
inline const glm::vec4 kParkGrass = Rgb(160, 226, 120);
inline const glm::vec4 kEarth = Rgb(196, 142, 108);
inline const glm::vec4 kEarthDark = Rgb(150, 104, 86);
inline const glm::vec4 kRock = Rgb(170, 160, 178);
inline const glm::vec4 kSand = Rgb(238, 212, 158);
inline const glm::vec4 kPath = Rgb(238, 210, 160);
inline const glm::vec4 kCobble = Rgb(204, 184, 178);
inline const glm::vec4 kCobbleDark = Rgb(174, 152, 150);
inline const glm::vec4 kSnow = Rgb(232, 240, 252);
inline const glm::vec4 kIce = Rgb(172, 214, 240);
inline const glm::vec4 kNightGround = Rgb(104, 96, 164);
inline const glm::vec4 kNightPath = Rgb(168, 140, 196);
inline const glm::vec4 kWater = Rgb(72, 172, 228);
inline const glm::vec4 kWaterDeep = Rgb(52, 128, 200);
inline const glm::vec4 kPebble = Rgb(206, 200, 210);

// ---- buildings -----------------------------------------------------------------------------
inline const glm::vec4 kWallCream = Rgb(250, 236, 214);
inline const glm::vec4 kWallPink = Rgb(246, 194, 206);
inline const glm::vec4 kWallMint = Rgb(184, 230, 206);
inline const glm::vec4 kWallSky = Rgb(182, 210, 246);
inline const glm::vec4 kWallLemon = Rgb(248, 226, 156);
inline const glm::vec4 kWallLilac = Rgb(210, 192, 242);
inline const glm::vec4 kRoofRed = Rgb(240, 122, 118);
inline const glm::vec4 kRoofCoral = Rgb(255, 150, 130);
inline const glm::vec4 kRoofBlue = Rgb(110, 160, 232);
inline const glm::vec4 kRoofTeal = Rgb(92, 196, 190);
inline const glm::vec4 kRoofPurple = Rgb(168, 128, 220);
inline const glm::vec4 kRoofBrown = Rgb(176, 120, 96);
inline const glm::vec4 kWood = Rgb(206, 152, 108);
inline const glm::vec4 kWoodDark = Rgb(150, 104, 80);
inline const glm::vec4 kStone = Rgb(200, 196, 210);
inline const glm::vec4 kWindow = Rgb(150, 214, 250);
inline const glm::vec4 kWindowLit = Rgb(255, 228, 140);
inline const glm::vec4 kDoor = Rgb(160, 108, 86);
inline const glm::vec4 kMetal = Rgb(120, 128, 150);
// Factors above 1 leave this unchanged, so only darker tones can be made from it.
inline const glm::vec4 kWhite = Rgb(255, 255, 255);
// Not pure black: the channels are near 0.23, 0.20 and 0.27, so Shade can still darken it.
inline const glm::vec4 kInk = Rgb(58, 50, 70);

// ---- bright accents ------------------------------------------------------------------------
inline const glm::vec4 kRed = Rgb(255, 104, 110);
inline const glm::vec4 kOrange = Rgb(255, 170, 92);
inline const glm::vec4 kYellow = Rgb(255, 222, 96);
inline const glm::vec4 kLime = Rgb(188, 232, 96);
inline const glm::vec4 kGreen = Rgb(104, 200, 120);
inline const glm::vec4 kTeal = Rgb(80, 200, 196);
inline const glm::vec4 kBlue = Rgb(96, 160, 255);
inline const glm::vec4 kPurple = Rgb(176, 132, 240);
inline const glm::vec4 kPink = Rgb(255, 150, 200);
inline const glm::vec4 kGold = Rgb(255, 200, 60);
inline const glm::vec4 kLeaf = Rgb(120, 204, 110);
inline const glm::vec4 kLeafLight = Rgb(160, 224, 120);
inline const glm::vec4 kPine = Rgb(84, 164, 120);
inline const glm::vec4 kBlossom = Rgb(255, 190, 214);
inline const glm::vec4 kCloud = Rgb(255, 255, 255);

}  // namespace game::palette
