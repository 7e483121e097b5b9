#include "engine/image/PixelConvert.h"

#include <cstdlib>
#include <cstring>

namespace {

inline uint32_t ReadPixel(const uint8_t* p, int bytes)
{
    switch (bytes) {
    case 1:
        return p[0];
    case 2:
        return p[0] | (uint32_t(p[1]) << 8);
    case 3:
        return p[0] | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
    default:
        return p[0] | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
    }
}

inline void WritePixel(uint8_t* p, int bytes, uint32_t v)
{
    p[0] = uint8_t(v);
    if (bytes > 1) {
        p[1] = uint8_t(v >> 8);
    }
    if (bytes > 2) {
        p[2] = uint8_t(v >> 16);
    }
    if (bytes > 3) {
        p[3] = uint8_t(v >> 24);
    }
}

inline uint32_t ChannelMask(int bits)
{
    return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1u;
}

// A source channel value scaled to 8 bits.
inline uint32_t To8(uint32_t pixel, PixelChannel c)
{
    uint32_t v = (pixel >> c.shift) & ChannelMask(c.bits);
    return c.bits <= 8 ? v << (8 - c.bits) : v >> (c.bits - 8);
}

// The source read in the destination's order, which starts top left: a negative width or height
// reads the source mirrored, from its last column or row back.
struct SourceWalk {
    int width;
    int height;
    int colBytes; // from one pixel to the next of a row
    int rowBytes; // from one row's first pixel to the next row's
    const uint8_t* origin; // the first pixel read

