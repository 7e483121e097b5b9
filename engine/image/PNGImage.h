#pragma once

#include "engine/image/FileImage.h"

// PNG through libpng, decoded to 8-bit red, green, blue (colour, palette and grey files) or red,
// green, blue, alpha (files with an alpha channel).
class cPNGImage : public cFileImage {
public:
    int LoadFromMemory(std::vector<uint8_t> data) override;
    using cFileImage::LoadFromMemory;
    int LoadHeader(std::vector<uint8_t> data) override;
    int DecodePixels() override;
    void Free() override;
    int CopyAlpha(const ImageRect& source, const ImageTarget& target) override;
    int CopyColor(const ImageRect& source, const ImageTarget& target) override;

    const uint8_t* Pixels() const { return pixels_.empty() ? nullptr : pixels_.data(); }
    int Pitch() const { return pitch_; }

private:
    // With `pixels` false only the header is read; `chunksChecked` skips the checksums that
    // CheckChunks has verified already.
    bool Decode(const std::vector<uint8_t>& data, bool pixels, bool chunksChecked);
    // Every chunk up to IEND lies inside the data, and the critical ones match their checksums.
    bool CheckChunks(const std::vector<uint8_t>& data);
    bool HasPixels() const;
    PixelSpan SourceSpan(const ImageRect& source) const;

    PixelBytes pixels_;
    PixelBytes indices_;
    std::vector<uint8_t> file_; // the file, while its pixels wait for DecodePixels
    int pitch_ = 0;
};
