#include "map/HintPopups.h"

#include "core/debug/NotBuilt.h"

namespace Map {

namespace {

// Stands in until app/ hands the interface's popups down, as in a test that builds no interface.
class cNoHintPopups : public cHintPopups {
public:
    void* CreateWindow() override
    {
        LogNotBuilt("The hint popups (not handed down)");
        return nullptr;
    }
    void DestroyWindow(void*) override { }
    bool FadeOut(cObject*, bool) override
    {
        LogNotBuilt("The hint popups (not handed down)");
        return false;
    }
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
