/*
 * Manages the space inside texture pages on a grid of cells, one byte per cell, and creates, frees
 * and dumps the pages. A caller searches for a free rectangle, marks its cells, and later frees
 * it, which deletes the page once no cell is in use. Uploads can wait on a page until its texels
 * are needed, and are then written on demand. Pages enter the registry on creation and leave it
 * before deletion.
 */
#include "engine/render/TexturePage.h"

#include "engine/image/PixelConvert.h"
#include "engine/image/TGAImage.h"
#include "engine/render/AtlasUpload.h"
#include "engine/render/SpriteRegistry.h"

#include <bit>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Rounds up, so a partly covered cell counts as whole: with cells of 16 pixels, 16 pixels take one
// and 17 take two.
int CellsFor(int pixels)
{
    return (pixels + kPageCell - 1) / kPageCell;
}

// Bit c of used[r] set when cell c of row r is used; returns the number of free cells.
int UsedBits(const uint8_t* cells, uint32_t used[kPageCells])
{
#if defined(__SSE2__)
    static_assert(kPageCells == 16);
    const __m128i zero = _mm_setzero_si128();
    __m128i freeCount = zero; // per column, 0 to 16
    for (int r = 0; r < kPageCells; ++r) {
        const __m128i row = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + r * kPageCells));
        const __m128i free = _mm_cmpeq_epi8(row, zero); // 0xFF, that is -1, for a free cell
        // The mask has a bit for each free cell, so it is inverted and cut to the 16 columns to
        // give the used ones.
        used[r] = ~uint32_t(_mm_movemask_epi8(free)) & 0xFFFFu;
        // Subtracting -1 adds one to the column's count for each free cell.
        freeCount = _mm_sub_epi8(freeCount, free);
    }
    // Adds up the column counts in two halves of eight bytes, each with its sum in the low bits of
    // its own 64-bit lane; the 16-bit word 4 starts the upper lane. A full count is 16 x 16 = 256,
    // which fits.
    const __m128i sums = _mm_sad_epu8(freeCount, zero);
    return _mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4);
#else
    int freeCells = 0;
    for (int r = 0; r < kPageCells; ++r) {
        uint32_t bits = 0;
        for (int c = 0; c < kPageCells; ++c) {
            bits |= uint32_t(cells[r * kPageCells + c] != 0) << c;
            freeCells += cells[r * kPageCells + c] == 0;
        }
        used[r] = bits;
    }
    return freeCells;
#endif
}

} // namespace

bool CTexturePage::FindFree(int w, int h, PageRect& out) const
{
    if (w <= 0 || h <= 0 || w > width || h > height) {
        return false;
    }
    const int columns = CellsFor(w);
    const int rows = CellsFor(h);
    // One bit per used cell of each row: a candidate's rows ORed together show at once which of
    // its columns are taken. Candidates are tried in the same order, rows first.
    static_assert(kPageCells <= 32);
    uint32_t used[kPageCells];
    // Most pages a search passes over are (nearly) full.
    if (UsedBits(cells, used) < columns * rows) {
        return false;
    }
    // Bit c of the starts: columns c to c + columns - 1 are free in every row of the candidate.
    const uint32_t firstColumns = (uint32_t(1) << (kPageCells - columns + 1)) - 1;
    for (int row = 0; row <= kPageCells - rows; ++row) {
        uint32_t taken = 0;
        for (int r = row; r < row + rows; ++r) {
            taken |= used[r];
        }
        const uint32_t free = ~taken & ((uint32_t(1) << kPageCells) - 1);
        uint32_t starts = free & firstColumns;
        for (int k = 1; k < columns && starts; ++k) {
            // Each round drops the starts whose k-th column to the right is taken. With columns 1,
            // 2, 3, 5 and 6 free and 3 wanted, k = 1 leaves 1, 2 and 5, and k = 2 leaves only 1.
            starts &= free >> k;
        }
        if (starts) {
            // The lowest set bit is the leftmost start. The result keeps the size in pixels, and
            // MarkCells rounds it up to the same cells that were tested here.
            const int column = std::countr_zero(starts);
            out = {column * kPageCell, row * kPageCell, w, h};
            return true;
        }
    }
    return false;
}

// Takes a rectangle as FindFree returned it, its corner on a cell boundary. Freeing must pass the
// same position and size as marking did, or cells stay used or a neighbour's are cleared. The
// loops stop at the grid's edge.
void CTexturePage::MarkCells(const PageRect& rect, uint8_t used)
{
    const int column = rect.x / kPageCell;
    const int row = rect.y / kPageCell;
    const int columns = CellsFor(rect.width);
    const int rows = CellsFor(rect.height);
    for (int r = row; r < row + rows && r < kPageCells; ++r) {
        for (int c = column; c < column + columns && c < kPageCells; ++c) {
            cells[r * kPageCells + c] = used;
        }
    }
}

bool CTexturePage::IsEmpty() const
{
    for (uint8_t cell : cells) {
        if (cell) {
            return false;
        }
    }
    return true;
}

