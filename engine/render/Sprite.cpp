/*
 * Loads sprites from image files, shares them by name through a reference-counted registry, and
 * places their pixels in atlas pages. A load runs from grLoadSprite through grRegisterSprite to
 * Reload, which reads the colour and alpha images, reserves atlas space and queues the upload. The
 * images pass to the upload queue by ownership, so their pixels can be decoded after the loader
 * has returned. Names and paths are measured before anything is registered, and the name must be
 * stored before it is indexed. Errors reach the user through one replaceable message box function,
 * which is shared by all loaders here.
 */
#include "engine/render/Sprite.h"

#include "engine/debug/ErrorLog.h"
#include "engine/file/File.h"
#include "engine/image/FileImage.h"
#include "engine/render/AtlasUpload.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRegistry.h"
#include "engine/render/TextureAtlas.h"
#include "engine/render/TexturePage.h"
#include "engine/shell/Shell.h"
#include "engine/util/StringUtil.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void ShellMessageBox(const char* text, const char* caption)
{
    appMessageBox(text, caption, 0);
}

// Never null: the setter puts the shell's box back when it is given null, so callers need no
// check.
void (*g_messageBox)(const char*, const char*) = ShellMessageBox;

// Null counts as an empty string and fits. The terminator needs one place, so 63 characters pass
// and 64 do not.
bool Fits(const char* value)
{
    return std::strlen(value ? value : "") < size_t(kSpriteNameSize);
}

void Store(char (&field)[kSpriteNameSize], const char* value)
{
    strCopyN(field, value ? value : "", sizeof field);
}

void LogTooLong(const char* what, const char* value)
{
    dbgPrintf("Sprite %s \"%s\" is longer than %d characters; refused\n", what, value, kSpriteNameSize - 1);
}

} // namespace

void grSpriteMessageBox(const char* text, const char* caption)
{
    g_messageBox(text, caption);
}

void grReportSpriteImages(const char* name, const char* imagePath, const SpriteImages& images, bool shown)
{
    const std::string& failure = images.colourFailure;
    if (!shown) {
        // A file that exists is not "not found": the box says what is wrong with it.
        grSpriteMessageBox(name, failure.empty() ? "file not found" : failure.c_str());
    } else if (!failure.empty()) {
        // The alpha image stood in for the colours.
        dbgPrintf("%s: %s\n", imagePath, failure.c_str());
    }
}

void grSetSpriteMessageBox(void (*show)(const char*, const char*))
{
    g_messageBox = show ? show : ShellMessageBox;
}

CSpriteExt::~CSpriteExt()
{
    // The index still refers to this object by name, so the entry goes first, while the object is
    // whole.
    grUnindexSpriteName(this);
    ReleasePieces();
}

void CSpriteExt::ReleasePieces()
{
    // Goes through the whole array instead of stopping at the first free entry, so gaps do no harm
    // and a second call finds nothing to free.
    for (SpritePiece& piece : pieces) {
        if (piece.page) {
            CTexturePage* page = piece.page;
            const PageRect rect{piece.pageX, piece.pageY, piece.width, piece.height};
            // Page and rectangle are copied out beforehand because this clears them; by the time
            // the page frees the area, the sprite no longer points at it.
            piece = SpritePiece{};
            page->Free(rect);
        }
    }
}

bool grDefaultAlphaPath(const char* imagePath, char* out, int outSize)
{
    if (!out || outSize <= 0) {
        return false;
    }
    // The early failures below leave an empty string in the buffer, not its old contents.
    out[0] = 0;
    const char* file = strFileName(imagePath);
    if (!file) {
        return false;
    }
    char folder[kSpriteNameSize * 2];
    if (!strDirName(imagePath, folder, sizeof folder)) {
        return false;
    }
    // An image without a folder keeps its alpha image beside it, not at the root.
    std::string path = folder[0] ? std::string(folder) + "/_" + file : std::string("_") + file;
    // Folder "gfx" and file "hero.bmp" become "gfx/_hero.bmp" and then "gfx/_hero.tga".
    return strChangeExt(path.c_str(), "tga", out, size_t(outSize));
}

std::unique_ptr<cFileImage> grLoadImageFile(const char* path, std::string* failure, bool pixelsLater)
{
    if (failure) {
        failure->clear();
    }
    if (!path || !*path) {
        return nullptr;
    }
    std::vector<uint8_t> data;
    if (!ReadWholeImageFile(path, data)) {
        // A missing file leaves the reason empty, which lets callers tell "not there" from "there
        // but unusable".
        if (failure && fileExists(path)) {
            *failure = "file is empty";
        }
        return nullptr;
    }
    std::unique_ptr<cFileImage> image(grCreateImage(path));
    if (!image) {
        grSpriteMessageBox(path, "unknown file format");
        return nullptr;
    }
    if (pixelsLater) {
        image->LoadHeader(std::move(data));
    } else {
        image->LoadFromMemory(std::move(data));
    }
    // A width of 0 or less is the mark of a failed decode throughout this code; the reader is
    // still returned, and the caller has to test for it.
    if (failure && image->Width() <= 0) {
        *failure = image->Failure().empty() ? std::string("no pixels decoded") : image->Failure();
    }
    return image;
}

