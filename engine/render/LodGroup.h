// Levels of detail for one object: finest first, each level is one of the object's children
// (a child may serve several levels), and every camera draws the level that suits how tall the
// object shows on its screen. A crowd far off costs a fraction of one seen up close, and the
// level under a screen camera changes with a margin, so an object at a switch does not flicker.
// Renderers of a level past the first draw their coarseMesh where they have one.
#pragma once

#include "engine/core/Component.h"

#include <cstdint>
#include <span>
#include <vector>

namespace engine {

class Transform;

class LodGroup : public Component {
public:
    // The object's height in world units, for its share of the screen.
    float size = 1.0f;
    // The screen share (size over the height the screen spans at the object's distance) below
    // which level k gives way to level k + 1; falling, one fewer than the levels.
    std::vector<float> switchShares;
    // A screen camera goes coarser only once the share is this fraction below a switch.
    float hysteresis = 0.15f;
    // The children that are the levels, finest first.
    std::vector<const Transform*> levels;

    // The level for an object at `share` of the screen, given the level shown now (-1: none).
    static int SelectLevel(float share, int current, std::span<const float> switches,
                           float hysteresis);
    // Its share of a screen seen through a vertical field of view from `distance` away.
    float ScreenShare(float distance, float fieldOfViewDegrees) const;
    // The bit of every level that child stands for (0 when it stands for none).
    std::uint32_t LevelMaskOf(const Transform& child) const;

    // The level the screen camera drew last (-1 before the first); kept by the render list.
    int ScreenLevel() const { return _screenLevel; }
    void SetScreenLevel(int level) const { _screenLevel = level; }

private:
    mutable int _screenLevel = -1;
};

}  // namespace engine
