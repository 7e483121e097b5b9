#pragma once

namespace Game {

// The building kind's display name: the key "#BUILDING_" followed by the kind name, from the top
// of "data/translation.ini" (empty when absent).
const char16_t* GetBuildingDisplayName(const char* kindName);

} // namespace Game
