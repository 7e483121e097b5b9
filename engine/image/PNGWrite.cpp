/*
 * Writes a block of 32-bit pixels to disk as an RGB PNG through libpng. The public function checks
 * the arguments and owns the file and the one-row buffer, while WriteRows owns the libpng
 * structures and converts and writes one row at a time.
 */
#include "engine/image/PNGWrite.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

namespace {

// libpng reports its errors by a long jump: nothing with a destructor lives between the setjmp
// and the calls that may jump, so the row buffer is made by the caller.
bool WriteRows(FILE* file, const uint32_t* pixels, int width, int height, int pitchBytes, png_bytep row)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // If only the second allocation failed, png still has to be released; the destroy call accepts
    // null for either.
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    // An error in any libpng call below lands here, so a failing disk write ends as false.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
        PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        // The pitch counts bytes, so the row is found through a byte pointer; padding after a row
        // is skipped.
        const auto* src = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(pixels)
            + static_cast<size_t>(y) * static_cast<size_t>(pitchBytes));
        for (int x = 0; x < width; ++x) {
            // Shifts make the order independent of the machine's byte order: 0xFF204060 gives
            // 0x20, 0x40, 0x60.
            row[3 * x] = static_cast<png_byte>(src[x] >> 16);
            row[3 * x + 1] = static_cast<png_byte>(src[x] >> 8);
            row[3 * x + 2] = static_cast<png_byte>(src[x]);
        }
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool imgWritePngArgb(const char* path, const uint32_t* pixels, int width, int height, int pitchBytes)
{
    // A negative pitch, as for rows stored bottom up, is refused by the last test too.
    if (!path || !*path || !pixels || width <= 0 || height <= 0 || pitchBytes < width * 4) {
        return false;
    }
    FILE* file = std::fopen(path, "wb");
    if (!file) {
        return false;
    }
    std::vector<png_byte> row(static_cast<size_t>(width) * 3);
    const bool written = WriteRows(file, pixels, width, height, pitchBytes, row.data());
    // Closing flushes what is still buffered, so a full disk may show only here.
    const bool closed = std::fclose(file) == 0;
    if (!written) {
        std::remove(path);
    }
    return written && closed;
}
