#pragma once

#include <cstdint>
#include <memory>
#include <string>

class cFileImage;
class CTexturePage;

// Names and paths of sprites, fonts and textures hold at most this many characters; longer ones are
// refused (a cut name could alias another sprite).
constexpr int kSpriteNameSize = 64;
constexpr int kSpriteMaxPieces = 96;

// Where one rectangle of a sprite's image lies in the atlas. A piece without a page is free; the
// first free piece ends a sprite's list.
struct SpritePiece {
    int16_t sourceX = 0; // position within the sprite's image
    int16_t sourceY = 0;
    int16_t pageX = 0; // position within the page
    int16_t pageY = 0;
    int16_t width = 0; // at most 256 each
    int16_t height = 0;
    CTexturePage* page = nullptr;
};

// The animation strip of an image: frames stacked vertically.
class CPlaneAnim {
public:
    int16_t width = 0;
    int16_t frameHeight = 0;
    int32_t animTime = 1; // ms per cycle
    int32_t frameCount = 1;
};

// The handle the game holds and passes to every draw call.
class CSprite : public CPlaneAnim {
public:
    int32_t refCount = 1;
    char name[kSpriteNameSize] = {};
    char imagePath[kSpriteNameSize] = {};
    char alphaPath[kSpriteNameSize] = {};
    // The image area in use: 0, 0, width, full image height after a load.
    int16_t usedLeft = 0;
    int16_t usedTop = 0;
    int16_t usedRight = 0;
    int16_t usedBottom = 0;
    SpritePiece pieces[kSpriteMaxPieces];
};

// Every registered sprite is one of these (fonts derive from it).
class CSpriteExt : public CSprite {
public:
    CSpriteExt() = default;
    virtual ~CSpriteExt();
    CSpriteExt(const CSpriteExt&) = delete;
    CSpriteExt& operator=(const CSpriteExt&) = delete;

    // Reads the image and alpha image again and uploads them into the atlas.
    void Reload();
    // Frees every atlas piece.
    void ReleasePieces();
};

// The sprite registered under that name gains a reference (with reload, its pixels are read again);
// else a new sprite of that image is registered and loaded. Null for a null, empty or over-long name.
CSprite* grLoadSprite(const char* name, const char* alphaPath = nullptr, int reload = 0);
// One reference less; the sprite is deleted when none is left. A handle no longer registered is
// ignored.
void grReleaseSprite(CSprite* sprite);
// Registers the object, stores its paths and name, then loads it. A null or empty alpha path means
// the image's folder, "_" and its file name with the extension "tga". False (nothing registered)
// when a name or path does not fit.
bool grRegisterSprite(const char* alphaPath, const char* imagePath, CSpriteExt* object, const char* name);

void grSetSpriteAnim(CSprite* sprite, int animTime, int frameCount);
int grGetSpriteAnimTime(const CSprite* sprite);
const char* grGetSpriteName(const CSprite* sprite);

// The frame shown at time t (ms): (|t| mod animTime) x frameCount / animTime; 0 when animTime is 0.
int grAnimFrame(int animTime, int frameCount, int t);
int grAnimFrame(const CSprite* sprite, int t);

// Reads and decodes an image file (pack first, then disk); the reader is chosen by the extension.
// Null for an empty path, an empty or missing file, and an unknown extension (which shows a message
// box). A reader whose decode failed comes back with width 0. When the file exists but gives no
// reader or no pixels, failure (when given) receives why: "file is empty" or the reader's reason.
// With pixelsLater the reader reads the header and checks the file (cFileImage::LoadHeader), and
// leaves the pixels for DecodePixels.
std::unique_ptr<cFileImage> grLoadImageFile(
    const char* path, std::string* failure = nullptr, bool pixelsLater = false);

// A sprite's or texture's colour and alpha images as read from their files. A reader whose decode
// failed is dropped, and so is an alpha image of another size than the colours (with a message box
// for the name): it would be read out of step with them.
struct SpriteImages {
    std::unique_ptr<cFileImage> colour;
    std::unique_ptr<cFileImage> alpha;
    // Why the colour image, which exists, gave no pixels; empty when it gave them or is missing.
    // A broken alpha image is logged with its path at once.
    std::string colourFailure;

    // The pixels to upload: the colours, else the alpha image alone; null when neither was read.
    cFileImage* Source() const;
    // Where transparency comes from: the alpha image, else a 32-bit colour image; null for none.
    cFileImage* AlphaSource() const;
};
SpriteImages grLoadSpriteImages(
    const char* name, const char* imagePath, const char* alphaPath, bool pixelsLater = false);
// The message for images that were read: shown false (no pixels) gives the box with the name and
// "file not found", or the reason when the colour image exists; a broken colour image that the
// alpha image stood in for is logged with its path.
void grReportSpriteImages(const char* name, const char* imagePath, const SpriteImages& images, bool shown);

// The default alpha image of an image path: folder, "_", file name with extension "tga". False when
// it does not fit into out.
bool grDefaultAlphaPath(const char* imagePath, char* out, int outSize);

// Message boxes of the loaders go through here (the shell's box; tests may capture them).
void grSpriteMessageBox(const char* text, const char* caption);
void grSetSpriteMessageBox(void (*show)(const char* text, const char* caption));

// Places the sprite's frames in the atlas and copies colour and transparency into the pages: alpha
// from the alpha source, else a colour key from an 8-bit paletted image, else opaque.
void grUploadSprite(CSprite* sprite, cFileImage* colour, cFileImage* alphaSource);
// The same with images read by grLoadSpriteImages with pixelsLater, which the upload takes over: the
// frames are placed now, and the pixels are decoded and copied when a draw first samples them or
// their page is locked (AtlasUpload.h). An image that fails to decode then is logged with its path
// and leaves its pieces empty.
void grUploadSpriteLater(CSprite* sprite, SpriteImages& images, const char* imagePath, const char* alphaPath);
