#pragma once

#include "engine/ui/Wnd.h"

namespace Menu {

// The game's title as the loading screens show it: a front picture over drifting smoke and
// clouds, all three laid out by "data/menu/gameLogo.ini". The logo is as large as its front
// picture; the smoke and the cloud bands span the whole logo.
class UIGameLogo : public UIWnd {
public:
    static constexpr const char* kIniPath = "data/menu/gameLogo.ini";

    void Load(const char* file, const char* section) override;
};

// Makes the "gameLogo" widget type known to the game's widget factory.
void RegisterGameLogoWidget();

} // namespace Menu
