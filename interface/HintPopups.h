#pragma once

#include "map/HintPopups.h"

namespace Interface {

// The hint popup window and the popups' fade, which the map's hint icons use. Not built yet: each
// call logs once; there is no window and no popup fades.
class cHintPopups : public Map::cHintPopups {
public:
    void* CreateWindow() override;
    void DestroyWindow(void* window) override;
    bool FadeOut(Map::cObject* hintChild, bool delay) override;
};

} // namespace Interface
