// The table of named render layers.
#include "engine/core/Layers.h"

#include <array>
#include <utility>

namespace engine {
namespace {

// Translates between layer numbers and names by scanning one small table in either direction.
// Names must match exactly: "UI" gives 5 and "ui" gives -1, while the unnamed layer 7 gives an
// empty name.
constexpr std::array<std::pair<int, std::string_view>, 5> kNamedLayers{{
    {Layers::Default, "Default"},
    {Layers::UI, "UI"},
    {Layers::Hide, "Hide"},
    {Layers::People, "People"},
    {Layers::NewPeople, "NewPeople"},
}};

}  // namespace

int Layers::NameToLayer(std::string_view name) {
    for (const auto& [number, layerName] : kNamedLayers)
        if (layerName == name) return number;
    return -1;
}

std::string_view Layers::LayerToName(int layer) {
    for (const auto& [number, layerName] : kNamedLayers)
        if (number == layer) return layerName;
    return {};
}

}  // namespace engine
