#include "engine/image/PNGImage.h"

#include <csetjmp>
#include <cstring>
#include <png.h>
#include <zlib.h>

namespace {

struct MemoryReader {
    const uint8_t* data;
    size_t size;
    size_t position;
};

void ReadFromMemory(png_structp png, png_bytep out, size_t count)
{
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    if (count > reader->size - reader->position) {
        png_error(png, "Read error");
    }
    std::memcpy(out, reader->data + reader->position, count);
    reader->position += count;
}

// The reason goes to the reader's failure text (the error pointer), which the loader reports with
// the file's name.
void ReportError(png_structp png, png_const_charp message)
{
    auto* failure = static_cast<std::string*>(png_get_error_ptr(png));
    if (failure) {
        *failure = std::string("PNG: ") + (message ? message : "error");
    }
    png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) { }

} // namespace

void cPNGImage::Free()
{
    pixels_.clear();
    pixels_.shrink_to_fit();
    indices_.clear();
    indices_.shrink_to_fit();
    file_.clear();
    file_.shrink_to_fit();
    pitch_ = 0;
    ResetHeader();
}

int cPNGImage::LoadFromMemory(std::vector<uint8_t> data)
{
    Free();
    failure_.clear();
    if (data.size() < 8 || png_sig_cmp(data.data(), 0, 8) != 0) {
        Refuse("not a PNG file (no PNG signature)");
        return 1;
    }
    if (!Decode(data, true, false)) {
        // Rows decoded before the failure are not shown: a failure is a failed load.
        Free();
        return 1;
    }
    indices_.clear();
    indices_.shrink_to_fit();
    return 0;
}

int cPNGImage::LoadHeader(std::vector<uint8_t> data)
{
    Free();
    failure_.clear();
    if (data.size() < 8 || png_sig_cmp(data.data(), 0, 8) != 0) {
        Refuse("not a PNG file (no PNG signature)");
        return 1;
    }
    if (!Decode(data, false, false) || !CheckChunks(data)) {
        Free();
        return 1;
    }
    file_ = std::move(data);
    return 0;
}

int cPNGImage::DecodePixels()
{
    if (file_.empty()) {
        return HasPixels() ? 0 : 1;
    }
    const std::vector<uint8_t> data = std::move(file_);
    file_.clear();
    const bool decoded = Decode(data, true, true);
    indices_.clear();
    indices_.shrink_to_fit();
    if (!decoded) {
        pixels_.clear();
        pixels_.shrink_to_fit();
        return 1;
    }
    return 0;
}

namespace {

uint32_t BigEndian32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

} // namespace

bool cPNGImage::CheckChunks(const std::vector<uint8_t>& data)
{
    // The decoder reads chunk by chunk up to IEND: a file cut short fails there with libpng's
    // "Read error", and a damaged critical chunk with its CRC error (ancillary ones are only warned
    // about, and skipped).
    size_t at = 8;
    for (;;) {
        if (data.size() - at < 12) {
            return Refuse("PNG: Read error");
        }
        const uint8_t* chunk = data.data() + at;
        const uint32_t length = BigEndian32(chunk);
        if (length > data.size() - at - 12) {
            return Refuse("PNG: Read error");
        }
        const bool critical = (chunk[4] & 0x20) == 0;
        if (critical) {
            const uLong crc = crc32(0, chunk + 4, uInt(length + 4));
            if (crc != BigEndian32(chunk + 8 + length)) {
                return Refuse("PNG: %c%c%c%c: CRC error", chunk[4], chunk[5], chunk[6], chunk[7]);
            }
        }
        if (std::memcmp(chunk + 4, "IEND", 4) == 0) {
            return true;
        }
        at += size_t(length) + 12;
    }
}

bool cPNGImage::HasPixels() const
{
    return width_ > 0 && pitch_ > 0 && pixels_.size() >= size_t(pitch_) * size_t(height_);
}

