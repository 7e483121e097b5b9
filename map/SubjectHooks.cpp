/*
 * Keeps one shared set of effect callbacks and one hint fade callback; a setter replaces the
 * earlier value whole, and they start out null.
 */
#include "map/SubjectHooks.h"

namespace Map {

namespace {

AttachedEffectHooks effectHooks;
HintFadeOutHook hintFadeOut = nullptr;

} // namespace

void SetAttachedEffectHooks(const AttachedEffectHooks& hooks)
{
    effectHooks = hooks;
}

const AttachedEffectHooks& GetAttachedEffectHooks()
{
    return effectHooks;
}

void SetHintFadeOutHook(HintFadeOutHook hook)
{
    hintFadeOut = hook;
}

HintFadeOutHook GetHintFadeOutHook()
{
    return hintFadeOut;
}

} // namespace Map
