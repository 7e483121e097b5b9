#include "platform/gfx/TextureMemory.h"

#include "platform/SanitizedBuild.h"

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <new>

namespace gfx {

// A region aligned to its own size, so that the kernel can map it as one huge page; fresh anonymous
// memory reads as zero.
uint8_t* MapRegion(size_t bytes, size_t alignment)
{
    const size_t span = bytes + alignment;
    void* raw = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) {
        throw std::bad_alloc();
    }
    auto* start = static_cast<uint8_t*>(raw);
    const uintptr_t misalign = reinterpret_cast<uintptr_t>(start) % alignment;
    uint8_t* aligned = misalign ? start + (alignment - misalign) : start;
    if (aligned > start) {
        munmap(start, size_t(aligned - start));
    }
    const size_t tail = size_t(start + span - (aligned + bytes));
    if (tail) {
        munmap(aligned + bytes, tail);
    }
    // Only a request: without huge pages the region still works, with ordinary page faults.
    madvise(aligned, bytes, MADV_HUGEPAGE);
    return aligned;
}

TextureMemory::~TextureMemory()
{
    for (uint8_t* region : regions_) {
        munmap(region, kRegionBytes);
    }
}

TextureMemory& TextureMemory::Shared()
{
    // Never destroyed: textures held by other files' static objects are released during exit.
    static TextureMemory* pool = new TextureMemory(!plat::kSanitizedBuild);
    return *pool;
}

size_t TextureMemory::Rounded(size_t bytes)
{
    return (bytes + 63) / 64 * 64;
}

uint8_t* TextureMemory::Carve(size_t rounded)
{
    if (regions_.empty() || kRegionBytes - regionUsed_ < rounded) {
        // The rest of the current region stays unused: blocks are not split across regions.
        regions_.push_back(MapRegion(kRegionBytes, kRegionBytes));
        regionUsed_ = 0;
    }
    uint8_t* block = regions_.back() + regionUsed_;
    regionUsed_ += rounded;
    return block;
}

uint8_t* TextureMemory::Allocate(size_t bytes)
{
    if (bytes == 0) {
        bytes = 1;
    }
    if (!pooled_ || bytes > kLargestBlock) {
        auto* p = static_cast<uint8_t*>(std::calloc(bytes, 1));
        if (!p) {
            throw std::bad_alloc();
        }
        return p;
    }
    const size_t rounded = Rounded(bytes);
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = free_.find(rounded);
    if (found != free_.end() && !found->second.empty()) {
        uint8_t* block = found->second.back();
        found->second.pop_back();
        std::memset(block, 0, rounded);
        return block;
    }
    return Carve(rounded);
}

void TextureMemory::Release(uint8_t* block, size_t bytes)
{
    if (!block) {
        return;
    }
    if (bytes == 0) {
        bytes = 1;
    }
    if (!pooled_ || bytes > kLargestBlock) {
        std::free(block);
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    free_[Rounded(bytes)].push_back(block);
}

size_t TextureMemory::RegionCount() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return regions_.size();
}

LargeBlock::LargeBlock(size_t bytes)
    : bytes_(bytes)
{
    constexpr size_t kHugePage = size_t(2) << 20;
    if (plat::kSanitizedBuild || bytes < kHugePage) {
        data_ = static_cast<uint8_t*>(std::calloc(bytes ? bytes : 1, 1));
        if (!data_) {
            throw std::bad_alloc();
        }
        return;
    }
    mapped_ = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    data_ = MapRegion(mapped_, kHugePage);
}

LargeBlock::~LargeBlock()
{
    if (mapped_) {
        munmap(data_, mapped_);
    } else {
        std::free(data_);
    }
}

} // namespace gfx
