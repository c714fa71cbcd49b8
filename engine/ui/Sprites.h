// The interface's own sprites, drawn by code instead of loaded from files: their names (what
// Image::sprite holds) and how each is painted, with soft anti-aliased edges, into RGBA pixels.
// Most are painted white so the image colour decides their colour; a few (the coin, the energy
// bolt, the full gauge) carry their own colours and are shown as painted under a white image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace engine {

class SpritePainter;

namespace Sprites {

// An empty sprite name draws a plain, sharp-cornered rect in the image colour.
inline constexpr std::string_view Plain = "";
// Rounded rect, 9-sliced: corners of 40 units radius whatever the image size.
inline constexpr std::string_view Rounded = "rounded";
// Rounded rect with 18-unit corners, for small chips and list rows.
inline constexpr std::string_view RoundedSmall = "roundedSmall";
// Both ends fully round at any size: corners shrink to half the shorter side.
inline constexpr std::string_view Pill = "pill";
// A soft blurred rounded rect to lay under panels and buttons as a drop shadow.
inline constexpr std::string_view Shadow = "shadow";
inline constexpr std::string_view Circle = "circle";
inline constexpr std::string_view Ring = "ring";
inline constexpr std::string_view Coin = "coin";
inline constexpr std::string_view Energy = "energy";
inline constexpr std::string_view Star = "star";
inline constexpr std::string_view Heart = "heart";
// Points down, at what it guides to; turn the image to aim it elsewhere.
inline constexpr std::string_view Arrow = "arrow";
inline constexpr std::string_view Check = "check";
inline constexpr std::string_view Lock = "lock";
inline constexpr std::string_view Gear = "gear";
inline constexpr std::string_view Share = "share";
inline constexpr std::string_view Camera = "camera";
inline constexpr std::string_view Clock = "clock";
inline constexpr std::string_view Hint = "hint";
inline constexpr std::string_view Plus = "plus";
inline constexpr std::string_view Close = "close";
inline constexpr std::string_view Play = "play";
// Level gauge fills, pill-ended with a glossy band: below the last level (tinted) and at it.
inline constexpr std::string_view Gauge = "gauge";
inline constexpr std::string_view GaugeFull = "gaugeFull";
inline constexpr std::string_view Stamp = "stamp";
// A speech balloon with its tail at the bottom middle.
inline constexpr std::string_view Balloon = "balloon";

struct Recipe {
    std::string_view name;
    int width = 0;  // pixels painted
    int height = 0;
    // 9-slice border in pixels on every side; 0 stretches the whole sprite over the rect.
    int border = 0;
    // How large the border is drawn, in the image's local units. A rect too small for two
    // borders shrinks all of them alike, so corners stay round.
    float borderUnits = 0.0f;
    // Painted white: the image colour is the colour seen.
    bool tintable = true;
    void (*paint)(SpritePainter&) = nullptr;

    bool Sliced() const { return border > 0; }
};

// Every sprite, in a fixed order.
std::span<const Recipe> All();
// Null when no sprite has this name.
const Recipe* Find(std::string_view name);

// Paints the sprite as premultiplied RGBA, rows top first, into pixels (stride bytes a row,
// at least width × 4). Pixels outside the shape are transparent black.
void Paint(const Recipe& recipe, std::uint8_t* pixels, std::size_t stride);

}  // namespace Sprites
}  // namespace engine
