#include "game/LevelParts.h"

namespace Game {

namespace {

LevelPartHooks partHooks[static_cast<int>(LevelPart::Count)];

bool InRange(LevelPart part)
{
    int index = static_cast<int>(part);
    return index >= 0 && index < static_cast<int>(LevelPart::Count);
}

} // namespace

void SetLevelPartHooks(LevelPart part, const LevelPartHooks& hooks)
{
    if (InRange(part)) {
        partHooks[static_cast<int>(part)] = hooks;
    }
}

const LevelPartHooks& GetLevelPartHooks(LevelPart part)
{
    static const LevelPartHooks none;
    return InRange(part) ? partHooks[static_cast<int>(part)] : none;
}

bool LevelPartExists(LevelPart part)
{
    return LevelPartObserver(part) != nullptr;
}

void UpdateLevelPart(LevelPart part, int ms)
{
    const LevelPartHooks& hooks = GetLevelPartHooks(part);
    if (hooks.update) {
        hooks.update(ms);
    }
}

cObserver* LevelPartObserver(LevelPart part)
{
    const LevelPartHooks& hooks = GetLevelPartHooks(part);
    return hooks.observer ? hooks.observer() : nullptr;
}

} // namespace Game
