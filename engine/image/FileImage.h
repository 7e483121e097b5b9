#pragma once

#include "engine/image/PixelConvert.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Leaves bytes uninitialised on resize: a decoder writes every byte of its pixel buffer, and zeroing
// megabytes first would only be overwritten (and touch every page of the buffer twice).
template <class T> struct UninitialisedAllocator : std::allocator<T> {
    template <class U> struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    template <class U> UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept { }
    template <class U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
    template <class U, class... Args> void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

// Decoded pixel rows.
using PixelBytes = std::vector<uint8_t, UninitialisedAllocator<uint8_t>>;

// A rectangle of an image in pixels, top row 0.
struct ImageRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Where a copy lands: a locked texture's pixels, the rectangle inside it and its pixel layout
// (red, green, blue, alpha channels).
struct ImageTarget {
    uint8_t* pixels = nullptr;
    int pitch = 0;
    int bytesPerPixel = 0;
    ImageRect rect;
    PixelChannel red, green, blue, alpha;
};

// The target's rectangle among its pixels.
PixelSpan TargetSpan(const ImageTarget& target);

// An image file decoded from memory. Readers keep what they decode until the next load or Free; the
// copy operations convert any rectangle of it into a texture's own pixel format.
//
// Results: 0 on success; the base class answers -1 (not supported by this reader).
class cFileImage {
public:
    cFileImage() = default;
    virtual ~cFileImage() = default;
    cFileImage(const cFileImage&) = delete;
    cFileImage& operator=(const cFileImage&) = delete;

    // Reads the whole file (pack first, then disk) and decodes it; 1 when it is empty or missing.
    virtual int Load(const char* path);
    // Decodes the buffer, which the reader may keep. Non-zero on failure, with width 0.
    virtual int LoadFromMemory(std::vector<uint8_t> data);
    int LoadFromMemory(const void* data, size_t size);
    // As LoadFromMemory, but the pixels may wait in the kept buffer until DecodePixels: the header
    // and the file's structure are read and checked, so what LoadFromMemory refuses is refused here
    // too, except damage that only decoding finds. Readers whose pixels cost nothing to reach load
    // whole.
    virtual int LoadHeader(std::vector<uint8_t> data) { return LoadFromMemory(std::move(data)); }
    // Decodes the pixels LoadHeader left waiting; 0 when they are there. On failure the reader keeps
    // its header but holds no pixels (its copies refuse), and Failure() says why.
    virtual int DecodePixels() { return 0; }
    virtual int Save(const char* path, const uint8_t* pixels, int bitsPerPixel, int width, int height);
    virtual void Free() { }
    // Copies the rows top row first, each `pitch` bytes apart in the destination.
    virtual int GetPixels(uint8_t* destination, int pitch);
    // 256 entries of blue, green, red; null for readers without a palette.
    virtual const uint8_t* GetPalette() { return nullptr; }
    virtual int CopyColorKey(const ImageRect& source, const ImageTarget& target);
    virtual int CopyAlpha(const ImageRect& source, const ImageTarget& target);
    virtual int CopyColor(const ImageRect& source, const ImageTarget& target);
    virtual void Dither(int bits0, int bits1, int bits2);
    virtual int IsTrueColor() { return 0; }
    virtual int HasColorKey() { return 0; }

    int Width() const { return width_; }
    int Height() const { return height_; }
    int BitsPerPixel() const { return bitsPerPixel_; }
    int FrameCount() const { return frameCount_; }
    int AnimationTime() const { return animationTime_; }
    // Why the last load failed ("PNG: Read error"); empty after a success. The loader that knows
    // the file's name reports it.
    const std::string& Failure() const { return failure_; }

protected:
    // True when the rectangle lies inside the image and the target has pixels.
    bool CanCopy(const ImageRect& source, const ImageTarget& target) const;
    void ResetHeader() { width_ = height_ = bitsPerPixel_ = 0; }
    // Records why the load failed; false, for the decoder to return.
    bool Refuse(const char* format, ...) __attribute__((format(printf, 2, 3)));

    int width_ = 0;
    int height_ = 0;
    int bitsPerPixel_ = 0;
    int frameCount_ = 1;
    int animationTime_ = 0;
    std::string failure_;
};

// The whole file (pack first, then disk) into data; false when it is missing or empty.
bool ReadWholeImageFile(const char* path, std::vector<uint8_t>& data);

// A reader chosen by the file name: ".tga", ".jpg" or ".png" anywhere in it, letter case ignored;
// null for anything else.
cFileImage* grCreateImage(const char* fileName);

// Decoders refuse images larger than this on either side: a few header bytes must not be able to ask
// for gigabytes.
constexpr int kMaxImageSide = 8192;
