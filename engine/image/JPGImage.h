#pragma once

#include "engine/image/FileImage.h"

// Baseline and progressive JPEG through libjpeg, always decoded to 8-bit red, green, blue.
class cJPGImage : public cFileImage {
public:
    int Load(const char* path) override;
    int LoadFromMemory(std::vector<uint8_t> data) override;
    using cFileImage::LoadFromMemory;
    int LoadHeader(std::vector<uint8_t> data) override;
    int DecodePixels() override;
    void Free() override;
    int CopyColor(const ImageRect& source, const ImageTarget& target) override;
    void Dither(int bits0, int bits1, int bits2) override;
    // Alpha from one channel of the decoded pixels, scaled into the target rectangle.
    int CopyAlphaRect(const ImageRect& source, const ImageTarget& target);

    const uint8_t* Pixels() const { return pixels_.empty() ? nullptr : pixels_.data(); }
    int Pitch() const { return pitch_; }

private:
    // With `pixels` false only the header is read.
    bool Decode(bool pixels);
    bool HasPixels() const;

    PixelBytes pixels_;
    std::vector<uint8_t> file_;
    int pitch_ = 0;
};
