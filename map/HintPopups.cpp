#include "map/HintPopups.h"

#include "map/objects/IconObjectInfo.h"

namespace Map {

namespace {

// Stands in until app/ hands the interface's popups down (the program does so before anything
// else: app/Wiring), as in a test that builds no interface: no window.
class cNoHintPopups : public cHintPopups {
public:
    cHintWindow* CreateWindow() override { return nullptr; }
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

bool FadeOutHint(cObject* hintChild, bool delay)
{
    auto* popup = dynamic_cast<Icon::cObjectInfo*>(hintChild);
    if (!popup) {
        return false;
    }
    popup->FadeOut(delay);
    return true;
}

} // namespace Map