// This can delete the page itself, so a caller must not touch the page afterwards unless it knows
// that other cells are still in use.
void CTexturePage::Free(const PageRect& rect)
{
    MarkCells(rect, 0);
    if (IsEmpty()) {
        grFreePage(this);
    }
}

CTexturePage::~CTexturePage()
{
    // Uploads are shared and can outlive the page, so each is told to forget it.
    for (const std::shared_ptr<AtlasUpload>& upload : waiting) {
        upload->Forget(*this);
    }
    // Another holder may keep the texture alive longer than the page, so its deferred hook is
    // cleared.
    if (texture) {
        texture->SetDeferred(nullptr);
    }
}

void CTexturePage::Write(gfx::Texture&, const gfx::TexelRect& needed)
{
    // A copy: each upload written leaves the list.
    const std::vector<std::shared_ptr<AtlasUpload>> uploads = waiting;
    for (const std::shared_ptr<AtlasUpload>& upload : uploads) {
        // Uploads that do not cover the needed texels stay in the list for a later call.
        if (upload->Covers(*this, needed)) {
            upload->Write();
        }
    }
}

// Gives 1 when there is no texture or it cannot be locked, and otherwise the result of the image
// writer.
int CTexturePage::SaveTga(const char* fileName)
{
    if (!texture) {
        return 1;
    }
    gfx::LockedRect locked;
    if (!texture->LockRect(locked, gfx::LOCK_READONLY)) {
        return 1;
    }
    const int w = width, h = height;
    std::vector<uint8_t> rows(size_t(w) * size_t(h) * 3);
    const auto* bits = static_cast<uint8_t*>(locked.bits);
    // Each channel is a pair of bit count and shift. Blue at shift 0 lands in the first byte and
    // red at shift 16 in the third.
    const PixelChannel bgr[3] = {{8, 16}, {8, 8}, {8, 0}}; // red, green, blue of blue-green-red bytes
    PixelSpan dst{rows.data(), 3, w * 3, w, h};
    PixelSpan src{const_cast<uint8_t*>(bits), format.bytesPerPixel, locked.pitch, w, h};
    const auto kind = static_cast<gfx::Format>(format.format);
    bool converted = true;
    switch (kind) {
    case gfx::Format::R8G8B8:
    case gfx::Format::A8R8G8B8:
    case gfx::Format::X8R8G8B8: {
        const PixelChannel c[3] = {{8, 16}, {8, 8}, {8, 0}};
        imgConvert(dst, bgr, src, c);
        break;
    }
    case gfx::Format::R5G6B5: {
        // Red takes the top five bits from bit 11, green six from bit 5 and blue the lowest five;
        // the cases below differ only in these pairs.
        const PixelChannel c[3] = {{5, 11}, {6, 5}, {5, 0}};
        imgConvert(dst, bgr, src, c);
        break;
    }
    case gfx::Format::X1R5G5B5:
    case gfx::Format::A1R5G5B5: {
        const PixelChannel c[3] = {{5, 10}, {5, 5}, {5, 0}};
        imgConvert(dst, bgr, src, c);
        break;
    }
    case gfx::Format::A4R4G4B4:
    case gfx::Format::X4R4G4B4: {
        const PixelChannel c[3] = {{4, 8}, {4, 4}, {4, 0}};
        imgConvert(dst, bgr, src, c);
        break;
    }
    default:
        converted = false;
        break;
    }
    if (!converted) {
        // Unknown layouts are written as they are, cut or padded to three bytes a pixel.
        const int bpp = format.bytesPerPixel;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                for (int c = 0; c < 3; ++c) {
                    rows[(size_t(y) * w + x) * 3 + c]
                        = c < bpp ? bits[ptrdiff_t(y) * locked.pitch + ptrdiff_t(x) * bpp + c] : 0;
                }
            }
        }
    }
    // The pixels are already in rows, so the lock need not be held while the file is written.
    texture->UnlockRect();
    cTGAImage writer;
    // Rows top first.
    return writer.Save(fileName, rows.data(), 24, w, -h);
}

CTexturePage* grNewPage(int width, int height, const TextureFormat& format)
{
    auto* page = new CTexturePage;
    page->width = int16_t(width);
    page->height = int16_t(height);
    page->format = format;
    page->texture = grCreateTexture(width, height, format);
    grPageRegistry().Add(page);
    return page;
}

void grFreePage(CTexturePage* page)
{
    if (!page) {
        return;
    }
    // Unregistered first, so no search can offer the page while it is being taken apart.
    grPageRegistry().Remove(page);
    if (page->texture) {
        // A device may still hold the texture bound.
        page->texture->SetDeferred(nullptr);
    }
    page->texture.Reset();
    delete page;
}

// Pages are shared only between identical layouts: one differing bit count or shift keeps two
// formats apart, even when their format codes match.
bool grSameFormat(const TextureFormat& a, const TextureFormat& b)
{
    return a.format == b.format && a.redBits == b.redBits && a.greenBits == b.greenBits
        && a.blueBits == b.blueBits && a.alphaBits == b.alphaBits && a.redShift == b.redShift
        && a.greenShift == b.greenShift && a.blueShift == b.blueShift && a.alphaShift == b.alphaShift
        && a.bytesPerPixel == b.bytesPerPixel;
}
