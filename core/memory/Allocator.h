#pragma once

#include <cstddef>

// Where game objects get their memory. The base takes it from the ordinary heap.
class cAllocator {
public:
    cAllocator() = default;
    cAllocator(const cAllocator&) = delete;
    cAllocator& operator=(const cAllocator&) = delete;
    virtual ~cAllocator() = default;

    virtual void* Alloc(int size);
    virtual void Free(void* pointer);
};

// Bump allocation out of a chain of fixed-size blocks; single objects are never freed, the whole
// arena goes at once when it is destroyed. Requests are rounded up to the alignment, and each
// block starts on the platform's strictest alignment, so every result is aligned to it.
class cArenaAllocator : public cAllocator {
public:
    cArenaAllocator(int blockSize, int alignment);
    ~cArenaAllocator() override;

    // Null for a negative size or one that does not fit below the block size once rounded.
    void* Alloc(int size) override;
    void Free(void* pointer) override;

    int BlockSize() const { return blockSize_; }
    int Alignment() const { return alignment_; }
    int Used() const { return used_; }
    int BlockCount() const;

private:
    struct Block {
        Block* next;
        unsigned char* data;
    };
    Block* NewBlock();

    int blockSize_;
    int alignment_;
    int used_ = 0;
    Block* last_ = nullptr;
    Block* first_ = nullptr;
};

// The level's arena: 50000-byte blocks. The alignment is that of the platform's widest type
// rather than 4: map objects placed here hold 8-byte pointers and doubles, which 4-byte steps
// would misalign on a 64-bit build.
constexpr int kLevelArenaBlockSize = 50000;
constexpr int kLevelArenaAlignment = static_cast<int>(alignof(std::max_align_t));
