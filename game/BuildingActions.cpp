/*
 * Holds two independent callback tables, for buildings and for storm strikes; setting one replaces
 * it whole, including entries left null.
 */
#include "game/BuildingActions.h"

namespace Game {

namespace {

BuildingActions buildingActions;
StrikeHooks strikeHooks;

} // namespace

void SetBuildingActions(const BuildingActions& actions)
{
    buildingActions = actions;
}

const BuildingActions& GetBuildingActions()
{
    return buildingActions;
}

void SetStrikeHooks(const StrikeHooks& hooks)
{
    strikeHooks = hooks;
}

const StrikeHooks& GetStrikeHooks()
{
    return strikeHooks;
}

} // namespace Game
