// Choosing a level of detail from an object's share of the screen.
#include "engine/render/LodGroup.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

int LodGroup::SelectLevel(float share, int current, std::span<const float> switches,
                          float hysteresis) {
    const float margin = 1.0f - std::clamp(hysteresis, 0.0f, 0.9f);
    int level = 0;
    for (int k = 0; k < static_cast<int>(switches.size()); ++k) {
        // Past a switch already crossed, the object comes back only at the switch itself.
        const float below = current > k ? switches[k] : switches[k] * margin;
        if (current < 0 ? share < switches[k] : share < below) level = k + 1;
    }
    return level;
}

float LodGroup::ScreenShare(float distance, float fieldOfViewDegrees) const {
    const float spans =
        2.0f * std::max(distance, 1e-3f) * std::tan(glm::radians(fieldOfViewDegrees) * 0.5f);
    return size / std::max(spans, 1e-6f);
}

std::uint32_t LodGroup::LevelMaskOf(const Transform& child) const {
    std::uint32_t mask = 0;
    for (std::size_t i = 0; i < levels.size() && i < 32; ++i)
        if (levels[i] == &child) mask |= 1u << i;
    return mask;
}

}  // namespace engine
