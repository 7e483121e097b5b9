/*
 * Serves memory either straight from malloc or by advancing an offset through the newest block of
 * a linked chain. The arena makes its first block on the first request and adds another when the
 * current one lacks room. Space left over in earlier blocks is not used again, because used_
 * describes the last block only.
 */
#include "core/memory/Allocator.h"

#include <cstdlib>
#include <new>

void* cAllocator::Alloc(int size)
{
    if (size < 0) {
        return nullptr;
    }
    // Zero bytes become one, because malloc(0) may return null, which would look like a failure.
    return std::malloc(static_cast<size_t>(size > 0 ? size : 1));
}

void cAllocator::Free(void* pointer)
{
    std::free(pointer);
}

cArenaAllocator::cArenaAllocator(int blockSize, int alignment)
    : blockSize_(blockSize > 0 ? blockSize : 1)
    , alignment_(alignment > 0 ? alignment : 1)
{
}

cArenaAllocator::~cArenaAllocator()
{
    Block* block = first_;
    while (block) {
        // The link must be read before the block holding it is deleted.
        Block* next = block->next;
        ::operator delete(block->data, std::align_val_t(alignof(std::max_align_t)));
        delete block;
        block = next;
    }
}

cArenaAllocator::Block* cArenaAllocator::NewBlock()
{
    Block* block = new Block{nullptr, nullptr};
    block->data = static_cast<unsigned char*>(
        ::operator new(static_cast<size_t>(blockSize_), std::align_val_t(alignof(std::max_align_t))));
    if (last_) {
        last_->next = block;
    } else {
        first_ = block;
    }
    last_ = block;
    return block;
}

void* cArenaAllocator::Alloc(int size)
{
    if (!first_) {
        NewBlock();
        used_ = 0;
    }
    if (size < 0 || size >= blockSize_) {
        return nullptr;
    }
    // Rounds up to a multiple of the alignment: with 16, a size of 20 gives 35 / 16 * 16 = 32.
    int rounded = (size + alignment_ - 1) / alignment_ * alignment_;
    if (rounded >= blockSize_) {
        return nullptr;
    }
    // The comparison is strict, so a request that would fill the block to its last byte goes to a
    // new block.
    if (used_ + rounded < blockSize_) {
        void* result = last_->data + used_;
        used_ += rounded;
        return result;
    }
    Block* block = NewBlock();
    used_ = rounded;
    return block->data;
}

void cArenaAllocator::Free(void*) { }

int cArenaAllocator::BlockCount() const
{
    int count = 0;
    for (Block* block = first_; block; block = block->next) {
        ++count;
    }
    return count;
}
