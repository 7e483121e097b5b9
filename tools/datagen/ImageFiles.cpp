/*
 * Turns canvases into PNG, TGA and JPEG bytes in memory, and writes sprite images through the
 * output object. WriteImage picks the encoder by the path's extension and, on request, moves the
 * alpha channel into a second grey TGA. All encoders convert their float channels with ToByte. The
 * PNG and TGA encoders return an empty byte vector on failure, which WriteImage checks for the
 * main image before it writes anything.
 */
#include "tools/datagen/ImageFiles.h"

#include "engine/image/TGAImage.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include <jpeglib.h>

namespace datagen {

namespace {

// Called by libpng for each piece of output; the io pointer is the byte vector that WritePng
// registered.
void AppendPngData(png_structp png, png_bytep data, png_size_t length)
{
    auto* bytes = static_cast<Bytes*>(png_get_io_ptr(png));
    bytes->insert(bytes->end(), data, data + length);
}

// Memory needs no flushing, but the callback must exist: given a null one, libpng falls back to
// its own, which takes the io pointer for a FILE.
void FlushNothing(png_structp) { }

// The game's own TGA writer stores the file; its bytes are read back so that they go through
// the same compare-and-replace as every other output.
Bytes SaveThroughTgaWriter(const std::vector<uint8_t>& pixels, int bitsPerPixel, int width, int height)
{
    // The process id keeps two runs at the same time apart. Within one run every call uses the
    // same name, so the calls must follow one another.
    std::filesystem::path temporary
        = std::filesystem::temp_directory_path() / ("datagen-" + std::to_string(getpid()) + ".tga");
    cTGAImage writer;
    // A negative height stores the rows top first, as the canvas holds them.
    if (writer.Save(temporary.string().c_str(), pixels.data(), bitsPerPixel, width, -height) != 0) {
        return {};
    }
    std::ifstream in(temporary, std::ios::binary);
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    return bytes;
}

} // namespace

uint8_t ToByte(float v)
{
    // The clamp comes first because converting a float outside the target's range is undefined.
    // Adding a half rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128.
    if (v <= 0) {
        return 0;
    }
    if (v >= 1) {
        return 255;
    }
    return static_cast<uint8_t>(v * 255.0f + 0.5f);
}

namespace {

// libpng reports a failure by a longjmp back to the setjmp: this frame holds nothing with a
// destructor and changes nothing after the setjmp, so that nothing is lost or clobbered.
bool WritePng(png_structp png, png_infop info, Bytes* bytes, int width, int height, bool withAlpha,
    png_bytep* rowPointers)
{
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_set_write_fn(png, bytes, AppendPngData, FlushNothing);
    png_set_compression_level(png, 6);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, width, height, 8, withAlpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
        PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // libpng keeps these row pointers without copying the pixels, so the caller's buffers must
    // live until png_write_png returns.
    png_set_rows(png, info, rowPointers);
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    return true;
}

} // namespace

Bytes EncodePng(const cCanvas& canvas, bool withAlpha)
{
    Bytes bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // If only the info struct could not be made, the write struct still has to be released.
    if (!png || !info) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return {};
    }
    const int channels = withAlpha ? 4 : 3;
    // The buffers belong to this frame and not to WritePng, whose setjmp frame must stay free of
    // destructors. Rows are packed without gaps: in an RGB image 100 pixels wide, row 2 starts at
    // byte 600.
    std::vector<uint8_t> rows(static_cast<size_t>(canvas.Width()) * canvas.Height() * channels);
    std::vector<png_bytep> rowPointers(canvas.Height());
    for (int y = 0; y < canvas.Height(); ++y) {
        uint8_t* row = rows.data() + static_cast<size_t>(y) * canvas.Width() * channels;
        rowPointers[y] = row;
        for (int x = 0; x < canvas.Width(); ++x) {
            const Rgba& c = canvas.At(x, y);
            row[x * channels + 0] = ToByte(c.r);
            row[x * channels + 1] = ToByte(c.g);
            row[x * channels + 2] = ToByte(c.b);
            if (withAlpha) {
                row[x * channels + 3] = ToByte(c.a);
            }
        }
    }
    const bool written
        = WritePng(png, info, &bytes, canvas.Width(), canvas.Height(), withAlpha, rowPointers.data());
    png_destroy_write_struct(&png, &info);
    // After a failure the vector may hold half a file, so it is dropped in favour of an empty one.
    return written ? bytes : Bytes{};
}

