#include "interface/HintPopups.h"

#include "core/debug/NotBuilt.h"

namespace Interface {

void* cHintPopups::CreateWindow()
{
    LogNotBuilt("The hint popup window");
    return nullptr;
}

void cHintPopups::DestroyWindow(void*)
{
    LogNotBuilt("The hint popup window");
}

bool cHintPopups::FadeOut(Map::cObject*, bool)
{
    LogNotBuilt("The hint popups");
    return false;
}

} // namespace Interface