    const uint8_t* Row(int y) const { return origin + ptrdiff_t(y) * rowBytes; }
};

inline __attribute__((always_inline)) SourceWalk WalkSource(const PixelSpan& src, int pixelBytes)
{
    SourceWalk walk{std::abs(src.width), std::abs(src.height), src.width < 0 ? -pixelBytes : pixelBytes,
        src.height < 0 ? -src.pitch : src.pitch, src.pixels};
    if (src.width < 0) {
        walk.origin += ptrdiff_t(walk.width - 1) * pixelBytes;
    }
    if (src.height < 0) {
        walk.origin += ptrdiff_t(walk.height - 1) * src.pitch;
    }
    return walk;
}

// Walks the destination rectangle and hands each pixel the source box it averages.
// visit(dstPixel, srcRowPointers... ) is expressed through a box descriptor.
struct Box {
    const uint8_t* first; // source pixel at the box's top-left in walking order
    int stepX; // bytes between box columns in walking order
    int stepY; // bytes between box rows in walking order
    int w;
    int h;
};

template <class Visit> void WalkBoxes(const PixelSpan& dst, const PixelSpan& src, Visit visit)
{
    if (!dst.pixels || !src.pixels || src.width == 0 || src.height == 0) {
        return;
    }
    const int sw = std::abs(src.width);
    const int sh = std::abs(src.height);
    const int dw = dst.width < 0 ? sw : dst.width;
    const int dh = dst.height < 0 ? sh : dst.height;
    if (dw == 0 || dh == 0) {
        return;
    }
    const int64_t stepX = int64_t(sw) * 65536 / dw;
    const int64_t stepY = int64_t(sh) * 65536 / dh;
    const int boxW = stepX >> 16 > 1 ? int(stepX >> 16) : 1;
    const int boxH = stepY >> 16 > 1 ? int(stepY >> 16) : 1;
    const SourceWalk walk = WalkSource(src, src.bytesPerPixel);
    int64_t posY = 0;
    for (int y = 0; y < dh; ++y, posY += stepY) {
        int sy = int(posY >> 16);
        int bh = sy + boxH <= sh ? boxH : sh - sy;
        const uint8_t* srcRow = walk.Row(sy);
        uint8_t* dstRow = dst.pixels + ptrdiff_t(y) * dst.pitch;
        int64_t posX = 0;
        for (int x = 0; x < dw; ++x, posX += stepX) {
            int sx = int(posX >> 16);
            int bw = sx + boxW <= sw ? boxW : sw - sx;
            Box box{srcRow + ptrdiff_t(sx) * walk.colBytes, walk.colBytes, walk.rowBytes, bw, bh};
            visit(dstRow + ptrdiff_t(x) * dst.bytesPerPixel, box);
        }
    }
}

// The walk of WalkBoxes when the destination has the source's size: every box is the one source
// pixel at the same place, so visit(dstPixel, srcPixel) runs without the box arithmetic. False (and
// nothing visited) for any other size.
template <class Visit> bool WalkOneToOne(const PixelSpan& dst, const PixelSpan& src, Visit visit)
{
    if (!dst.pixels || !src.pixels || src.width == 0 || src.height == 0) {
        return false;
    }
    const int sw = std::abs(src.width);
    const int sh = std::abs(src.height);
    const int dw = dst.width < 0 ? sw : dst.width;
    const int dh = dst.height < 0 ? sh : dst.height;
    if (dw != sw || dh != sh) {
        return false;
    }
    const SourceWalk walk = WalkSource(src, src.bytesPerPixel);
    for (int y = 0; y < dh; ++y) {
        const uint8_t* p = walk.Row(y);
        uint8_t* out = dst.pixels + ptrdiff_t(y) * dst.pitch;
        for (int x = 0; x < dw; ++x, p += walk.colBytes, out += dst.bytesPerPixel) {
            visit(out, p);
        }
    }
    return true;
}

// Places an 8-bit-scaled box sum into a destination channel: sum x (65536 / n) >> (24 - bits).
inline uint32_t Place(uint32_t sum, uint32_t reciprocal, PixelChannel c)
{
    uint64_t v = (uint64_t(sum) * reciprocal) >> (24 - c.bits);
    return (uint32_t(v) & ChannelMask(c.bits)) << c.shift;
}

inline uint32_t ClearMask(const PixelChannel* channels, int count)
{
    uint32_t keep = 0xFFFFFFFFu;
    for (int i = 0; i < count; ++i) {
        if (channels[i].bits > 0) {
            keep &= ~(ChannelMask(channels[i].bits) << channels[i].shift);
        }
    }
    return keep;
}

bool ValidDestination(const PixelChannel* channels, int count)
{
    for (int i = 0; i < count; ++i) {
        if (channels[i].bits < 0 || channels[i].bits > 8 || channels[i].shift < 0
            || channels[i].shift + channels[i].bits > 32) {
            return false;
        }
    }
    return true;
}

const uint8_t* BuildGreyPalette()
{
    static uint8_t palette[256 * 3];
    for (int i = 0; i < 256; ++i) {
        palette[i * 3] = palette[i * 3 + 1] = palette[i * 3 + 2] = uint8_t(i);
    }
    return palette;
}

// The loaders' common case: whole bytes in, 8-bit channels at whole-byte shifts of a 4-byte pixel out,
// at the source's size. Each destination pixel is one 32-bit read-modify-write instead of a walk through
// the general channel arithmetic, which gives the same bits for this case (an 8-bit value placed at
// 8 bits is itself).
bool ByteChannel(PixelChannel c, int pixelBytes)
{
    return c.bits == 8 && c.shift % 8 == 0 && c.shift / 8 < pixelBytes;
}

template <int kSourceBytes, int kChannels>
inline __attribute__((always_inline)) void CopyBytesOneToOne(const PixelSpan& dst, const PixelSpan& src,
    const int (&sourceByte)[kChannels], const int (&targetShift)[kChannels], uint32_t keep)
{
    const SourceWalk walk = WalkSource(src, kSourceBytes);
    for (int y = 0; y < walk.height; ++y) {
        const uint8_t* p = walk.Row(y);
        uint8_t* out = dst.pixels + ptrdiff_t(y) * dst.pitch;
        for (int x = 0; x < walk.width; ++x, p += walk.colBytes, out += 4) {
            uint32_t v;
            std::memcpy(&v, out, 4);
            v &= keep;
            for (int c = 0; c < kChannels; ++c) {
                v |= uint32_t(p[sourceByte[c]]) << targetShift[c];
            }
            std::memcpy(out, &v, 4);
        }
    }
}

bool SameSize(const PixelSpan& dst, const PixelSpan& src)
{
    const int sw = std::abs(src.width);
    const int sh = std::abs(src.height);
    return dst.pixels && src.pixels && sw > 0 && sh > 0 && (dst.width < 0 ? sw : dst.width) == sw
        && (dst.height < 0 ? sh : dst.height) == sh;
}

// Little-endian pixels only: the byte at shift s is byte s / 8 of the pixel.
bool FastColour(
    const PixelSpan& dst, const PixelChannel* d, const PixelSpan& src, const PixelChannel* s, uint32_t keep)
{
    if (dst.bytesPerPixel != 4 || (src.bytesPerPixel != 3 && src.bytesPerPixel != 4) || !SameSize(dst, src)) {
        return false;
    }
    for (int c = 0; c < 3; ++c) {
        if (!ByteChannel(d[c], 4) || !ByteChannel(s[c], src.bytesPerPixel)) {
            return false;
        }
    }
    const int bytes[3] = {s[0].shift / 8, s[1].shift / 8, s[2].shift / 8};
    const int shifts[3] = {d[0].shift, d[1].shift, d[2].shift};
    // Red, green, blue bytes into an X8R8G8B8 or A8R8G8B8 page, the case of nearly every image: with
    // the layout known at compile time the loop runs several times faster.
    if (bytes[0] == 0 && bytes[1] == 1 && bytes[2] == 2 && shifts[0] == 16 && shifts[1] == 8
        && shifts[2] == 0) {
        static constexpr int kBytes[3] = {0, 1, 2};
        static constexpr int kShifts[3] = {16, 8, 0};
        if (src.bytesPerPixel == 3) {
            CopyBytesOneToOne<3>(dst, src, kBytes, kShifts, keep);
        } else {
            CopyBytesOneToOne<4>(dst, src, kBytes, kShifts, keep);
        }
        return true;
    }
    if (src.bytesPerPixel == 3) {
        CopyBytesOneToOne<3>(dst, src, bytes, shifts, keep);
    } else {
        CopyBytesOneToOne<4>(dst, src, bytes, shifts, keep);
    }
    return true;
}

bool FastAlpha(const PixelSpan& dst, PixelChannel d, const PixelSpan& src, PixelChannel s, uint32_t keep)
{
    if (dst.bytesPerPixel != 4 || src.bytesPerPixel < 1 || src.bytesPerPixel > 4 || !SameSize(dst, src)
        || !ByteChannel(d, 4) || !ByteChannel(s, src.bytesPerPixel)) {
        return false;
    }
    const int bytes[1] = {s.shift / 8};
    const int shifts[1] = {d.shift};
    // The alpha byte of a red, green, blue, alpha image into the top byte of the page's pixels.
    if (src.bytesPerPixel == 4 && bytes[0] == 3 && shifts[0] == 24) {
        static constexpr int kByte[1] = {3};
        static constexpr int kShift[1] = {24};
        CopyBytesOneToOne<4>(dst, src, kByte, kShift, keep);
        return true;
    }
    switch (src.bytesPerPixel) {
    case 1:
        CopyBytesOneToOne<1>(dst, src, bytes, shifts, keep);
        break;
    case 2:
        CopyBytesOneToOne<2>(dst, src, bytes, shifts, keep);
        break;
    case 3:
        CopyBytesOneToOne<3>(dst, src, bytes, shifts, keep);
        break;
    default:
        CopyBytesOneToOne<4>(dst, src, bytes, shifts, keep);
        break;
    }
    return true;
}

// Indices at the source's size into 4-byte pixels whose written channels are whole bytes: each index
// looks up the finished bits of its pixel, built once from the palette.
bool FastPalette(
    const PixelSpan& dst, const PixelChannel* d, const PixelSpan& src, const uint8_t* palette, uint32_t keep)
{
    if (dst.bytesPerPixel != 4 || src.bytesPerPixel != 1 || !SameSize(dst, src)) {
        return false;
    }
    for (int c = 0; c < 3; ++c) {
        if (d[c].bits != 0 && !ByteChannel(d[c], 4)) {
            return false;
        }
    }
    uint32_t bits[256];
    for (int i = 0; i < 256; ++i) {
        const uint8_t* entry = palette + i * 3;
        uint32_t v = 0;
        for (int c = 0; c < 3; ++c) {
            if (d[c].bits) {
                v |= uint32_t(entry[2 - c]) << d[c].shift; // red, green, blue of a blue-green-red map
            }
        }
        bits[i] = v;
    }
    const SourceWalk walk = WalkSource(src, 1);
    for (int y = 0; y < walk.height; ++y) {
        const uint8_t* p = walk.Row(y);
        uint8_t* out = dst.pixels + ptrdiff_t(y) * dst.pitch;
        for (int x = 0; x < walk.width; ++x, p += walk.colBytes, out += 4) {
            uint32_t v;
            std::memcpy(&v, out, 4);
            v = (v & keep) | bits[*p];
            std::memcpy(out, &v, 4);
        }
    }
    return true;
}

} // namespace

