#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace gfx {

// `bytes` of fresh zeroed memory aligned to `alignment` (a power of two), which the kernel is asked
// to back with huge pages; given back with munmap(p, bytes). Throws std::bad_alloc.
uint8_t* MapRegion(size_t bytes, size_t alignment);

// Zeroed texel memory for textures of up to kLargestBlock bytes, carved out of 2 MB regions that the
// kernel is asked to back with huge pages. A level's atlas is a few hundred 256 KB pages: from the
// ordinary heap every 4 KB of them costs a page fault on first write, which made those faults the
// larger part of start-up; a huge page takes one fault per 2 MB. A released block waits in a list of
// its size for the next texture of that size and is zeroed again when handed out. Regions go back to
// the system only when the pool is destroyed. Larger textures come from calloc, and so does every
// texture of a sanitizer build.
class TextureMemory {
public:
    static constexpr size_t kRegionBytes = size_t(2) << 20;
    static constexpr size_t kLargestBlock = kRegionBytes / 2;

    // An unpooled pool hands every block to calloc and free, as the sanitizer builds do, so that the
    // address checker keeps its bounds on each texture.
    explicit TextureMemory(bool pooled = true)
        : pooled_(pooled)
    {
    }
    ~TextureMemory();
    TextureMemory(const TextureMemory&) = delete;
    TextureMemory& operator=(const TextureMemory&) = delete;

    // The pool the software device's textures use; lives until the process ends.
    static TextureMemory& Shared();

    // `bytes` zeroed bytes, 64-byte aligned; throws std::bad_alloc when the system has no memory.
    uint8_t* Allocate(size_t bytes);
    // Gives back a block from Allocate with the same size; null does nothing.
    void Release(uint8_t* block, size_t bytes);

    // Regions mapped so far (for tests).
    size_t RegionCount() const;

private:
    static size_t Rounded(size_t bytes);
    uint8_t* Carve(size_t rounded);

    const bool pooled_;
    mutable std::mutex mutex_;
    std::vector<uint8_t*> regions_;
    size_t regionUsed_ = kRegionBytes; // bytes handed out of the newest region
    std::unordered_map<size_t, std::vector<uint8_t*>> free_;
};

// One large zeroed buffer (a back buffer) in memory of its own that the kernel is asked to back with
// huge pages: a 3 MB buffer costs a couple of page faults instead of hundreds. Sanitizer builds take
// it from calloc, so that the address checker keeps its bounds.
class LargeBlock {
public:
    explicit LargeBlock(size_t bytes);
    ~LargeBlock();
    LargeBlock(const LargeBlock&) = delete;
    LargeBlock& operator=(const LargeBlock&) = delete;

    uint8_t* Data() const { return data_; }
    size_t Size() const { return bytes_; }

private:
    uint8_t* data_ = nullptr;
    size_t bytes_ = 0;
    size_t mapped_ = 0; // 0: from calloc
};

} // namespace gfx
