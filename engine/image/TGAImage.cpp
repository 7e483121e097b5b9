/*
 * Loads uncompressed TGA images, hands out rectangles of their pixels and writes new ones. Both
 * load paths end in ReadHeader, which checks the whole layout before the size, depth and pixel
 * offset are stored. The pixels stay in file_ as they were read, and SourceSpan turns a rectangle
 * into a start address and a signed pitch, so the copy routines needn't know which row the file
 * stores first. Dither is the exception that changes file_, and later copies see its result.
 */
#include "engine/image/TGAImage.h"

#include "engine/debug/ErrorLog.h"
#include "engine/file/File.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr size_t kHeaderSize = 18;

// Built byte by byte, so neither alignment nor the host's byte order matters: 0x40, 0x01 gives
// 0x40 + 0x100 = 320.
unsigned U16(const uint8_t* p)
{
    return p[0] | (unsigned(p[1]) << 8);
}

} // namespace

int cTGAImage::Load(const char* path)
{
    std::vector<uint8_t> data;
    // A failed read also drops the image loaded before, so a return of 1 leaves no old picture
    // behind.
    if (!ReadWholeImageFile(path, data)) {
        Free();
        return 1;
    }
    return LoadFromMemory(std::move(data));
}

void cTGAImage::Free()
{
    // clear() alone keeps the capacity; shrink_to_fit asks for the memory itself to be given back.
    file_.clear();
    file_.shrink_to_fit();
    ResetHeader();
    descriptor_ = 0;
    pixelOffset_ = 0;
    hasColorMap_ = false;
    usesBlack_ = 0;
}

int cTGAImage::LoadFromMemory(std::vector<uint8_t> data)
{
    Free();
    failure_.clear();
    file_ = std::move(data);
    if (!ReadHeader()) {
        Free();
        return 1;
    }
    return 0;
}

bool cTGAImage::ReadHeader()
{
    const size_t size = file_.size();
    const uint8_t* b = file_.data();
    // Must come first: the fields below are read from bytes 0 to 17 without further checks.
    if (size < kHeaderSize) {
        return Refuse("TGA: %zu bytes is shorter than the header", size);
    }
    std::memcpy(header_, b, sizeof header_);
    const int idLength = b[0];
    const int mapType = b[1];
    const int imageType = b[2];
    if (imageType == 9 || imageType == 10 || imageType == 11) {
        return Refuse("TGA: run-length encoded images (type %d) are not supported", imageType);
    }
    if (imageType != 1 && imageType != 2 && imageType != 3) {
        return Refuse("TGA: image type %d is not supported", imageType);
    }
    if (mapType > 1) {
        return Refuse("TGA: colour-map type %d is not supported", mapType);
    }
    const int width = int(U16(b + 12));
    const int height = int(U16(b + 14));
    const int bits = b[16];
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32) {
        return Refuse("TGA: %d bits per pixel is not supported", bits);
    }
    if (width == 0 || height == 0) {
        return Refuse("TGA: empty image %dx%d", width, height);
    }
    // The pixels follow the header, the id field and the colour map. With a 10-byte id and 256
    // three-byte entries they start at 18 + 10 + 768 = 796.
    size_t offset = kHeaderSize + size_t(idLength);
    std::memcpy(palette_, imgGreyPalette(), sizeof palette_);
    if (mapType == 1) {
        const unsigned first = U16(b + 3);
        const unsigned length = U16(b + 5);
        const int entryBits = b[7];
        if (entryBits != 24 && entryBits != 32) {
            return Refuse("TGA: %d-bit colour-map entries are not supported", entryBits);
        }
        const size_t entryBytes = size_t(entryBits / 8);
        const size_t mapBytes = length * entryBytes;
        if (offset + mapBytes > size) {
            return Refuse("TGA: colour map runs past the end of the file");
        }
        // Indices outside the file's map become black, not grey. A map with first 16 and length 16
        // fills palette_ bytes 48 to 95. Entries past index 255 are ignored, but offset still
        // skips the whole map.
        std::memset(palette_, 0, sizeof palette_);
        for (unsigned i = 0; i < length && first + i < 256; ++i) {
            // Three bytes are kept for either entry size; the fourth byte of a 32-bit entry is
            // dropped.
            std::memcpy(palette_ + (first + i) * 3, b + offset + i * entryBytes, 3);
        }
        offset += mapBytes;
    }
    const size_t pixelBytes = size_t(width) * size_t(height) * size_t(bits / 8);
    // offset is compared first because size - offset would wrap round if it were larger. Bytes
    // left over after the pixels are accepted.
    if (offset > size || pixelBytes > size - offset) {
        return Refuse(
            "TGA: %zu bytes hold less than the %dx%dx%d pixels declared", size, width, height, bits);
    }
    width_ = width;
    height_ = height;
    bitsPerPixel_ = bits;
    descriptor_ = b[17];
    pixelOffset_ = offset;
    hasColorMap_ = mapType == 1;
    usesBlack_ = 0;
    // Only entries that some pixel uses count, so an unused black entry leaves usesBlack_ at 0.
    // Black is the colour that imgColorKey treats as transparent.
    if (bits == 8) {
        const uint8_t* p = b + offset;
        for (size_t i = 0; i < pixelBytes; ++i) {
            const uint8_t* entry = palette_ + p[i] * 3;
            if (!entry[0] && !entry[1] && !entry[2]) {
                usesBlack_ = 1;
                break;
            }
        }
    }
    return true;
}

