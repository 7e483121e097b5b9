#pragma once

#include <cstddef>

namespace plat {

// Makes the C library's heap grow `reserve` bytes ahead of what it needs, at once, and asks the
// kernel to back that stretch with huge pages: start-up fills a few megabytes of fresh heap (file
// bytes, widgets, grids), and where a first touch of a 4 KB page costs more than its work, one fault
// per 2 MB is most of the start-up's page faults saved. The stretch costs address space only until
// it is used. Only a request: without huge pages, or when the heap is not one contiguous stretch,
// nothing changes. Sanitizer builds, whose allocator is their own, skip it.
void GrowHeapInHugePages(size_t reserve);

} // namespace plat
