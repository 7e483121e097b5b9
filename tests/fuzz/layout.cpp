// A window layout (data/interface, data/menu) from any bytes: every section is built through the
// game's widget factory as a window's child, moved by its parent as the screens do, and the tree
// is updated, hovered, clicked and drawn; then the same file serves as the build window's layout,
// whose rows are filled with offers, scrolled and drawn.
#include "FuzzFile.h"
#include "core/ini/SectionList.h"
#include "core/ui/WindowBuilders.h"
#include "engine/ui/Wnd.h"
#include "gamedata/ResourceNames.h"
#include "interface/BuildBuildingWnd.h"
#include "interface/ResourceValue.h"
#include "menu/GameLogo.h"
#include "menu/MenuWidgets.h"

#include <cstdint>

namespace {

int PointParam(int x, int y)
{
    return (y << 16) | (x & 0xFFFF);
}

void Setup()
{
    static const bool done = [] {
        QuietMissingSprites();
        Interface::RegisterResourceValueWidget();
        Menu::RegisterGameLogoWidget();
        Menu::RegisterMenuWidgets();
        Game::ResourceNames::Create();
        return true;
    }();
    (void)done;
}

void BuildEverySection(const char* path)
{
    UIWnd root;
    root.xs = 1024;
    root.ys = 768;
    SectionList sections;
    sections.Load(path);
    for (int i = 0; i < sections.Count() && i < 64; ++i) {
        CreateChildWidget(path, sections.Name(i), &root, true);
    }
    UIWndPass pass;
    root.Update(25);
    for (int y = 0; y < 768; y += 96) {
        root.OnMouseMove(0, PointParam(y + 128, y));
    }
    root.OnKeyDown(1, PointParam(512, 384));
    root.Update(250);
    root.Draw();
}

void FillBuildWindow(const char* path)
{
    Interface::UIBuildBuildingWnd window;
    window.Load(path, "Main");
    for (const char* kind : {"sawMill", "quarry", "barn", "waterTower", "weavery"}) {
        Game::BuildingSettings offer;
        offer.id.Set(kind);
        offer.operations.costs[Game::OPERATION_BUILD][Game::RES_WOOD] = 10;
        offer.affordable = kind[0] != 'q';
        offer.isPreferable = kind[0] == 'w';
        window.offers.PushBack(offer);
    }
    window.Prepare();
    UIWndPass pass;
    window.Draw();
    window.ShowRows(2);
    window.OnMouseMove(0, PointParam(500, 300));
    window.Draw();
    window.Close();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Setup();
    FuzzFile file(FuzzFileName("layout", ".ini"), data, size);
    BuildEverySection(file.Path());
    FillBuildWindow(file.Path());
    uiDeletePending();
    return 0;
}
