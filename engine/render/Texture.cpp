/*
 * Loads images into device textures of their own and shares them by name through reference counts.
 * A request first looks for a registered texture, and otherwise creates one, registers it and has
 * it read its files. Loading locks the device texture, copies colour and then alpha into it, and
 * unlocks it. The same load routine serves a reload, because the paths and tile values stay in the
 * object.
 */
#include "engine/render/Texture.h"

#include "engine/debug/ErrorLog.h"
#include "engine/image/FileImage.h"
#include "engine/render/SpriteRegistry.h"
#include "engine/util/StringUtil.h"

#include <cstdlib>
#include <cstring>

namespace {

// Describes the locked pixels to the image copiers: each channel is a pair of bit count and shift
// taken from the texture's format.
ImageTarget WholeTarget(const gfx::LockedRect& locked, const TextureFormat& format, int w, int h)
{
    ImageTarget t;
    t.pixels = static_cast<uint8_t*>(locked.bits);
    t.pitch = locked.pitch;
    t.bytesPerPixel = format.bytesPerPixel;
    t.rect = {0, 0, w, h};
    t.red = {format.redBits, format.redShift};
    t.green = {format.greenBits, format.greenShift};
    t.blue = {format.blueBits, format.blueShift};
    t.alpha = {format.alphaBits, format.alphaShift};
    return t;
}

} // namespace

void CTexture::Load(int columns, int count)
{
    // The old device texture goes first, so after a failed load the reference is null and no stale
    // image remains.
    texture.Reset();
    tileColumns = columns;
    tileCount = int16_t(count);
    // Without a name there is no file to read: the width and height already set in the object
    // decide the size, and no pixels are written here.
    if (!name[0]) {
        format = fmtColor;
        if (width > 0 && height > 0) {
            texture = grCreateTexture(width, height, format);
        }
        return;
    }
    SpriteImages images = grLoadSpriteImages(name, imagePath, alphaPath);
    cFileImage* source = images.Source();
    cFileImage* alphaSource = images.AlphaSource();
    grReportSpriteImages(name, imagePath, images, source != nullptr);
    if (!source) {
        return;
    }
    // The source can report a negative size, so the sign is dropped before the size is used for
    // the texture.
    width = int16_t(std::abs(source->Width()));
    height = int16_t(std::abs(source->Height()));
    format = alphaSource ? fmtAlpha : fmtColor;
    texture = grCreateTexture(width, height, format);
    gfx::LockedRect locked;
    if (!texture || !texture->LockRect(locked, 0)) {
        return;
    }
    // Alpha formats are zeroed first, so a pixel the copies below leave untouched stays at zero.
    // Rows are cleared one at a time because the pitch can exceed the row's bytes: 100 pixels of 4
    // bytes fill 400, while the pitch may be 512.
    if (format.alphaBits) {
        for (int y = 0; y < height; ++y) {
            std::memset(static_cast<uint8_t*>(locked.bits) + ptrdiff_t(y) * locked.pitch, 0,
                size_t(width) * size_t(format.bytesPerPixel));
        }
    }
    const ImageTarget target = WholeTarget(locked, format, width, height);
    const ImageRect all{0, 0, width, height};
    source->CopyColor(all, target);
    // A separate alpha image takes precedence; the colour key is used only when there is none and
    // the format has alpha bits.
    if (alphaSource) {
        alphaSource->CopyAlpha(all, target);
    } else if (format.alphaBits && source->HasColorKey()) {
        source->CopyColorKey(all, target);
    }
    texture->UnlockRect();
}

CTexture* grLoadTexture(const char* name, const char* alphaPath, int tileColumns, int tileCount)
{
    if (!name || !*name) {
        return nullptr;
    }
    // The limit includes the terminating zero. Cutting a long name instead would let two different
    // names end up equal in FindTexture.
    if (std::strlen(name) >= size_t(kSpriteNameSize)
        || (alphaPath && std::strlen(alphaPath) >= size_t(kSpriteNameSize))) {
        dbgPrintf("Texture \"%s\": name or alpha path longer than %d characters; refused\n", name,
            kSpriteNameSize - 1);
        return nullptr;
    }
    // A texture found here is returned as it was first loaded; the alpha path and tile arguments
    // of this call are not applied.
    if (CTexture* found = FindTexture(name)) {
        // Each caller releases what it loaded, so a second load holds a reference of its own.
        ++found->refCount;
        return found;
    }
    auto* texture = new CTexture;
    strCopyN(texture->name, name, sizeof texture->name);
    strCopyN(texture->imagePath, name, sizeof texture->imagePath);
    if (alphaPath) {
        strCopyN(texture->alphaPath, alphaPath, sizeof texture->alphaPath);
    } else if (!grDefaultAlphaPath(name, texture->alphaPath, sizeof texture->alphaPath)) {
        texture->alphaPath[0] = 0;
    }
    // Registration does not depend on the load succeeding. If the image cannot be read, the object
    // is still returned with a null device texture, and later requests for the name find it
    // instead of trying the file again.
    grTextureRegistry().Add(texture);
    texture->Load(tileColumns, tileCount);
    return texture;
}

void grReleaseTexture(CTexture* texture)
{
    // Membership first: a released handle must not be read.
    if (!texture || grTextureRegistry().IndexOf(texture) < 0 || texture->IsRenderTarget()) {
        return;
    }
    if (--texture->refCount <= 0) {
        grTextureRegistry().Remove(texture);
        texture->texture.Reset();
        delete texture;
    }
}
