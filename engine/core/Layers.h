// Render layers by number and by name. Cameras draw a mask of layers; tap rays test one layer.
#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

using LayerMask = std::uint32_t;

class Layers {
public:
    static constexpr int Default = 0;     // drawn by the main camera
    static constexpr int UI = 5;          // the interface canvas
    static constexpr int Hide = 8;        // drawn by no camera
    static constexpr int People = 9;      // neighbours; the layer tap rays test
    static constexpr int NewPeople = 10;  // an arriving neighbour, drawn by the close-up camera
    static constexpr int Count = 32;

    // Number of a layer from its name, or -1 for a name no layer has.
    static int NameToLayer(std::string_view name);
    // Name of a layer number; empty for an unnamed or out-of-range number.
    static std::string_view LayerToName(int layer);

    static constexpr LayerMask MaskOf(int layer) {
        return layer >= 0 && layer < Count ? (LayerMask{1} << layer) : 0;
    }
    static constexpr LayerMask Everything = ~LayerMask{0};
};

}  // namespace engine
