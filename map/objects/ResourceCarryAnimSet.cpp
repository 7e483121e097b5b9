/*
 * Checks the kind before indexing, so the table is never overrun.
 */
#include "map/objects/ResourceCarryAnimSet.h"

#include "map/objects/PersonAnimSets.h"

namespace Map {

int ResourceCarryAnimSet(int kind)
{
    return Game::IsResourceKind(kind) ? kResourceCarryAnimSets[kind] : SetMove;
}

} // namespace Map