const uint8_t* imgGreyPalette()
{
    static const uint8_t* palette = BuildGreyPalette();
    return palette;
}

void imgConvert(const PixelSpan& dst, const PixelChannel dstChannels[3], const PixelSpan& src,
    const PixelChannel srcChannels[3])
{
    if (!ValidDestination(dstChannels, 3)) {
        return;
    }
    const uint32_t keep = ClearMask(dstChannels, 3);
    const PixelChannel d0 = dstChannels[0], d1 = dstChannels[1], d2 = dstChannels[2];
    const PixelChannel s0 = srcChannels[0], s1 = srcChannels[1], s2 = srcChannels[2];
    if (FastColour(dst, dstChannels, src, srcChannels, keep)) {
        return;
    }
    const int sb = src.bytesPerPixel, db = dst.bytesPerPixel;
    // A box of one pixel: its sum is its value and the reciprocal 65536 (images load at their size).
    const bool oneToOne = WalkOneToOne(dst, src, [&](uint8_t* out, const uint8_t* p) {
        uint32_t px = ReadPixel(p, sb);
        uint32_t v = ReadPixel(out, db) & keep;
        if (d0.bits) {
            v |= Place(To8(px, s0), 65536u, d0);
        }
        if (d1.bits) {
            v |= Place(To8(px, s1), 65536u, d1);
        }
        if (d2.bits) {
            v |= Place(To8(px, s2), 65536u, d2);
        }
        WritePixel(out, db, v);
    });
    if (oneToOne) {
        return;
    }
    WalkBoxes(dst, src, [&](uint8_t* out, const Box& box) {
        uint32_t sum0 = 0, sum1 = 0, sum2 = 0;
        for (int by = 0; by < box.h; ++by) {
            const uint8_t* p = box.first + ptrdiff_t(by) * box.stepY;
            for (int bx = 0; bx < box.w; ++bx, p += box.stepX) {
                uint32_t px = ReadPixel(p, sb);
                sum0 += To8(px, s0);
                sum1 += To8(px, s1);
                sum2 += To8(px, s2);
            }
        }
        const uint32_t reciprocal = 65536u / uint32_t(box.w * box.h);
        uint32_t v = ReadPixel(out, db) & keep;
        if (d0.bits) {
            v |= Place(sum0, reciprocal, d0);
        }
        if (d1.bits) {
            v |= Place(sum1, reciprocal, d1);
        }
        if (d2.bits) {
            v |= Place(sum2, reciprocal, d2);
        }
        WritePixel(out, db, v);
    });
}

