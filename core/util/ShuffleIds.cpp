/*
 * Permutes an id array in place by swaps; a null array returns before any number is drawn.
 */
#include "core/util/ShuffleIds.h"

#include "core/util/Random.h"

namespace Game {

void ShuffleIds(int32_t* ids, int n)
{
    if (!ids) {
        return;
    }
    for (int i = 0; i < n; ++i) {
        int j = RandomInt(n);
        int32_t swap = ids[i];
        ids[i] = ids[j];
        ids[j] = swap;
    }
}

} // namespace Game
