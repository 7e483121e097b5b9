/*
 * Keeps the program's one FlowHooks table, copied in whole and read back by reference.
 */
#include "menu/FlowHooks.h"

namespace {

FlowHooks& Table()
{
    static FlowHooks hooks;
    return hooks;
}

} // namespace

void SetFlowHooks(const FlowHooks& hooks)
{
    Table() = hooks;
}

const FlowHooks& GetFlowHooks()
{
    return Table();
}