Bytes EncodeTga(const cCanvas& canvas, int bitsPerPixel)
{
    const bool alpha = bitsPerPixel == 32;
    std::vector<uint8_t> pixels;
    pixels.reserve(static_cast<size_t>(canvas.Width()) * canvas.Height() * (alpha ? 4 : 3));
    for (int y = 0; y < canvas.Height(); ++y) {
        for (int x = 0; x < canvas.Width(); ++x) {
            const Rgba& c = canvas.At(x, y);
            // TGA stores its colour channels in the order blue, green, red. Any depth other than
            // 32 is treated as 24.
            pixels.push_back(ToByte(c.b));
            pixels.push_back(ToByte(c.g));
            pixels.push_back(ToByte(c.r));
            if (alpha) {
                pixels.push_back(ToByte(c.a));
            }
        }
    }
    return SaveThroughTgaWriter(pixels, alpha ? 32 : 24, canvas.Width(), canvas.Height());
}

Bytes EncodeAlphaTga(const cCanvas& canvas)
{
    // 8 bits without a colour map: the reader takes it as grey levels, the alpha the loader wants.
    std::vector<uint8_t> pixels;
    pixels.reserve(static_cast<size_t>(canvas.Width()) * canvas.Height());
    for (int y = 0; y < canvas.Height(); ++y) {
        for (int x = 0; x < canvas.Width(); ++x) {
            pixels.push_back(ToByte(canvas.At(x, y).a));
        }
    }
    return SaveThroughTgaWriter(pixels, 8, canvas.Width(), canvas.Height());
}

std::string AlphaPathFor(const std::string& imagePath)
{
    // The folder is split off first, so that a dot in a folder name is not taken for the
    // extension. "fonts/main_Font.png" becomes "fonts/_main_Font.tga".
    size_t slash = imagePath.find_last_of('/');
    std::string folder = slash == std::string::npos ? "" : imagePath.substr(0, slash + 1);
    std::string file = slash == std::string::npos ? imagePath : imagePath.substr(slash + 1);
    size_t dot = file.find_last_of('.');
    if (dot != std::string::npos) {
        file = file.substr(0, dot);
    }
    return folder + "_" + file + ".tga";
}

bool WriteImage(cOutput& out, const std::string& path, const cCanvas& canvas, bool separateAlpha)
{
    // The match is case-sensitive, and every path that does not end in ".png" is encoded as TGA.
    bool png = path.size() > 4 && path.compare(path.size() - 4, 4, ".png") == 0;
    Bytes image = png ? EncodePng(canvas, !separateAlpha) : EncodeTga(canvas, separateAlpha ? 24 : 32);
    if (image.empty()) {
        std::fprintf(stderr, "datagen: cannot encode %s\n", path.c_str());
        return false;
    }
    bool ok = out.Write(path, image);
    if (separateAlpha) {
        // The write stands before "&& ok" so that the alpha image is still written when the colour
        // image failed.
        ok = out.Write(AlphaPathFor(path), EncodeAlphaTga(canvas)) && ok;
    }
    return ok;
}

} // namespace datagen

namespace datagen {

Bytes EncodeJpeg(const cCanvas& canvas, int quality)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer libjpeg allocates the memory itself and enlarges it as needed. Pointer
    // and size are final only after jpeg_finish_compress, and jpeg_destroy_compress does not
    // release the buffer, hence the copy and the free at the end.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(canvas.Width());
    info.image_height = static_cast<JDIMENSION>(canvas.Height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set before; the call also resets
    // the quality, so that is set after.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(canvas.Width()) * 3);
    for (int y = 0; y < canvas.Height(); ++y) {
        for (int x = 0; x < canvas.Width(); ++x) {
            const Rgba& c = canvas.At(x, y);
            row[x * 3 + 0] = ToByte(c.r);
            row[x * 3 + 1] = ToByte(c.g);
            row[x * 3 + 2] = ToByte(c.b);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes out(buffer, buffer + size);
    free(buffer);
    return out;
}

} // namespace datagen
