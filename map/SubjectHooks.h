#pragma once

namespace FxManager {
class cSimpleEffect;
}

namespace Map {

class cObject;

// What a subject object needs of its attached effect, installed by the effects library: the
// subject owns the effect and reaches it only through these calls. Without hooks an attached
// effect is neither advanced nor drawn, and it is leaked rather than deleted as an unknown type.
struct AttachedEffectHooks {
    void (*update)(FxManager::cSimpleEffect* effect, float seconds) = nullptr;
    void (*draw)(FxManager::cSimpleEffect* effect) = nullptr;
    void (*fireAt)(FxManager::cSimpleEffect* effect, float x, float y) = nullptr;
    void (*destroy)(FxManager::cSimpleEffect* effect) = nullptr;
    // A new copy of the named effect of the registry; null when there is none.
    FxManager::cSimpleEffect* (*copyNamed)(const char* effectName) = nullptr;
};
void SetAttachedEffectHooks(const AttachedEffectHooks& hooks);
const AttachedEffectHooks& GetAttachedEffectHooks();

// The hint icon's fade, installed by the interface: fades the child out (after a 1000 ms delay
// with delay set) and returns true when the child is a hint popup object; false leaves the
// child to the caller.
using HintFadeOutHook = bool (*)(cObject* hintChild, bool delay);
void SetHintFadeOutHook(HintFadeOutHook hook);
HintFadeOutHook GetHintFadeOutHook();

} // namespace Map