cFileImage* SpriteImages::Source() const
{
    return colour ? colour.get() : alpha.get();
}

cFileImage* SpriteImages::AlphaSource() const
{
    // A colour image of fewer than 32 bits has no alpha channel to offer; its transparency can
    // then come only from a colour key.
    return alpha ? alpha.get() : (colour && colour->BitsPerPixel() == 32 ? colour.get() : nullptr);
}

SpriteImages grLoadSpriteImages(
    const char* name, const char* imagePath, const char* alphaPath, bool pixelsLater)
{
    SpriteImages images;
    images.colour = grLoadImageFile(imagePath, &images.colourFailure, pixelsLater);
    std::string alphaFailure;
    images.alpha = grLoadImageFile(alphaPath, &alphaFailure, pixelsLater);
    if (!alphaFailure.empty()) {
        dbgPrintf("%s: %s\n", alphaPath, alphaFailure.c_str());
    }
    // A reader whose decode failed holds no pixels.
    if (images.colour && images.colour->Width() <= 0) {
        images.colour.reset();
    }
    if (images.alpha && images.alpha->Width() <= 0) {
        images.alpha.reset();
    }
    if (images.alpha && images.colour) {
        const char* mismatch = nullptr;
        // Sizes are compared by magnitude, so an image with height -32 matches one with height 32.
        if (std::abs(images.alpha->Width()) != std::abs(images.colour->Width())) {
            mismatch = "x-size of texture != x-size of alpha";
        } else if (std::abs(images.alpha->Height()) != std::abs(images.colour->Height())) {
            mismatch = "y-size of texture != y-size of alpha";
        }
        if (mismatch) {
            grSpriteMessageBox(name, mismatch);
            // Without the separate alpha image, AlphaSource falls back to the colour image's own
            // channel if it has 32 bits.
            images.alpha.reset();
        }
    }
    return images;
}

namespace {

// Places the sprite's frames in the atlas: the format its transparency asks for, and the sprite's
// size from the image when it has none yet. False when there is no image to place.
bool PlaceSprite(
    CSprite* sprite, cFileImage* colour, cFileImage* alphaSource, TextureFormat& format, bool& keyed)
{
    if (!sprite || !colour || colour->Width() <= 0) {
        return false;
    }
    // Alpha wins over the colour key: the key counts only when there is no alpha source at all.
    keyed = !alphaSource && colour->HasColorKey();
    format = alphaSource ? fmtAlpha : keyed ? fmtMask : fmtColor;
    // A sprite that already has a size keeps it on a reload, together with its frame count and
    // timing. The reader's height is taken as that of one frame.
    if (sprite->width == 0) {
        sprite->width = int16_t(std::abs(colour->Width()));
        sprite->frameHeight = int16_t(std::abs(colour->Height()));
        sprite->frameCount = colour->FrameCount();
        sprite->animTime = colour->AnimationTime() ? colour->AnimationTime() : 1;
    }
    // The area covers the whole strip: four frames of 64 x 32 ask for 64 x 128.
    grPlaceInAtlas(sprite, format, 0, 0, sprite->width, sprite->frameCount * sprite->frameHeight);
    return true;
}

} // namespace

void grUploadSprite(CSprite* sprite, cFileImage* colour, cFileImage* alphaSource)
{
    TextureFormat format;
    bool keyed = false;
    if (!PlaceSprite(sprite, colour, alphaSource, format, keyed)) {
        return;
    }
    // The images are only lent through plain pointers, so the caller still owns them afterwards.
    UploadImages lent;
    lent.colour = colour;
    lent.alpha = alphaSource;
    // Written at once, after whatever waits under the pieces.
    grQueueUpload(*sprite, format, keyed, std::move(lent))->Write();
}

void grUploadSpriteLater(CSprite* sprite, SpriteImages& images, const char* imagePath, const char* alphaPath)
{
    // Plain pointers are taken before the owners are moved below; moving a unique_ptr leaves the
    // image at its address, so they stay valid.
    cFileImage* colour = images.Source();
    cFileImage* alphaSource = images.AlphaSource();
    TextureFormat format;
    bool keyed = false;
    if (!PlaceSprite(sprite, colour, alphaSource, format, keyed)) {
        return;
    }
    UploadImages owned;
    owned.colour = colour;
    owned.alpha = alphaSource;
    // The paths follow the pixels: an alpha image standing in for the colours is named by its own
    // path, and a 32-bit colour image supplying alpha by the image path.
    owned.colourPath = images.colour ? imagePath : alphaPath;
    owned.alphaPath = images.alpha ? alphaPath : imagePath;
    // The caller's images are empty from here on, but colourFailure stays behind for the report
    // that Reload makes next.
    owned.ownedColour = std::move(images.colour);
    owned.ownedAlpha = std::move(images.alpha);
    grQueueUpload(*sprite, format, keyed, std::move(owned));
}

