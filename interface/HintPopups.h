#pragma once

#include "map/HintPopups.h"

namespace Interface {

// The program's one hint popup window, which the map's hint icons fill and draw.
class cHintPopups : public Map::cHintPopups {
public:
    Map::cHintWindow* CreateWindow() override;
};

} // namespace Interface
