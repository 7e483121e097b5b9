/*
 * Decodes JPEG data held in memory into tightly packed rows of three bytes per pixel and copies
 * rectangles of them into textures. Both load methods hand the kept file buffer to Decode; a
 * header load stops there before the pixels, and DecodePixels later runs Decode again from the
 * start of the same buffer. libjpeg reports errors by a long jump back into Decode, with the
 * reason already stored in failure_. The copies answer -1 until a complete pixel buffer is
 * present.
 */
#include "engine/image/JPGImage.h"

#include "engine/debug/ErrorLog.h"

#include <csetjmp>
#include <cstdio>
#include <string>
// libjpeg's header needs size_t and FILE declared first.
#include <jpeglib.h>

namespace {

// base has to stay the first member: libjpeg hands back only a jpeg_error_mgr pointer, and
// ErrorExit casts it to the whole structure.
struct ErrorManager {
    jpeg_error_mgr base;
    jmp_buf jump;
    std::string* failure;
};

// The reason goes to the reader's failure text, which the loader reports with the file's name.
[[noreturn]] void ErrorExit(j_common_ptr info)
{
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    *errors->failure = std::string("JPEG: ") + text;
    // libjpeg requires that error_exit never returns. The temporary strings above are already
    // destroyed here, so the jump skips no destructor.
    longjmp(errors->jump, 1);
}

// Takes the place of libjpeg's own output to stderr. It returns normally, so a warning does not
// end the decode.
void OutputMessage(j_common_ptr info)
{
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    dbgPrintf("JPEG: %s\n", text);
}

// Static storage, because the source manager keeps pointing at these bytes after FillInputBuffer
// has returned.
const JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};

void InitSource(j_decompress_ptr) { }

void TermSource(j_decompress_ptr) { }

// Out of data: hand the decoder an end-of-image marker, so a cut-off file decodes as far as it goes.
boolean FillInputBuffer(j_decompress_ptr info)
{
    info->src->next_input_byte = kEndOfImage;
    info->src->bytes_in_buffer = sizeof kEndOfImage;
    return TRUE;
}

// Skipping past the end only empties the buffer, so the next read goes to FillInputBuffer: with
// 200 bytes left, a skip of 500 advances 200 and leaves 0.
void SkipInputData(j_decompress_ptr info, long count)
{
    if (count <= 0) {
        return;
    }
    jpeg_source_mgr* src = info->src;
    if (size_t(count) >= src->bytes_in_buffer) {
        src->next_input_byte += src->bytes_in_buffer;
        src->bytes_in_buffer = 0;
        return;
    }
    src->next_input_byte += count;
    src->bytes_in_buffer -= size_t(count);
}

} // namespace

int cJPGImage::Load(const char* path)
{
    std::vector<uint8_t> data;
    if (!ReadWholeImageFile(path, data)) {
        Free();
        return 1;
    }
    return LoadFromMemory(std::move(data));
}

// Leaves failure_ alone, so a failed load can drop everything and still report its reason.
void cJPGImage::Free()
{
    pixels_.clear();
    pixels_.shrink_to_fit();
    file_.clear();
    file_.shrink_to_fit();
    pitch_ = 0;
    ResetHeader();
}

int cJPGImage::LoadFromMemory(std::vector<uint8_t> data)
{
    Free();
    failure_.clear();
    file_ = std::move(data);
    if (file_.empty()) {
        Refuse("file is empty");
    }
    if (file_.empty() || !Decode(true)) {
        // Nothing half-decoded stays behind: a failure is a failed load.
        Free();
        return 1;
    }
    return 0;
}

int cJPGImage::LoadHeader(std::vector<uint8_t> data)
{
    Free();
    failure_.clear();
    file_ = std::move(data);
    if (file_.empty()) {
        Refuse("file is empty");
    }
    // On success file_ stays filled, since DecodePixels reads the pixels from it.
    if (file_.empty() || !Decode(false)) {
        Free();
        return 1;
    }
    return 0;
}

int cJPGImage::DecodePixels()
{
    if (HasPixels()) {
        return 0;
    }
    if (width_ <= 0 || file_.empty()) {
        return 1;
    }
    // Decode starts over from the header and writes these members again, so they are saved to keep
    // the header intact if it fails.
    const int width = width_, height = height_, bits = bitsPerPixel_, pitch = pitch_;
    if (!Decode(true)) {
        // Decode gives pixels_ its full size before the first row is read; left in place, a partly
        // filled buffer would pass HasPixels.
        pixels_.clear();
        pixels_.shrink_to_fit();
        width_ = width;
        height_ = height;
        bitsPerPixel_ = bits;
        pitch_ = pitch;
        return 1;
    }
    return 0;
}