void imgConvertPalette(
    const PixelSpan& dst, const PixelChannel dstChannels[3], const PixelSpan& src, const uint8_t* palette)
{
    if (!palette || !ValidDestination(dstChannels, 3)) {
        return;
    }
    const uint32_t keep = ClearMask(dstChannels, 3);
    if (FastPalette(dst, dstChannels, src, palette, keep)) {
        return;
    }
    const int db = dst.bytesPerPixel;
    WalkBoxes(dst, src, [&](uint8_t* out, const Box& box) {
        uint32_t sum[3] = {0, 0, 0};
        for (int by = 0; by < box.h; ++by) {
            const uint8_t* p = box.first + ptrdiff_t(by) * box.stepY;
            for (int bx = 0; bx < box.w; ++bx, p += box.stepX) {
                const uint8_t* entry = palette + *p * 3;
                sum[0] += entry[2];
                sum[1] += entry[1];
                sum[2] += entry[0];
            }
        }
        const uint32_t reciprocal = 65536u / uint32_t(box.w * box.h);
        uint32_t v = ReadPixel(out, db) & keep;
        for (int c = 0; c < 3; ++c) {
            if (dstChannels[c].bits) {
                v |= Place(sum[c], reciprocal, dstChannels[c]);
            }
        }
        WritePixel(out, db, v);
    });
}

