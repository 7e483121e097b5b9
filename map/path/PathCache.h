#pragma once

#include "map/path/Path.h"

#include <cstdint>

namespace Map {

struct PathCacheHeader {
    IntPoint start;
    IntPoint end;
    // Age of the entry: a counter that grows with every store. The oldest entry is replaced
    // first; a counter rather than the clock keeps that choice the same in every replay.
    uint32_t time = 0;
    uint8_t mask = 0;
    uint8_t free = 1;
};

struct PathCacheStats {
    int freeEntries = 0;
    int entries = 0;
    int bytes = 0;
};

// Found paths (and failed searches, as empty paths) by start, end and mask, each stored with
// its reverse, until the next obstacle change.
class cPathCache {
public:
    static constexpr int kEntries = 50;
    static constexpr int kReportedBytes = 122200;

    // The stored path of a used entry with this key, or null.
    const Path* Find(IntPoint start, IntPoint end, uint8_t mask) const;
    void Store(IntPoint start, IntPoint end, const Path& path, uint8_t mask);
    void Invalidate();
    PathCacheStats GetStats() const;

    const PathCacheHeader& Header(int index) const { return headers_[index]; }

private:
    int TakeEntry();

    PathCacheHeader headers_[kEntries];
    Path paths_[kEntries];
    uint32_t clock_ = 0;
};

} // namespace Map
