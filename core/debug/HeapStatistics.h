#pragma once

#include <cstdint>

// Live heap blocks of the program's operator new, counted as they are made and freed (there is
// no heap walk here). Memory that C libraries take with malloc directly is not in these numbers.
// Sanitizer builds report only the size, all of the heap, from the sanitizer's allocator.
struct HeapTotals {
    int64_t blocks = 0;
    int64_t size = 0; // usable bytes of the live blocks
    int64_t overhead = 0; // the allocator's header of each live block
};

HeapTotals HeapCurrentTotals();
// False in sanitizer builds, where blocks and overhead stay 0.
bool HeapCountsBlocks();

// Logs "[Heap][ label ][Total] blocks: B, size:S, overhead:O" into the game log, sizes in
// thousands of bytes. With sinceLast the numbers are the changes since the previous call; the
// totals are kept for the next call either way.
void LogHeapStatistics(const char* label, bool sinceLast);
