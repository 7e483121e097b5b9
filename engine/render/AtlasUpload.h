#pragma once

#include "engine/image/FileImage.h"
#include "engine/render/Renderer.h"
#include "engine/render/TexturePage.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CSprite;

// The images one upload reads. A sprite's own upload owns them and decodes their pixels when a piece
// is first read; a caller that keeps its images lends them and has them written at once.
struct UploadImages {
    std::unique_ptr<cFileImage> ownedColour;
    std::unique_ptr<cFileImage> ownedAlpha;
    cFileImage* colour = nullptr;
    cFileImage* alpha = nullptr; // where transparency comes from (may be colour itself); null: none
    std::string colourPath; // for the log line of an image that fails to decode
    std::string alphaPath;
};

// The copy of one image into the atlas pieces of a sprite. The pieces are placed when the image is
// loaded, so the atlas is laid out in load order whatever is drawn first; the pixels are decoded and
// converted into them when one of them is first read: a draw that samples it, or a lock of its page.
//
// A page writes its waiting uploads in the order they were made, and an upload is written only after
// every earlier one that overlaps it (cells a released sprite left and another took): whenever
// something reads the page, the texels it can reach are what they would be had every upload been
// written the moment it was made, stale texels of released sprites beside the pieces included.
class AtlasUpload : public std::enable_shared_from_this<AtlasUpload> {
public:
    struct Piece {
        CTexturePage* page = nullptr; // null once the page is gone
        PageRect place; // in the page
        ImageRect source; // in the image
    };

    // Takes the sprite's placed pieces; grQueueUpload registers it with their pages.
    AtlasUpload(const CSprite& sprite, const TextureFormat& format, bool keyed, UploadImages images);
    AtlasUpload(const AtlasUpload&) = delete;
    AtlasUpload& operator=(const AtlasUpload&) = delete;

    bool Written() const { return state_ == State::Written; }
    // Decodes the images and writes every piece, after the earlier uploads under them; then leaves
    // its pages and lets go of the images. Nothing when written already or while being written.
    void Write();
    bool Covers(const CTexturePage& page, const gfx::TexelRect& area) const;
    uint64_t Order() const { return order_; }
    // The page goes away: its pieces are dropped.
    void Forget(const CTexturePage& page);

private:
    enum class State { Waiting, Writing, Written };

    void WriteEarlierUploads();
    void Decode();
    void WritePiece(const Piece& piece, bool colourReady, bool alphaReady);
    void LeavePages();

    const uint64_t order_;
    State state_ = State::Waiting;
    TextureFormat format_;
    bool keyed_;
    UploadImages images_;
    std::vector<Piece> pieces_;
    bool colourReady_ = false;
    bool alphaReady_ = false;
};

// Makes the upload of the sprite's placed pieces (it places nothing) and leaves it waiting on their
// pages.
std::shared_ptr<AtlasUpload> grQueueUpload(
    const CSprite& sprite, const TextureFormat& format, bool keyed, UploadImages images);
