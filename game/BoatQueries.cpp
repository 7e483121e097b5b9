/*
 * Keeps one shared set of boat callbacks, replaced whole by each call.
 */
#include "game/BoatQueries.h"

namespace Game {

namespace {

BoatQueries boatQueries;

} // namespace

void SetBoatQueries(const BoatQueries& queries)
{
    boatQueries = queries;
}

const BoatQueries& GetBoatQueries()
{
    return boatQueries;
}

} // namespace Game
