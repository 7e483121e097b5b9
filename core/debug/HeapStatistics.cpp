/*
 * Counts the program's heap blocks by replacing operator new and delete, and logs the totals or
 * their change. Each form of new and delete ends in CountedAlloc or CountedFree, which keep two
 * atomic counters; HeapCurrentTotals reads those, and LogHeapStatistics compares them with the
 * totals saved by its previous call.
 */
#include "core/debug/HeapStatistics.h"

#include "core/debug/GameLog.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <mutex>
#include <new>

namespace {

// Constant-initialized, so allocations made by other files' static constructors are already
// counted correctly.
std::atomic<int64_t> g_liveBlocks{0};
std::atomic<int64_t> g_liveBytes{0};

// glibc keeps one size word in front of every block in use.
constexpr int64_t kBlockHeader = static_cast<int64_t>(sizeof(size_t));

void* CountedAlloc(size_t size)
{
    // malloc(0) may return null, which operator new would take for a failure, so at least one byte
    // is asked for.
    void* block = std::malloc(size ? size : 1);
    if (block) {
        g_liveBlocks.fetch_add(1, std::memory_order_relaxed);
        // The usable size is counted, not the requested one, because CountedFree has only the
        // pointer and must subtract the same amount.
        g_liveBytes.fetch_add(static_cast<int64_t>(malloc_usable_size(block)), std::memory_order_relaxed);
    }
    return block;
}

void CountedFree(void* block)
{
    if (!block) {
        return;
    }
    g_liveBlocks.fetch_sub(1, std::memory_order_relaxed);
    // The size has to be read before the free; afterwards the block may no longer be examined.
    g_liveBytes.fetch_sub(static_cast<int64_t>(malloc_usable_size(block)), std::memory_order_relaxed);
    std::free(block);
}

std::mutex g_previousMutex;
HeapTotals g_previous;

} // namespace

#ifndef GAME_SANITIZER_HEAP
// The counting hooks: every plain and array new and delete of the program comes through here.
// Sanitizer builds keep their own new and delete, which check that every block is freed the way
// it was made; they count through the sanitizer's allocator instead.
void* operator new(size_t size)
{
    void* block = CountedAlloc(size);
    if (!block) {
        throw std::bad_alloc();
    }
    return block;
}
void* operator new[](size_t size)
{
    return operator new(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return CountedAlloc(size);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    return CountedAlloc(size);
}
void operator delete(void* block) noexcept
{
    CountedFree(block);
}
void operator delete[](void* block) noexcept
{
    CountedFree(block);
}
void operator delete(void* block, size_t) noexcept
{
    CountedFree(block);
}
void operator delete[](void* block, size_t) noexcept
{
    CountedFree(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept
{
    CountedFree(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    CountedFree(block);
}
#endif

bool HeapCountsBlocks()
{
#ifdef GAME_SANITIZER_HEAP
    return false;
#else
    return true;
#endif
}

HeapTotals HeapCurrentTotals()
{
    HeapTotals totals;
#ifdef GAME_SANITIZER_HEAP
    totals.size = static_cast<int64_t>(__sanitizer_get_current_allocated_bytes());
    return totals;
#endif
    // The two loads are separate, so while other threads allocate, blocks and size can belong to
    // slightly different moments.
    totals.blocks = g_liveBlocks.load(std::memory_order_relaxed);
    totals.size = g_liveBytes.load(std::memory_order_relaxed);
    totals.overhead = totals.blocks * kBlockHeader;
    return totals;
}

void LogHeapStatistics(const char* label, bool sinceLast)
{
    char name[256];
    std::strncpy(name, label ? label : "", sizeof(name) - 1);
    // strncpy leaves no terminator when the label has 255 characters or more.
    name[sizeof(name) - 1] = '\0';

    HeapTotals now = HeapCurrentTotals();
    HeapTotals shown = now;
    {
        // Subtracting and replacing happen under one lock, so concurrent calls each measure from a
        // complete earlier snapshot.
        std::lock_guard<std::mutex> lock(g_previousMutex);
        if (sinceLast) {
            // With 100 blocks before and 130 now, 30 is shown; a negative number means that more
            // was freed than made. The first call subtracts zeros and so shows the full totals.
            shown.blocks -= g_previous.blocks;
            shown.size -= g_previous.size;
            shown.overhead -= g_previous.overhead;
        }
        g_previous = now;
    }
    LogPrintf("[Heap][ %s ][Total] blocks: %d, size:%d, overhead:%d", name, static_cast<int>(shown.blocks),
        static_cast<int>(shown.size / 1000), static_cast<int>(shown.overhead / 1000));
}