int cTGAImage::Save(const char* path, const uint8_t* pixels, int bitsPerPixel, int width, int height)
{
    // The header holds each dimension in 16 bits, hence the limit of 65535.
    if (!path || !pixels || width <= 0 || width > 0xFFFF || height == 0 || std::abs(height) > 0xFFFF
        || bitsPerPixel <= 0 || bitsPerPixel > 32 || bitsPerPixel % 8) {
        return 1;
    }
    const int rows = std::abs(height);
    uint8_t header[kHeaderSize] = {};
    header[2] = 2;
    header[12] = uint8_t(width);
    header[13] = uint8_t(width >> 8);
    header[14] = uint8_t(rows);
    header[15] = uint8_t(rows >> 8);
    header[16] = uint8_t(bitsPerPixel);
    // 32 is the bit TopRowFirst tests; 8 leaves it clear, so the rows are taken as bottom first.
    header[17] = height < 0 ? 32 : 8;
    std::unique_ptr<FILE, FileCloser> file(std::fopen(path, "wb"));
    if (!file) {
        dbgPrintf("TGA: cannot write %s\n", path);
        return 1;
    }
    // Rows are written without padding, so the caller's pixels must be packed at exactly width *
    // bytes per pixel.
    const size_t bytes = size_t(width) * size_t(rows) * size_t(bitsPerPixel / 8);
    bool ok = std::fwrite(header, 1, sizeof header, file.get()) == sizeof header
        && std::fwrite(pixels, 1, bytes, file.get()) == bytes;
    // release() keeps the deleter from closing the file a second time. fclose flushes, so a full
    // disk may show only here; it stands left of && so that it runs even after a failed write.
    ok = std::fclose(file.release()) == 0 && ok;
    return ok ? 0 : 1;
}

PixelSpan cTGAImage::SourceSpan(const ImageRect& source) const
{
    const int rowBytes = RowBytes();
    const int bytes = bitsPerPixel_ / 8;
    // For a bottom-up image 4 pixels wide and 10 high at 24 bits, x = 1, y = 2 gives stored row 7,
    // start 7 * 12 + 3 = 87 and pitch -12.
    const int storedRow = TopRowFirst() ? source.y : height_ - 1 - source.y;
    // The readers only read through spans; the conversion routines take one pointer type for both ends.
    auto* base = const_cast<uint8_t*>(file_.data() + pixelOffset_);
    return {base + ptrdiff_t(storedRow) * rowBytes + ptrdiff_t(source.x) * bytes, bytes,
        TopRowFirst() ? rowBytes : -rowBytes, source.width, source.height};
}

