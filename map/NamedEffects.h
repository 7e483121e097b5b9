#pragma once

namespace FxManager {
class cSimpleEffect;
}

namespace Map {

// Objects own copies of the effects registry's prototypes ("bonusAppear", "buildingCreated",
// "totemFire") as their attached effects. The effects library installs how a copy is made; the
// map core never sees the effect classes.
using NamedEffectCopyHook = FxManager::cSimpleEffect* (*)(const char* name);
void SetNamedEffectCopyHook(NamedEffectCopyHook hook);
// A new copy of the named effect for the caller to own; null without a hook or when the registry
// has no such effect.
FxManager::cSimpleEffect* CopyNamedEffect(const char* name);

} // namespace Map
