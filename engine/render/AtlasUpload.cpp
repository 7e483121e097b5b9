#include "engine/render/AtlasUpload.h"

#include "engine/debug/ErrorLog.h"
#include "engine/render/Sprite.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

// Uploads are made on one thread at a time (the render lock keeps the loading thread's apart from
// the frames), but the counter costs nothing to keep safe on its own.
std::atomic<uint64_t> g_nextOrder{1};

gfx::TexelRect TexelsOf(const PageRect& r)
{
    return {r.x, r.y, r.x + r.width, r.y + r.height};
}

ImageTarget TargetFor(const gfx::LockedRect& locked, const TextureFormat& format, const PageRect& place)
{
    ImageTarget t;
    t.pixels = static_cast<uint8_t*>(locked.bits);
    t.pitch = locked.pitch;
    t.bytesPerPixel = format.bytesPerPixel;
    t.rect = {place.x, place.y, place.width, place.height};
    t.red = {format.redBits, format.redShift};
    t.green = {format.greenBits, format.greenShift};
    t.blue = {format.blueBits, format.blueShift};
    t.alpha = {format.alphaBits, format.alphaShift};
    return t;
}

uint8_t* RowOf(const ImageTarget& t, int y)
{
    return t.pixels + ptrdiff_t(t.rect.y + y) * t.pitch + ptrdiff_t(t.rect.x) * t.bytesPerPixel;
}

// Sets the alpha bits of the target rectangle to all ones.
void FillOpaque(const ImageTarget& t)
{
    if (t.alpha.bits <= 0) {
        return;
    }
    const uint32_t bits = ((t.alpha.bits >= 32 ? 0u : (1u << t.alpha.bits)) - 1u) << t.alpha.shift;
    for (int y = 0; y < t.rect.height; ++y) {
        uint8_t* p = RowOf(t, y);
        for (int x = 0; x < t.rect.width; ++x, p += t.bytesPerPixel) {
            for (int b = 0; b < t.bytesPerPixel; ++b) {
                p[b] |= uint8_t(bits >> (8 * b));
            }
        }
    }
}

// An image that could not be decoded leaves its pieces empty (transparent where the format has
// alpha), whatever another sprite left in those cells.
void FillEmpty(const ImageTarget& t)
{
    for (int y = 0; y < t.rect.height; ++y) {
        std::memset(RowOf(t, y), 0, size_t(t.rect.width) * size_t(t.bytesPerPixel));
    }
}

// Decodes the image's waiting pixels; a failure is logged with the file's name.
bool DecodeLogged(cFileImage* image, const std::string& path)
{
    if (!image) {
        return false;
    }
    if (image->DecodePixels() == 0) {
        return true;
    }
    dbgPrintf("%s: %s; its pieces of the atlas stay empty\n", path.c_str(),
        image->Failure().empty() ? "no pixels decoded" : image->Failure().c_str());
    return false;
}

} // namespace

AtlasUpload::AtlasUpload(const CSprite& sprite, const TextureFormat& format, bool keyed, UploadImages images)
    : order_(g_nextOrder.fetch_add(1, std::memory_order_relaxed))
    , format_(format)
    , keyed_(keyed)
    , images_(std::move(images))
{
    for (const SpritePiece& piece : sprite.pieces) {
        if (!piece.page) {
            break;
        }
        pieces_.push_back({piece.page, {piece.pageX, piece.pageY, piece.width, piece.height},
            {piece.sourceX, piece.sourceY, piece.width, piece.height}});
    }
}

bool AtlasUpload::Covers(const CTexturePage& page, const gfx::TexelRect& area) const
{
    return std::any_of(pieces_.begin(), pieces_.end(),
        [&](const Piece& p) { return p.page == &page && TexelsOf(p.place).Intersects(area); });
}

void AtlasUpload::Forget(const CTexturePage& page)
{
    for (Piece& p : pieces_) {
        if (p.page == &page) {
            p.page = nullptr;
        }
    }
}

void AtlasUpload::Write()
{
    if (state_ != State::Waiting) {
        return;
    }
    // Leaving the pages may drop the last other reference.
    const std::shared_ptr<AtlasUpload> self = shared_from_this();
    state_ = State::Writing;
    WriteEarlierUploads();
    Decode();
    for (const Piece& piece : pieces_) {
        if (piece.page) {
            WritePiece(piece, colourReady_, alphaReady_);
        }
    }
    state_ = State::Written;
    LeavePages();
    images_ = UploadImages{};
}

void AtlasUpload::WriteEarlierUploads()
{
    for (const Piece& piece : pieces_) {
        if (!piece.page) {
            continue;
        }
        // A copy: each upload written leaves the list.
        const std::vector<std::shared_ptr<AtlasUpload>> waiting = piece.page->waiting;
        const gfx::TexelRect area = TexelsOf(piece.place);
        for (const std::shared_ptr<AtlasUpload>& earlier : waiting) {
            if (earlier->order_ >= order_) {
                break;
            }
            if (piece.page && earlier->Covers(*piece.page, area)) {
                earlier->Write();
            }
        }
    }
}

void AtlasUpload::Decode()
{
    colourReady_ = DecodeLogged(images_.colour, images_.colourPath);
    if (images_.alpha == images_.colour) {
        alphaReady_ = colourReady_;
    } else if (images_.alpha) {
        alphaReady_ = DecodeLogged(images_.alpha, images_.alphaPath);
    }
}

void AtlasUpload::WritePiece(const Piece& piece, bool colourReady, bool alphaReady)
{
    gfx::Texture* texture = piece.page->texture.Get();
    gfx::LockedRect locked;
    if (!texture || !texture->LockRect(locked, gfx::LOCK_DEFERRED_OWNER)) {
        return;
    }
    const ImageTarget target = TargetFor(locked, format_, piece.place);
    if (!colourReady) {
        FillEmpty(target);
    } else {
        images_.colour->CopyColor(piece.source, target);
        int alphaResult = 0;
        if (images_.alpha) {
            alphaResult = alphaReady ? images_.alpha->CopyAlpha(piece.source, target) : -1;
        } else if (keyed_) {
            alphaResult = images_.colour->CopyColorKey(piece.source, target);
        }
        if (alphaResult != 0) {
            // Reused cells still hold another sprite's alpha; a source without usable alpha is opaque.
            FillOpaque(target);
        }
    }
    texture->UnlockRect();
}

void AtlasUpload::LeavePages()
{
    for (Piece& piece : pieces_) {
        CTexturePage* page = std::exchange(piece.page, nullptr);
        if (!page) {
            continue;
        }
        std::erase_if(
            page->waiting, [this](const std::shared_ptr<AtlasUpload>& u) { return u.get() == this; });
        if (page->waiting.empty() && page->texture) {
            page->texture->SetDeferred(nullptr);
        }
    }
}

std::shared_ptr<AtlasUpload> grQueueUpload(
    const CSprite& sprite, const TextureFormat& format, bool keyed, UploadImages images)
{
    auto upload = std::make_shared<AtlasUpload>(sprite, format, keyed, std::move(images));
    for (const SpritePiece& piece : sprite.pieces) {
        if (!piece.page) {
            break;
        }
        CTexturePage* page = piece.page;
        // Pieces of one image may share a page; the page lists the upload once.
        if (page->waiting.empty() || page->waiting.back() != upload) {
            page->waiting.push_back(upload);
        }
        if (page->texture) {
            page->texture->SetDeferred(page);
        }
    }
    return upload;
}
