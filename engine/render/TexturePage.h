#pragma once

#include "engine/render/Renderer.h"

#include <cstdint>

constexpr int kPageSize = 256;
constexpr int kPageCell = 16;
constexpr int kPageCells = kPageSize / kPageCell; // per side

struct PageRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// One 256 x 256 texture of the atlas with its map of 16 x 16-pixel cells (1 used, 0 free, row-major).
class CTexturePage {
public:
    int16_t width = kPageSize;
    int16_t height = kPageSize;
    gfx::Ref<gfx::Texture> texture;
    TextureFormat format;
    uint8_t cells[kPageCells * kPageCells] = {};

    // The first free place for w x h pixels, rows tried top to bottom and columns left to right
    // within each; false when there is none or the size exceeds the page.
    bool FindFree(int w, int h, PageRect& out) const;
    void MarkCells(const PageRect& rect, uint8_t used);
    bool IsEmpty() const;
    // Frees the cells of a piece; a page left without used cells is freed itself (grFreePage), so
    // the page may be gone when this returns.
    void Free(const PageRect& rect);
    // Writes the page as an uncompressed 24-bit TGA. 0 on success.
    int SaveTga(const char* fileName);
};

// A registered page with a new texture (null without a device) and an empty cell map.
CTexturePage* grNewPage(int width, int height, const TextureFormat& format);
// Unregisters the page, releases its texture and deletes it.
void grFreePage(CTexturePage* page);

// Formats compare by their pixel layout.
bool grSameFormat(const TextureFormat& a, const TextureFormat& b);
