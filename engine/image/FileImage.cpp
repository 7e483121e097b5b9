/*
 * Holds the fallbacks and shared helpers of the image formats, and picks the format class for a
 * file name. The base operations answer -1 and leave their arguments untouched. CanCopy and
 * TargetSpan serve pixel copies: the first checks the source rectangle, the second finds where
 * writing starts.
 */
#include "engine/image/FileImage.h"

#include "engine/image/JPGImage.h"
#include "engine/image/PNGImage.h"
#include "engine/image/TGAImage.h"

#include "engine/file/File.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

int cFileImage::Load(const char*)
{
    return -1;
}

int cFileImage::LoadFromMemory(std::vector<uint8_t>)
{
    return -1;
}

int cFileImage::LoadFromMemory(const void* data, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    // Null data becomes an empty vector whatever the size says.
    return LoadFromMemory(bytes ? std::vector<uint8_t>(bytes, bytes + size) : std::vector<uint8_t>());
}

int cFileImage::Save(const char*, const uint8_t*, int, int, int)
{
    return -1;
}

int cFileImage::GetPixels(uint8_t*, int)
{
    return -1;
}

int cFileImage::CopyColorKey(const ImageRect&, const ImageTarget&)
{
    return -1;
}

int cFileImage::CopyAlpha(const ImageRect&, const ImageTarget&)
{
    return -1;
}

int cFileImage::CopyColor(const ImageRect&, const ImageTarget&)
{
    return -1;
}

void cFileImage::Dither(int, int, int) { }

bool cFileImage::Refuse(const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    // Longer messages are cut to 511 characters and a zero. The fixed false result lets a caller
    // report and fail in one return statement.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    failure_ = text;
    return false;
}

bool cFileImage::CanCopy(const ImageRect& source, const ImageTarget& target) const
{
    // The sums are 64-bit, so a huge x plus width cannot wrap round and pass. Of the target, just
    // the pixel pointer is checked.
    return target.pixels && source.x >= 0 && source.y >= 0 && source.width > 0 && source.height > 0
        && int64_t(source.x) + source.width <= width_ && int64_t(source.y) + source.height <= height_;
}

PixelSpan TargetSpan(const ImageTarget& target)
{
    // For a rect at (3, 2), pitch 256 and 4 bytes per pixel, the start is 2 * 256 + 3 * 4 = 524
    // bytes in.
    return {target.pixels + ptrdiff_t(target.rect.y) * target.pitch
            + ptrdiff_t(target.rect.x) * target.bytesPerPixel,
        target.bytesPerPixel, target.pitch, target.rect.width, target.rect.height};
}

bool ReadWholeImageFile(const char* path, std::vector<uint8_t>& data)
{
    // Cleared first, so a null or empty path also leaves no old bytes behind.
    data.clear();
    return path && *path && fileReadAllInto(path, data);
}

cFileImage* grCreateImage(const char* fileName)
{
    if (!fileName) {
        return nullptr;
    }
    std::string lower(fileName);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = char(c - 'A' + 'a');
        }
    }
    // The ending may stand anywhere in the name and the first test that matches wins: "a.tga.png"
    // makes a TGA image. The caller owns the new object.
    if (lower.find(".tga") != std::string::npos) {
        return new cTGAImage;
    }
    if (lower.find(".jpg") != std::string::npos) {
        return new cJPGImage;
    }
    if (lower.find(".png") != std::string::npos) {
        return new cPNGImage;
    }
    return nullptr;
}
