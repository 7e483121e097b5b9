/*
 * Keeps the two hook tables for the whole program; setters copy a full table in, and getters
 * return references that reflect later replacements.
 */
#include "game/ModelHooks.h"

namespace Game {

namespace {

GameModelHooks modelHooks;
HintQueries hintQueries;

} // namespace

void SetGameModelHooks(const GameModelHooks& hooks)
{
    modelHooks = hooks;
}

void SetHintQueries(const HintQueries& queries)
{
    hintQueries = queries;
}

const HintQueries& GetHintQueries()
{
    return hintQueries;
}

const GameModelHooks& GetGameModelHooks()
{
    return modelHooks;
}

} // namespace Game
