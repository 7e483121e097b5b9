/*
 * Keeps the results of path searches in a fixed table, so that a repeated question between the
 * same pixels needs no new search. Headers and paths are parallel arrays joined by index. A store
 * fills one entry for the path and, unless the mirrored key is already there, a second for the way
 * back. Invalidation only flags the headers, which is enough because a lookup skips free ones.
 */
#include "map/path/PathCache.h"

#include <cmath>

namespace Map {

int PathPixelLength(const Path& path)
{
    if (path.Empty()) {
        return -1;
    }
    int total = 0;
    for (int i = 1; i < path.Count(); ++i) {
        int dx = path[i].x - path[i - 1].x;
        int dy = path[i].y - path[i - 1].y;
        // From (5,5) to (15,15) this adds 14 out of 14.14, and on to (15,25) another 10, so the
        // total is 24.
        total += static_cast<int>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
    }
    return total;
}

const Path* cPathCache::Find(IntPoint start, IntPoint end, uint8_t mask) const
{
    for (int i = 0; i < kEntries; ++i) {
        const PathCacheHeader& h = headers_[i];
        if (!h.free && h.start == start && h.end == end && h.mask == mask) {
            return &paths_[i];
        }
    }
    return nullptr;
}

// Free entries go first, by lowest index. In a full table the smallest time loses; two directions
// stored together share a time, and the lower index goes first.
int cPathCache::TakeEntry()
{
    for (int i = 0; i < kEntries; ++i) {
        if (headers_[i].free) {
            return i;
        }
    }
    int oldest = 0;
    for (int i = 1; i < kEntries; ++i) {
        if (headers_[i].time < headers_[oldest].time) {
            oldest = i;
        }
    }
    headers_[oldest].free = 1;
    return oldest;
}

void cPathCache::Store(IntPoint start, IntPoint end, const Path& path, uint8_t mask)
{
    uint32_t time = ++clock_;
    int index = TakeEntry();
    headers_[index] = PathCacheHeader{start, end, time, mask, 0};
    paths_[index] = path;

    // A free entry still carries its old key, and it counts here too.
    for (int i = 0; i < kEntries; ++i) {
        const PathCacheHeader& h = headers_[i];
        if (h.start == end && h.end == start && h.mask == mask) {
            return;
        }
    }
    Path reversed;
    for (int i = path.Count() - 1; i >= 0; --i) {
        reversed.PushBack(path[i]);
    }
    int second = TakeEntry();
    headers_[second] = PathCacheHeader{end, start, time, mask, 0};
    paths_[second] = reversed;
}

void cPathCache::Invalidate()
{
    for (PathCacheHeader& h : headers_) {
        h.free = 1;
    }
}

PathCacheStats cPathCache::GetStats() const
{
    PathCacheStats stats;
    for (const PathCacheHeader& h : headers_) {
        stats.freeEntries += h.free ? 1 : 0;
    }
    stats.entries = kEntries;
    stats.bytes = kReportedBytes;
    return stats;
}

} // namespace Map
