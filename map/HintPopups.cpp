#include "map/HintPopups.h"

namespace Map {

namespace {

// Stands in until app/ hands the interface's popups down (the program does so before anything
// else: app/Wiring), as in a test that builds no interface: no window, and no popup fades.
class cNoHintPopups : public cHintPopups {
public:
    void* CreateWindow() override { return nullptr; }
    void DestroyWindow(void*) override { }
    bool FadeOut(cObject*, bool) override { return false; }
};

cNoHintPopups none;
cHintPopups* current = &none;

} // namespace

void SetHintPopups(cHintPopups* popups)
{
    current = popups ? popups : &none;
}

cHintPopups& HintPopups()
{
    return *current;
}

} // namespace Map
