// Where the neighbours walk, for the browser test: each one's place in the world and on the page
// and whether it stands inside a shown prop's carve, and how many agents walk on the surface.
#pragma once

#include "engine/platform/sdl/Letterbox.h"

#include <string>

namespace webapp {

// JSON: {"agents", "agentsOnSurface", "people": [{"name", "active", "position", "page",
// "inside", "balloon"}], "carves", "peopleInfoOpen"}; "page" is in CSS pixels from the page's
// top-left, null when off the picture; "inside" names the shown carving props the neighbour stands
// in; "balloon" whether its coin balloon shows; "carves" counts the shown carving props;
// "peopleInfoOpen" tells whether a neighbour's card is open.
std::string WalkersReport(const engine::Letterbox& layout);

}  // namespace webapp
