/*
 * Registers a creator under "comicsFire" that makes a new UIComicsFire on each call.
 */
#include "menu/MenuWidgets.h"

#include "core/ui/WidgetFactory.h"
#include "menu/Comics.h"

namespace Menu {

namespace {

UIWnd* MakeComicsFire()
{
    return new UIComicsFire();
}

} // namespace

void RegisterMenuWidgets()
{
    RegisterWidgetCreator("comicsFire", MakeComicsFire);
}

} // namespace Menu
