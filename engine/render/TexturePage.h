#pragma once

#include "engine/render/Renderer.h"

#include <cstdint>
#include <memory>
#include <vector>

class AtlasUpload;

constexpr int kPageSize = 256;
constexpr int kPageCell = 16;
constexpr int kPageCells = kPageSize / kPageCell; // per side

struct PageRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// One 256 x 256 texture of the atlas with its map of 16 x 16-pixel cells (1 used, 0 free, row-major),
// and the uploads whose pixels wait for their first use (AtlasUpload.h).
class CTexturePage final : public gfx::DeferredTexels {
public:
    CTexturePage() = default;
    ~CTexturePage();
    CTexturePage(const CTexturePage&) = delete;
    CTexturePage& operator=(const CTexturePage&) = delete;

    int16_t width = kPageSize;
    int16_t height = kPageSize;
    gfx::Ref<gfx::Texture> texture;
    TextureFormat format;
    uint8_t cells[kPageCells * kPageCells] = {};
    // In the order they were made.
    std::vector<std::shared_ptr<AtlasUpload>> waiting;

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
    // Writes the waiting uploads with a piece within needed (the texture asks before it is read).
    void Write(gfx::Texture& texture, const gfx::TexelRect& needed) override;
};

// A registered page with a new texture (null without a device) and an empty cell map.
CTexturePage* grNewPage(int width, int height, const TextureFormat& format);
// Unregisters the page, releases its texture and deletes it.
void grFreePage(CTexturePage* page);

// Formats compare by their pixel layout.
bool grSameFormat(const TextureFormat& a, const TextureFormat& b);
