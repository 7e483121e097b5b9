/*
 * Copies effects by name through one installed hook, and gives null while no hook is set or the
 * name is empty.
 */
#include "map/NamedEffects.h"

namespace Map {

namespace {

NamedEffectCopyHook copyHook = nullptr;

} // namespace

void SetNamedEffectCopyHook(NamedEffectCopyHook hook)
{
    copyHook = hook;
}

FxManager::cSimpleEffect* CopyNamedEffect(const char* name)
{
    if (!copyHook || !name || !*name) {
        return nullptr;
    }
    return copyHook(name);
}

} // namespace Map
