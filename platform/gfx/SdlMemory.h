#pragma once

#include <cstddef>

namespace gfx {

// SDL's own large buffers (the window surface of the dummy and framebuffer drivers, the software
// renderer's streaming texture) come from fresh memory that SDL clears at once: three megabytes are
// hundreds of page faults, which cost the start-up more than the clearing. These functions hand
// blocks of at least kSdlLargeBlock bytes out of mappings that the kernel is asked to back with huge
// pages, and everything smaller to the C library, as SDL's default functions do.
namespace sdlmem {

constexpr size_t kSdlLargeBlock = size_t(1) << 20;

void* Malloc(size_t bytes);
void* Calloc(size_t count, size_t size);
void* Realloc(void* block, size_t bytes);
// Takes blocks from either source, also those the C library handed out before these functions
// were installed.
void Free(void* block);

// Large blocks handed out and not yet freed (for tests).
size_t LiveLargeBlocks();

} // namespace sdlmem

// Installs the functions above as SDL's allocator, once; later calls do nothing. Call before SDL
// starts a subsystem (no SDL thread may allocate while the functions change). Sanitizer builds keep
// SDL's own allocator, so that the address checker keeps its bounds on SDL's buffers.
void UseHugePagesForSdl();

} // namespace gfx
