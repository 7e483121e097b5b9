/*
 * Finds room for sprite images in shared texture pages and records each placement in the sprite's
 * piece slots. A request is cut into page-sized tiles if needed, and each tile takes a free slot,
 * then a page of the same format, then the page's cells. Pages come from the page registry, which
 * gains a new one when the search fails.
 */
#include "engine/render/TextureAtlas.h"

#include "engine/debug/ErrorLog.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRegistry.h"
#include "engine/render/TexturePage.h"

#include <algorithm>

namespace {

// FindFree fills place as part of the test, so on success it belongs to the page returned.
CTexturePage* FindPageWithRoom(const TextureFormat& format, int w, int h, PageRect& place)
{
    return grPageRegistry().FindIf([&](CTexturePage* page) {
        return grSameFormat(page->format, format) && page->FindFree(w, h, place);
    });
}

SpritePiece* FirstFreePiece(CSprite* sprite)
{
    for (SpritePiece& piece : sprite->pieces) {
        if (!piece.page) {
            return &piece;
        }
    }
    return nullptr;
}

bool PlaceOne(CSprite* sprite, const TextureFormat& format, int sx, int sy, int w, int h)
{
    SpritePiece* piece = FirstFreePiece(sprite);
    if (!piece) {
        dbgPrintf("Sprite %s needs more than %d pieces; the rest of its image is left out\n", sprite->name,
            kSpriteMaxPieces);
        return false;
    }
    PageRect place;
    CTexturePage* page = FindPageWithRoom(format, w, h, place);
    if (!page) {
        // The new page joins the registry, so repeating the search finds it and fills place as
        // well.
        grNewPage(kPageSize, kPageSize, format);
        page = FindPageWithRoom(format, w, h, place);
        if (!page) {
            return false;
        }
    }
    // The cells must be marked before the next tile is placed, or the search would offer the same
    // spot again.
    page->MarkCells(place, 1);
    piece->sourceX = int16_t(sx);
    piece->sourceY = int16_t(sy);
    piece->pageX = int16_t(place.x);
    piece->pageY = int16_t(place.y);
    piece->width = int16_t(w);
    piece->height = int16_t(h);
    // A non-null page is what marks the slot as taken for FirstFreePiece.
    piece->page = page;
    return true;
}

} // namespace

bool grPlaceInAtlas(CSprite* sprite, const TextureFormat& format, int sx, int sy, int w, int h)
{
    if (!sprite || w <= 0 || h <= 0) {
        return false;
    }
    if (w <= kPageSize && h <= kPageSize) {
        return PlaceOne(sprite, format, sx, sy, w, h);
    }
    for (int y = 0; y < h; y += kPageSize) {
        for (int x = 0; x < w; x += kPageSize) {
            // Edge tiles take what is left: 300 x 600 gives widths 256 and 44 and heights 256, 256
            // and 88, six pieces in all. If one fails, those already placed stay with the sprite.
            if (!PlaceOne(
                    sprite, format, sx + x, sy + y, std::min(kPageSize, w - x), std::min(kPageSize, h - y))) {
                return false;
            }
        }
    }
    return true;
}