bool cJPGImage::HasPixels() const
{
    // After LoadHeader the sizes are set but the buffer is empty, so the byte count decides: 100 x
    // 50 pixels have a pitch of 300 and need 15000 bytes.
    return width_ > 0 && pitch_ > 0 && pixels_.size() >= size_t(pitch_) * size_t(height_);
}

bool cJPGImage::Decode(bool pixels)
{
    // Everything the decoder touches after setjmp lives in members or in C structures declared before it,
    // so the jump back skips no destructor.
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    errors.failure = &failure_;
    jpeg_source_mgr source{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = ErrorExit;
    errors.base.output_message = OutputMessage;
    // Set before jpeg_create_decompress, which can itself fail. The zeroed info makes destroying
    // it harmless even then.
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    // Bounds the decoder's own buffers (a progressive file keeps every coefficient).
    info.mem->max_memory_to_use = 512L * 1024 * 1024;
    source.next_input_byte = file_.data();
    source.bytes_in_buffer = file_.size();
    source.init_source = InitSource;
    source.fill_input_buffer = FillInputBuffer;
    source.skip_input_data = SkipInputData;
    source.resync_to_restart = jpeg_resync_to_restart;
    source.term_source = TermSource;
    info.src = &source;
    jpeg_read_header(&info, TRUE);
    if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) {
        jpeg_destroy_decompress(&info);
        return Refuse("JPEG: CMYK images are not supported");
    }
    // The limit also keeps the int arithmetic below in range: at 8192 x 8192 the pitch is 24576
    // and the buffer 201326592 bytes.
    if (info.image_width == 0 || info.image_height == 0 || info.image_width > unsigned(kMaxImageSide)
        || info.image_height > unsigned(kMaxImageSide)) {
        const unsigned width = info.image_width;
        const unsigned height = info.image_height;
        jpeg_destroy_decompress(&info);
        return Refuse("JPEG: image size %ux%u refused", width, height);
    }
    // Grey files too come out as three components, the layout every copy below expects.
    info.out_color_space = JCS_RGB;
    // Either call fills in the output size and component count read below; the second does so
    // without starting the decompression.
    if (pixels) {
        jpeg_start_decompress(&info);
    } else {
        jpeg_calc_output_dimensions(&info);
    }
    if (info.output_components != 3) {
        const int components = info.output_components;
        jpeg_destroy_decompress(&info);
        return Refuse("JPEG: %d colour components are not supported", components);
    }
    width_ = int(info.output_width);
    height_ = int(info.output_height);
    bitsPerPixel_ = 8 * info.output_components;
    pitch_ = width_ * info.output_components;
    if (!pixels) {
        jpeg_destroy_decompress(&info);
        return true;
    }
    pixels_.resize(size_t(pitch_) * size_t(height_));
    // jpeg_read_scanlines advances output_scanline, which is both the loop counter and the index
    // of the next row to fill.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = pixels_.data() + size_t(info.output_scanline) * size_t(pitch_);
        jpeg_read_scanlines(&info, &row, 1);
    }
    // libjpeg accepts this only once all rows have been read, hence after the loop.
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

int cJPGImage::CopyColor(const ImageRect& source, const ImageTarget& target)
{
    if (!HasPixels() || !CanCopy(source, target)) {
        return -1;
    }
    static const PixelChannel kRGB[3] = {{8, 0}, {8, 8}, {8, 16}};
    const PixelChannel dst[3] = {target.red, target.green, target.blue};
    // The span starts at the rectangle's first pixel: x 10, y 2 in an image 100 wide is byte 2 *
    // 300 + 10 * 3 = 630.
    PixelSpan src{pixels_.data() + ptrdiff_t(source.y) * pitch_ + ptrdiff_t(source.x) * 3, 3, pitch_,
        source.width, source.height};
    imgConvert(TargetSpan(target), dst, src, kRGB);
    return 0;
}

int cJPGImage::CopyAlphaRect(const ImageRect& source, const ImageTarget& target)
{
    if (!HasPixels() || !CanCopy(source, target)) {
        return -1;
    }
    PixelSpan src{pixels_.data() + ptrdiff_t(source.y) * pitch_ + ptrdiff_t(source.x) * 3, 3, pitch_,
        source.width, source.height};
    // Channel {8, 0} is the red byte; a grey file has three equal channels, so its brightness
    // becomes the alpha.
    imgConvertAlpha(TargetSpan(target), target.alpha, src, {8, 0});
    return 0;
}

// Changes the decoded pixels in place, so only later copies show it. After LoadHeader it does
// nothing until DecodePixels has succeeded.
void cJPGImage::Dither(int bits0, int bits1, int bits2)
{
    if (bitsPerPixel_ == 24 && HasPixels()) {
        imgDither(pixels_.data(), 3, pitch_, width_, height_, bits0, bits1, bits2);
    }
}