bool cPNGImage::Decode(const std::vector<uint8_t>& data, bool pixels, bool chunksChecked)
{
    // Everything touched after setjmp lives in members or in objects declared before it, so the jump
    // back skips no destructor.
    MemoryReader reader{data.data(), data.size(), 0};
    std::vector<png_bytep> rows;
    png_color palette[256] = {};
    int paletteSize = 0;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &failure_, ReportError, IgnoreWarning);
    if (!png) {
        return Refuse("PNG: out of memory");
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return Refuse("PNG: out of memory");
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
    // No ancillary chunk but the transparency table is used, and libpng allocates what a text chunk
    // claims even past its size limit (it only warns): every such chunk is skipped unread. The
    // pixels do not change, since no transform here looks at those chunks.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_set_read_fn(png, &reader, ReadFromMemory);
    if (chunksChecked) {
        png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
    }
#if defined(PNG_SET_OPTION_SUPPORTED) && defined(PNG_IGNORE_ADLER32)
    // Every chunk's CRC already covers the compressed image data, so damage is still refused; zlib's
    // second checksum over the inflated bytes was a tenth of start-up's processor time.
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const int depth = png_get_bit_depth(png, info);
    const int colorType = png_get_color_type(png, info);
    int channels = 0;
    switch (colorType) {
    case PNG_COLOR_TYPE_RGB:
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE:
        channels = 3;
        break;
    case PNG_COLOR_TYPE_RGB_ALPHA:
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        channels = 4;
        break;
    default:
        png_destroy_read_struct(&png, &info, nullptr);
        return Refuse("PNG: colour type %d is not supported", colorType);
    }
    const bool paletted = colorType == PNG_COLOR_TYPE_PALETTE;
    if (paletted) {
        // Indices are unpacked to one byte each and looked up below, clamped to the palette.
        png_set_packing(png);
        png_colorp entries = nullptr;
        if (png_get_PLTE(png, info, &entries, &paletteSize) && entries && paletteSize > 0) {
            paletteSize = paletteSize > 256 ? 256 : paletteSize;
            std::memcpy(palette, entries, sizeof(png_color) * size_t(paletteSize));
        } else {
            paletteSize = 256;
            for (int i = 0; i < 256; ++i) {
                palette[i] = {png_byte(i), png_byte(i), png_byte(i)};
            }
        }
    } else {
        if (depth == 16) {
            png_set_strip_16(png);
        }
        if (depth < 8) {
            png_set_expand_gray_1_2_4_to_8(png);
        }
        if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
            png_set_gray_to_rgb(png);
        }
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const size_t pitch = size_t(width) * size_t(paletted ? 1 : channels);
    if (png_get_rowbytes(png, info) != pitch) {
        png_destroy_read_struct(&png, &info, nullptr);
        return Refuse("PNG: %d-bit images of colour type %d are not supported", depth, colorType);
    }
    if (!pixels) {
        png_destroy_read_struct(&png, &info, nullptr);
        width_ = int(width);
        height_ = int(height);
        bitsPerPixel_ = 8 * channels;
        pitch_ = int(width) * channels;
        return true;
    }
    PixelBytes& target = paletted ? indices_ : pixels_;
    target.resize(pitch * height);
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) {
        rows[y] = target.data() + y * pitch;
    }
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);

    width_ = int(width);
    height_ = int(height);
    bitsPerPixel_ = 8 * channels;
    pitch_ = int(width) * channels;
    if (paletted) {
        pixels_.resize(size_t(pitch_) * height);
        uint8_t* out = pixels_.data();
        for (uint8_t index : indices_) {
            const png_color& c = palette[index < paletteSize ? index : paletteSize - 1];
            *out++ = c.red;
            *out++ = c.green;
            *out++ = c.blue;
        }
    }
    return true;
}

PixelSpan cPNGImage::SourceSpan(const ImageRect& source) const
{
    const int bytes = bitsPerPixel_ / 8;
    auto* base = const_cast<uint8_t*>(pixels_.data());
    return {base + ptrdiff_t(source.y) * pitch_ + ptrdiff_t(source.x) * bytes, bytes, pitch_, source.width,
        source.height};
}

int cPNGImage::CopyColor(const ImageRect& source, const ImageTarget& target)
{
    if (!HasPixels() || !CanCopy(source, target)) {
        return -1;
    }
    static const PixelChannel kRGB[3] = {{8, 0}, {8, 8}, {8, 16}};
    const PixelChannel dst[3] = {target.red, target.green, target.blue};
    imgConvert(TargetSpan(target), dst, SourceSpan(source), kRGB);
    return 0;
}

int cPNGImage::CopyAlpha(const ImageRect& source, const ImageTarget& target)
{
    if (!HasPixels() || !CanCopy(source, target)) {
        return -1;
    }
    // Own alpha of an RGBA image, else the first byte (red; grey files have equal channels).
    const PixelChannel channel = bitsPerPixel_ == 32 ? PixelChannel{8, 24} : PixelChannel{8, 0};
    imgConvertAlpha(TargetSpan(target), target.alpha, SourceSpan(source), channel);
    return 0;
}
