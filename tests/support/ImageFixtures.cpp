/*
 * Builds TGA, PNG and JPEG files in memory from pixels the caller gives. TGA bytes are laid out by
 * hand, PatternTga filling a TgaSpec that MakeTga turns into a file. PNG and JPEG go through
 * libpng and libjpeg, and their output is returned as bytes too.
 */
#include "support/ImageFixtures.h"

#include <cstdio>
#include <jpeglib.h>
#include <png.h>
#include <stdexcept>

namespace testing_support {

Bytes MakeTga(const TgaSpec& spec)
{
    // The 18-byte header starts zeroed, so fields not set below, such as the image origin, stay 0.
    Bytes out(18, 0);
    out[0] = uint8_t(spec.imageId.size());
    out[1] = spec.colorMap.empty() ? 0 : 1;
    out[2] = uint8_t(spec.imageType);
    if (!spec.colorMap.empty()) {
        const size_t entries = spec.colorMap.size() / 3;
        // Two-byte fields go low byte first: 256 entries give 0 here and 1 in the next byte.
        out[5] = uint8_t(entries);
        out[6] = uint8_t(entries >> 8);
        out[7] = 24;
    }
    out[12] = uint8_t(spec.width);
    out[13] = uint8_t(spec.width >> 8);
    out[14] = uint8_t(spec.height);
    out[15] = uint8_t(spec.height >> 8);
    out[16] = uint8_t(spec.bits);
    out[17] = uint8_t(spec.descriptor);
    out.insert(out.end(), spec.imageId.begin(), spec.imageId.end());
    out.insert(out.end(), spec.colorMap.begin(), spec.colorMap.end());
    out.insert(out.end(), spec.pixels.begin(), spec.pixels.end());
    return out;
}

Bytes PatternTga(int width, int height, int bits, uint32_t (*argbAt)(int x, int y))
{
    TgaSpec spec;
    spec.width = width;
    spec.height = height;
    spec.bits = bits;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t c = argbAt(x, y);
            // TGA stores blue first, so the value is written from its low byte up: 0xFF102030
            // gives 30 20 10, then FF at 32 bits.
            spec.pixels.insert(spec.pixels.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16)});
            if (bits == 32) {
                spec.pixels.push_back(uint8_t(c >> 24));
            }
        }
    }
    return MakeTga(spec);
}

namespace {

void WriteToVector(png_structp png, png_bytep data, size_t size)
{
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

// Nothing to flush, but without a function here libpng would use its own, which takes the io
// pointer for a FILE.
void Flush(png_structp) { }

} // namespace

Bytes EncodePng(int width, int height, int colorType, int bitDepth, const Bytes& rows, const Bytes& palette,
    bool interlaced)
{
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("png encode failed");
    }
    png_set_write_fn(png, &out, WriteToVector, Flush);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), bitDepth, colorType,
        interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
        PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> entries;
    // An incomplete last triple is dropped: 7 bytes give two entries.
    for (size_t i = 0; i + 2 < palette.size(); i += 3) {
        entries.push_back({palette[i], palette[i + 1], palette[i + 2]});
    }
    if (!entries.empty()) {
        png_set_PLTE(png, info, entries.data(), int(entries.size()));
    }
    png_write_info(png, info);
    // Rows are rounded up to whole bytes: 10 pixels of 1-bit grey take 2.
    const size_t rowBytes = png_get_rowbytes(png, info);
    std::vector<png_bytep> pointers{size_t(height)};
    for (int y = 0; y < height; ++y) {
        pointers[size_t(y)] = const_cast<png_bytep>(rows.data() + size_t(y) * rowBytes);
    }
    // Needs every row at once, since for an interlaced image it goes over them in several passes
    // by itself.
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

Bytes EncodeJpeg(int width, int height, int components, const Bytes& pixels, int quality)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
    // Picks the file's colour space from in_color_space, so that must be set first; quality and
    // sampling come after, or this call would overwrite them.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    if (components == 3) {
        // No chroma subsampling: tests compare single pixels.
        for (int c = 0; c < 3; ++c) {
            info.comp_info[c].h_samp_factor = 1;
            info.comp_info[c].v_samp_factor = 1;
        }
    }
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row
            = const_cast<JSAMPROW>(pixels.data() + size_t(info.next_scanline) * size_t(width * components));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes out(buffer, buffer + size);
    // The buffer jpeg_mem_dest allocated is the caller's to free; destroying the compressor leaves
    // it alone.
    std::free(buffer);
    return out;
}

} // namespace testing_support