void CSpriteExt::Reload()
{
    // The old areas are given back first, since the placement below fills the piece list anew.
    ReleasePieces();
    // Only the headers are read now: the pieces are placed in load order, and their pixels are
    // decoded when something first draws or reads them.
    SpriteImages images = grLoadSpriteImages(name, imagePath, alphaPath, true);
    grUploadSpriteLater(this, images, imagePath, alphaPath);
    // The width is 0 until an image or the owner has set a size, so it tells whether there is
    // anything to show.
    grReportSpriteImages(name, imagePath, images, width != 0);
    usedLeft = 0;
    usedTop = 0;
    // Only a bound that is still 0 is filled in, so one set earlier survives a reload.
    if (usedRight == 0) {
        usedRight = width;
    }
    if (usedBottom == 0) {
        usedBottom = int16_t(frameCount * frameHeight);
    }
}

bool grRegisterSprite(const char* alphaPath, const char* imagePath, CSpriteExt* object, const char* name)
{
    if (!object) {
        return false;
    }
    if (!Fits(name)) {
        LogTooLong("name", name);
        return false;
    }
    if (!Fits(imagePath)) {
        LogTooLong("image path", imagePath);
        return false;
    }
    // Built in a local buffer so that every refusal comes before the object or the registry is
    // touched; on false the caller still owns an unchanged object.
    char alpha[kSpriteNameSize] = {};
    if (alphaPath && *alphaPath) {
        if (!Fits(alphaPath)) {
            LogTooLong("alpha path", alphaPath);
            return false;
        }
        Store(alpha, alphaPath);
    } else if (imagePath && *imagePath && !grDefaultAlphaPath(imagePath, alpha, sizeof alpha)) {
        // A cut path would name another file: the sprite goes without an alpha image instead.
        dbgPrintf("Sprite %s: the alpha path beside \"%s\" is too long; no alpha image\n", name ? name : "",
            imagePath);
        alpha[0] = 0;
    }
    grSpriteRegistry().Add(object);
    // The paths must be in place before Reload reads them, and the name before the index is told
    // of it.
    Store(object->alphaPath, alpha);
    Store(object->imagePath, imagePath);
    Store(object->name, name);
    grIndexSpriteName(object);
    object->Reload();
    return true;
}

CSprite* grLoadSprite(const char* name, const char* alphaPath, int reload)
{
    if (!name || !*name) {
        return nullptr;
    }
    if (!Fits(name)) {
        LogTooLong("name", name);
        return nullptr;
    }
    // A hit ignores the alpha path passed in; the sprite keeps the one it was registered with.
    if (CSpriteExt* found = FindSprite(name)) {
        ++found->refCount;
        if (reload) {
            found->Reload();
        }
        return found;
    }
    // The name serves as the image path too. A new sprite starts with one reference, which belongs
    // to this caller.
    auto* sprite = new CSpriteExt;
    if (!grRegisterSprite(alphaPath, name, sprite, name)) {
        delete sprite;
        return nullptr;
    }
    return sprite;
}

void grReleaseSprite(CSprite* sprite)
{
    if (!sprite) {
        return;
    }
    // Only registered sprites are counted down: a second release of a deleted handle finds nothing.
    CSpriteExt* object
        = grSpriteRegistry().FindIf([sprite](CSpriteExt* s) { return static_cast<CSprite*>(s) == sprite; });
    if (!object) {
        return;
    }
    if (--object->refCount == 0) {
        // Taken out of the registry before deletion, so no search can meet a dangling pointer; the
        // destructor then drops the name and the atlas pieces.
        grSpriteRegistry().Remove(object);
        delete object;
    }
}

void grSetSpriteAnim(CSprite* sprite, int animTime, int frameCount)
{
    if (!sprite) {
        return;
    }
    if (frameCount < 1) {
        frameCount = 1;
    }
    sprite->animTime = animTime;
    sprite->frameCount = frameCount;
    // Divides the used height set by a load, so this belongs after loading. A used height of 128
    // in 4 frames gives 32; a remainder is dropped.
    sprite->frameHeight = int16_t(sprite->usedBottom / frameCount);
}

int grGetSpriteAnimTime(const CSprite* sprite)
{
    return sprite ? sprite->animTime : 0;
}

const char* grGetSpriteName(const CSprite* sprite)
{
    return sprite ? sprite->name : nullptr;
}

int grAnimFrame(int animTime, int frameCount, int t)
{
    if (animTime == 0) {
        return 0;
    }
    // Widened to 64 bits because the magnitude of the lowest int does not fit an int, and the
    // product below may not either. With a cycle of 1000, 4 frames and t = 2600, the rest is 600
    // and the frame 600 * 4 / 1000 = 2.
    const int64_t time = std::llabs(int64_t(t));
    const int64_t cycle = std::llabs(int64_t(animTime));
    return int((time % cycle) * int64_t(frameCount) / cycle);
}

int grAnimFrame(const CSprite* sprite, int t)
{
    return sprite ? grAnimFrame(sprite->animTime, sprite->frameCount, t) : 0;
}
