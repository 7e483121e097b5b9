/*
 * Gives SDL an allocator that places blocks of kSdlLargeBlock bytes or more in mappings of whole 2
 * MiB units and leaves smaller ones to the C library. MapLarge enters its blocks in a locked list,
 * and Free and Realloc look a pointer up there through TakeLarge to learn how it must be released.
 */
#include "platform/gfx/SdlMemory.h"

#include "platform/SanitizedBuild.h"
#include "platform/gfx/TextureMemory.h"

#include <SDL.h>
#include <malloc.h>
#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

namespace gfx {

namespace {

constexpr size_t kHugePage = size_t(2) << 20;

struct LargeBlockEntry {
    void* data;
    size_t bytes; // as asked for
    size_t mapped;
};

struct LargeBlocks {
    std::mutex mutex;
    std::vector<LargeBlockEntry> live;
    // Lets Free skip the lock while no large block is out, which is almost always.
    std::atomic<size_t> count{0};
};

LargeBlocks& Blocks()
{
    static LargeBlocks* blocks = new LargeBlocks(); // never destroyed: SDL frees during exit
    return *blocks;
}

void* MapLarge(size_t bytes)
{
    // Rounds up to whole huge pages: 3 MiB maps 4 MiB, while exactly 2 MiB stays 2 MiB. munmap
    // later needs this length, not the one asked for.
    const size_t mapped = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* data = nullptr;
    try {
        data = MapRegion(mapped, kHugePage);
    } catch (const std::bad_alloc&) {
        // SDL's C code expects null on failure; an exception must not pass through it.
        return nullptr;
    }
    LargeBlocks& blocks = Blocks();
    std::lock_guard<std::mutex> lock(blocks.mutex);
    blocks.live.push_back({data, bytes, mapped});
    blocks.count.fetch_add(1, std::memory_order_relaxed);
    return data;
}

// The entry of a large block, removed from the list; false for a block of the C library.
bool TakeLarge(void* block, LargeBlockEntry& out)
{
    LargeBlocks& blocks = Blocks();
    // A relaxed read is enough: whoever holds a large block received it after its own increment,
    // so zero cannot be read for it.
    if (blocks.count.load(std::memory_order_relaxed) == 0) {
        return false;
    }
    std::lock_guard<std::mutex> lock(blocks.mutex);
    auto found = std::find_if(blocks.live.begin(), blocks.live.end(),
        [block](const LargeBlockEntry& e) { return e.data == block; });
    if (found == blocks.live.end()) {
        return false;
    }
    out = *found;
    blocks.live.erase(found);
    blocks.count.fetch_sub(1, std::memory_order_relaxed);
    return true;
}

} // namespace

namespace sdlmem {

void* Malloc(size_t bytes)
{
    return bytes >= kSdlLargeBlock ? MapLarge(bytes) : std::malloc(bytes);
}

void* Calloc(size_t count, size_t size)
{
    // Refuses a product that would wrap round to a small block; size is tested first to avoid
    // dividing by zero.
    if (size != 0 && count > SIZE_MAX / size) {
        return nullptr;
    }
    const size_t bytes = count * size;
    // Fresh mappings read as zero.
    return bytes >= kSdlLargeBlock ? MapLarge(bytes) : std::calloc(count, size);
}

void* Realloc(void* block, size_t bytes)
{
    LargeBlockEntry large{};
    const bool wasLarge = block && TakeLarge(block, large);
    if (!wasLarge && bytes < kSdlLargeBlock) {
        return std::realloc(block, bytes);
    }
    void* moved = Malloc(bytes);
    // Null for 0 bytes is no failure, so the old block is still released below.
    if (!moved && bytes != 0) {
        if (wasLarge) {
            // The old block stays the caller's, as realloc leaves it on failure.
            LargeBlocks& blocks = Blocks();
            std::lock_guard<std::mutex> lock(blocks.mutex);
            blocks.live.push_back(large);
            blocks.count.fetch_add(1, std::memory_order_relaxed);
        }
        return nullptr;
    }
    if (block) {
        // The usable size may exceed what was asked for, but it is readable, and the copy is
        // limited to the new size.
        const size_t old = wasLarge ? large.bytes : malloc_usable_size(block);
        if (moved) {
            std::memcpy(moved, block, std::min(old, bytes));
        }
        if (wasLarge) {
            munmap(large.data, large.mapped);
        } else {
            std::free(block);
        }
    }
    return moved;
}

void Free(void* block)
{
    LargeBlockEntry large{};
    // The entry leaves the list before the unmapping, because another thread may be given the same
    // address right after it.
    if (block && TakeLarge(block, large)) {
        munmap(large.data, large.mapped);
        return;
    }
    std::free(block);
}

size_t LiveLargeBlocks()
{
    return Blocks().count.load(std::memory_order_relaxed);
}

} // namespace sdlmem

void UseHugePagesForSdl()
{
    // Blocks mapped here would bypass the sanitizer's own malloc.
    if (plat::kSanitizedBuild) {
        return;
    }
    static std::once_flag once;
    std::call_once(once, [] {
        if (SDL_SetMemoryFunctions(sdlmem::Malloc, sdlmem::Calloc, sdlmem::Realloc, sdlmem::Free) != 0) {
            SDL_Log("gfx: SDL keeps its own allocator: %s", SDL_GetError());
        }
    });
}

} // namespace gfx
