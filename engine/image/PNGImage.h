#pragma once

#include "engine/image/FileImage.h"

// PNG through libpng, decoded to 8-bit red, green, blue (colour, palette and grey files) or red,
// green, blue, alpha (files with an alpha channel).
class cPNGImage : public cFileImage {
public:
    int LoadFromMemory(std::vector<uint8_t> data) override;
    using cFileImage::LoadFromMemory;
    void Free() override;
    int CopyAlpha(const ImageRect& source, const ImageTarget& target) override;
    int CopyColor(const ImageRect& source, const ImageTarget& target) override;

    const uint8_t* Pixels() const { return pixels_.empty() ? nullptr : pixels_.data(); }
    int Pitch() const { return pitch_; }

private:
    bool Decode(const std::vector<uint8_t>& data);
    PixelSpan SourceSpan(const ImageRect& source) const;

    PixelBytes pixels_;
    PixelBytes indices_;
    int pitch_ = 0;
};
