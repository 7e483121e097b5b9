#include "engine/render/Sprite.h"

#include "engine/debug/ErrorLog.h"
#include "engine/file/File.h"
#include "engine/image/FileImage.h"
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

void (*g_messageBox)(const char*, const char*) = ShellMessageBox;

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
    ReleasePieces();
}

void CSpriteExt::ReleasePieces()
{
    for (SpritePiece& piece : pieces) {
        if (piece.page) {
            CTexturePage* page = piece.page;
            const PageRect rect{piece.pageX, piece.pageY, piece.width, piece.height};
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
    return strChangeExt(path.c_str(), "tga", out, size_t(outSize));
}

std::unique_ptr<cFileImage> grLoadImageFile(const char* path, std::string* failure)
{
    if (failure) {
        failure->clear();
    }
    if (!path || !*path) {
        return nullptr;
    }
    std::vector<uint8_t> data;
    if (!ReadWholeImageFile(path, data)) {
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
    image->LoadFromMemory(std::move(data));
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
    return alpha ? alpha.get() : (colour && colour->BitsPerPixel() == 32 ? colour.get() : nullptr);
}

SpriteImages grLoadSpriteImages(const char* name, const char* imagePath, const char* alphaPath)
{
    SpriteImages images;
    images.colour = grLoadImageFile(imagePath, &images.colourFailure);
    std::string alphaFailure;
    images.alpha = grLoadImageFile(alphaPath, &alphaFailure);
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
        if (std::abs(images.alpha->Width()) != std::abs(images.colour->Width())) {
            mismatch = "x-size of texture != x-size of alpha";
        } else if (std::abs(images.alpha->Height()) != std::abs(images.colour->Height())) {
            mismatch = "y-size of texture != y-size of alpha";
        }
        if (mismatch) {
            grSpriteMessageBox(name, mismatch);
            images.alpha.reset();
        }
    }
    return images;
}

namespace {

ImageTarget TargetFor(const gfx::LockedRect& locked, const TextureFormat& format, const SpritePiece& piece)
{
    ImageTarget t;
    t.pixels = static_cast<uint8_t*>(locked.bits);
    t.pitch = locked.pitch;
    t.bytesPerPixel = format.bytesPerPixel;
    t.rect = {piece.pageX, piece.pageY, piece.width, piece.height};
    t.red = {format.redBits, format.redShift};
    t.green = {format.greenBits, format.greenShift};
    t.blue = {format.blueBits, format.blueShift};
    t.alpha = {format.alphaBits, format.alphaShift};
    return t;
}

// Sets the alpha bits of the target rectangle to all ones.
void FillOpaque(const ImageTarget& t)
{
    if (t.alpha.bits <= 0) {
        return;
    }
    const uint32_t bits = ((t.alpha.bits >= 32 ? 0u : (1u << t.alpha.bits)) - 1u) << t.alpha.shift;
    for (int y = 0; y < t.rect.height; ++y) {
        uint8_t* p = t.pixels + ptrdiff_t(t.rect.y + y) * t.pitch + ptrdiff_t(t.rect.x) * t.bytesPerPixel;
        for (int x = 0; x < t.rect.width; ++x, p += t.bytesPerPixel) {
            for (int b = 0; b < t.bytesPerPixel; ++b) {
                p[b] |= uint8_t(bits >> (8 * b));
            }
        }
    }
}

} // namespace

void grUploadSprite(CSprite* sprite, cFileImage* colour, cFileImage* alphaSource)
{
    if (!sprite || !colour || colour->Width() <= 0) {
        return;
    }
    const bool keyed = !alphaSource && colour->HasColorKey();
    const TextureFormat& format = alphaSource ? fmtAlpha : keyed ? fmtMask : fmtColor;
    if (sprite->width == 0) {
        sprite->width = int16_t(std::abs(colour->Width()));
        sprite->frameHeight = int16_t(std::abs(colour->Height()));
        sprite->frameCount = colour->FrameCount();
        sprite->animTime = colour->AnimationTime() ? colour->AnimationTime() : 1;
    }
    grPlaceInAtlas(sprite, format, 0, 0, sprite->width, sprite->frameCount * sprite->frameHeight);
    for (const SpritePiece& piece : sprite->pieces) {
        if (!piece.page) {
            break;
        }
        gfx::Texture* texture = piece.page->texture.Get();
        gfx::LockedRect locked;
        if (!texture || !texture->LockRect(locked, 0)) {
            continue;
        }
        const ImageTarget target = TargetFor(locked, format, piece);
        const ImageRect source{piece.sourceX, piece.sourceY, piece.width, piece.height};
        colour->CopyColor(source, target);
        int alphaResult = 0;
        if (alphaSource) {
            alphaResult = alphaSource->CopyAlpha(source, target);
        } else if (keyed) {
            alphaResult = colour->CopyColorKey(source, target);
        }
        if (alphaResult != 0) {
            // Reused cells still hold another sprite's alpha; a source without usable alpha is opaque.
            FillOpaque(target);
        }
        texture->UnlockRect();
    }
}

void CSpriteExt::Reload()
{
    ReleasePieces();
    SpriteImages images = grLoadSpriteImages(name, imagePath, alphaPath);
    cFileImage* source = images.Source();
    cFileImage* alphaSource = images.AlphaSource();
    if (source) {
        grUploadSprite(this, source, alphaSource);
    }
    grReportSpriteImages(name, imagePath, images, width != 0);
    usedLeft = 0;
    usedTop = 0;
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
    Store(object->alphaPath, alpha);
    Store(object->imagePath, imagePath);
    Store(object->name, name);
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
    if (CSpriteExt* found = FindSprite(name)) {
        ++found->refCount;
        if (reload) {
            found->Reload();
        }
        return found;
    }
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
    const int64_t time = std::llabs(int64_t(t));
    const int64_t cycle = std::llabs(int64_t(animTime));
    return int((time % cycle) * int64_t(frameCount) / cycle);
}

int grAnimFrame(const CSprite* sprite, int t)
{
    return sprite ? grAnimFrame(sprite->animTime, sprite->frameCount, t) : 0;
}