// Copies whole rows top first in the file's own pixel format; each destination row must have room
// for RowBytes() bytes.
int cTGAImage::GetPixels(uint8_t* destination, int pitch)
{
    if (!destination || width_ == 0) {
        return -1;
    }
    const PixelSpan all = SourceSpan({0, 0, width_, height_});
    for (int y = 0; y < height_; ++y) {
        std::memcpy(
            destination + ptrdiff_t(y) * pitch, all.pixels + ptrdiff_t(y) * all.pitch, size_t(RowBytes()));
    }
    return 0;
}

const uint8_t* cTGAImage::GetPalette()
{
    return palette_;
}

int cTGAImage::CopyColor(const ImageRect& source, const ImageTarget& target)
{
    if (!CanCopy(source, target)) {
        return -1;
    }
    const PixelChannel dst[3] = {target.red, target.green, target.blue};
    const PixelSpan src = SourceSpan(source);
    if (bitsPerPixel_ == 8) {
        imgConvertPalette(TargetSpan(target), dst, src, palette_);
        return 0;
    }
    // Listed red, green, blue to match dst. Read little-endian, blue-green-red bytes put red at
    // bit 16; a 32-bit pixel's top byte is not used for colour.
    static const PixelChannel k555[3] = {{5, 10}, {5, 5}, {5, 0}};
    static const PixelChannel kBGR[3] = {{8, 16}, {8, 8}, {8, 0}};
    imgConvert(TargetSpan(target), dst, src, bitsPerPixel_ == 16 ? k555 : kBGR);
    return 0;
}

int cTGAImage::CopyAlpha(const ImageRect& source, const ImageTarget& target)
{
    if (!CanCopy(source, target)) {
        return -1;
    }
    const PixelSpan src = SourceSpan(source);
    // Only 32-bit pixels carry an alpha of their own, which the default case takes from the top
    // byte. The other depths use one colour component as alpha.
    switch (bitsPerPixel_) {
    case 8: {
        // Only the alpha channel, fed by the entry's first byte (the grey level of a grey map).
        const PixelChannel dst[3] = {{}, {}, target.alpha};
        imgConvertPalette(TargetSpan(target), dst, src, palette_);
        return 0;
    }
    case 16:
        // A grey 5-5-5 image has equal channels; blue is the low one, as the first byte is for 24 bits.
        imgConvertAlpha(TargetSpan(target), target.alpha, src, {5, 0});
        return 0;
    case 24:
        imgConvertAlpha(TargetSpan(target), target.alpha, src, {8, 0});
        return 0;
    default:
        imgConvertAlpha(TargetSpan(target), target.alpha, src, {8, 24});
        return 0;
    }
}

int cTGAImage::CopyColorKey(const ImageRect& source, const ImageTarget& target)
{
    // The key is palette black, so images without palette indices are turned down.
    if (bitsPerPixel_ != 8 || !CanCopy(source, target)) {
        return -1;
    }
    imgColorKey(TargetSpan(target), target.alpha, SourceSpan(source), palette_);
    return 0;
}

// Works on the kept file buffer, so only a new load brings the original pixels back. For 32-bit
// images the dither zeroes the fourth byte, so CopyAlpha has to come before it if the alpha is
// wanted.
void cTGAImage::Dither(int bits0, int bits1, int bits2)
{
    if (bitsPerPixel_ != 24 && bitsPerPixel_ != 32) {
        return;
    }
    imgDither(
        file_.data() + pixelOffset_, bitsPerPixel_ / 8, RowBytes(), width_, height_, bits0, bits1, bits2);
}