void imgConvertAlpha(
    const PixelSpan& dst, PixelChannel dstChannel, const PixelSpan& src, PixelChannel srcChannel)
{
    if (!ValidDestination(&dstChannel, 1) || dstChannel.bits == 0) {
        return;
    }
    const uint32_t keep = ClearMask(&dstChannel, 1);
    if (FastAlpha(dst, dstChannel, src, srcChannel, keep)) {
        return;
    }
    const int sb = src.bytesPerPixel, db = dst.bytesPerPixel;
    const bool oneToOne = WalkOneToOne(dst, src, [&](uint8_t* out, const uint8_t* p) {
        uint32_t a = To8(ReadPixel(p, sb), srcChannel);
        WritePixel(out, db, (ReadPixel(out, db) & keep) | Place(a, 65536u, dstChannel));
    });
    if (oneToOne) {
        return;
    }
    WalkBoxes(dst, src, [&](uint8_t* out, const Box& box) {
        uint32_t sum = 0;
        for (int by = 0; by < box.h; ++by) {
            const uint8_t* p = box.first + ptrdiff_t(by) * box.stepY;
            for (int bx = 0; bx < box.w; ++bx, p += box.stepX) {
                sum += To8(ReadPixel(p, sb), srcChannel);
            }
        }
        const uint32_t reciprocal = 65536u / uint32_t(box.w * box.h);
        WritePixel(out, db, (ReadPixel(out, db) & keep) | Place(sum, reciprocal, dstChannel));
    });
}

void imgColorKey(const PixelSpan& dst, PixelChannel dstAlpha, const PixelSpan& src, const uint8_t* palette)
{
    if (!palette || !ValidDestination(&dstAlpha, 1) || dstAlpha.bits == 0) {
        return;
    }
    const uint32_t keep = ClearMask(&dstAlpha, 1);
    const uint32_t opaque = ChannelMask(dstAlpha.bits) << dstAlpha.shift;
    const int db = dst.bytesPerPixel;
    WalkBoxes(dst, src, [&](uint8_t* out, const Box& box) {
        uint32_t sum = 0;
        for (int by = 0; by < box.h; ++by) {
            const uint8_t* p = box.first + ptrdiff_t(by) * box.stepY;
            for (int bx = 0; bx < box.w; ++bx, p += box.stepX) {
                const uint8_t* entry = palette + *p * 3;
                sum += entry[0] + entry[1] + entry[2];
            }
        }
        WritePixel(out, db, (ReadPixel(out, db) & keep) | (sum ? opaque : 0));
    });
}

namespace {

// One channel's quantiser with its running error.
struct DitherChannel {
    int bits;
    int error = 0;

    uint8_t Next(int value)
    {
        if (bits >= 8) {
            return uint8_t(value);
        }
        const int step = 1 << (8 - bits);
        int q = (value + error + (1 << (7 - bits))) & ~(step - 1);
        if (q >= 256) {
            q = 256 - step;
            error += value - 255;
        } else if (q < 0) {
            q = 0;
            error += value;
        } else {
            error += value - q;
        }
        return uint8_t(q);
    }
};

} // namespace

void imgDither(
    uint8_t* pixels, int bytesPerPixel, int pitch, int width, int height, int bits0, int bits1, int bits2)
{
    if (!pixels || (bits0 >= 8 && bits1 >= 8 && bits2 >= 8) || bytesPerPixel < 1 || width <= 0
        || height <= 0) {
        return;
    }
    DitherChannel channels[3] = {{bits0}, {bits1}, {bits2}};
    const int used = bytesPerPixel < 3 ? bytesPerPixel : 3;
    for (int y = 0; y < height; ++y) {
        uint8_t* row = pixels + ptrdiff_t(y) * pitch;
        const bool leftward = y % 2 == 0;
        for (int i = 0; i < width; ++i) {
            uint8_t* p = row + ptrdiff_t(leftward ? width - 1 - i : i) * bytesPerPixel;
            for (int c = 0; c < used; ++c) {
                p[c] = channels[c].Next(p[c]);
            }
            if (bytesPerPixel == 4) {
                p[3] = 0;
            }
        }
    }
}
