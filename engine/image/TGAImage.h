#pragma once

#include "engine/image/FileImage.h"

// Uncompressed TGA: 8-bit palette indices (the file's colour map or a grey ramp), 16-bit 5-5-5,
// 24-bit blue-green-red and 32-bit blue-green-red-alpha. Pixels are read in place from the kept
// file buffer; bottom-up files are flipped while copying.
class cTGAImage : public cFileImage {
public:
    int Load(const char* path) override;
    int LoadFromMemory(std::vector<uint8_t> data) override;
    using cFileImage::LoadFromMemory;
    // Writes an uncompressed true-colour TGA; a negative height stores the rows top first.
    int Save(const char* path, const uint8_t* pixels, int bitsPerPixel, int width, int height) override;
    void Free() override;
    int GetPixels(uint8_t* destination, int pitch) override;
    const uint8_t* GetPalette() override;
    int CopyColorKey(const ImageRect& source, const ImageTarget& target) override;
    int CopyAlpha(const ImageRect& source, const ImageTarget& target) override;
    int CopyColor(const ImageRect& source, const ImageTarget& target) override;
    void Dither(int bits0, int bits1, int bits2) override;
    int IsTrueColor() override { return !hasColorMap_; }
    int HasColorKey() override { return usesBlack_; }

    int Descriptor() const { return descriptor_; }

private:
    bool ReadHeader();
    bool TopRowFirst() const { return (descriptor_ & 0x20) != 0; }
    // The source rectangle as a walk from its top-left pixel downward through the stored rows.
    PixelSpan SourceSpan(const ImageRect& source) const;
    int RowBytes() const { return width_ * (bitsPerPixel_ / 8); }

    std::vector<uint8_t> file_;
    uint8_t header_[12] = {};
    int descriptor_ = 0;
    size_t pixelOffset_ = 0;
    bool hasColorMap_ = false;
    int usesBlack_ = 0;
    uint8_t palette_[256 * 3] = {};
};
