#include "menu/GameLogo.h"

#include "core/ui/WidgetFactory.h"
#include "core/ui/WindowBuilders.h"

#include <initializer_list>

namespace Menu {

namespace {

UIWnd* MakeGameLogo()
{
    return new UIGameLogo();
}

} // namespace

void UIGameLogo::Load(const char* file, const char* section)
{
    UIWnd::Load(file, section);
    // Children are placed from the logo's top-left corner. The front picture is added first, so
    // it is drawn over the smoke and the clouds.
    if (UIWnd* front = CreateChildWidget(kIniPath, "Front", this, true)) {
        xs = front->xs;
        ys = front->ys;
    }
    for (const char* band : {"Smoke", "Clouds"}) {
        if (UIWnd* child = CreateChildWidget(kIniPath, band, this, true)) {
            child->xs = xs;
        }
    }
}

void RegisterGameLogoWidget()
{
    RegisterWidgetCreator("gameLogo", MakeGameLogo);
}

} // namespace Menu
