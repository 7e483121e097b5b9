#pragma once

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

#include <cstdint>

// An image in a device texture of its own (outside the atlas); the caustics overlay uses one.
class CTexture {
public:
    int16_t width = 0;
    int16_t height = 0;
    gfx::Ref<gfx::Texture> texture;
    TextureFormat format;
    int32_t tileColumns = 0;
    int16_t tileCount = 1;
    int32_t refCount = 1;
    char name[kSpriteNameSize] = {};
    char imagePath[kSpriteNameSize] = {};
    char alphaPath[kSpriteNameSize] = {};
    // Set only on the renderer's render-target entry, which holds the device's render target.
    gfx::Ref<gfx::Surface> renderTarget;

    bool IsRenderTarget() const { return static_cast<bool>(renderTarget); }
    // Reads the image (and alpha image) into a new texture of the image's size; a texture without a
    // name gets a blank one of its size.
    void Load(int tileColumns, int tileCount);
};

// The registered texture of that name gains a reference; else a new one is loaded. A null alpha path
// means the image's folder, "_" and its file name with extension "tga"; an empty one means none.
// Null for a null, empty or over-long name.
CTexture* grLoadTexture(const char* name, const char* alphaPath, int tileColumns = 0, int tileCount = 1);
// One reference less; at 0 it is unregistered and deleted. A texture no longer registered is ignored.
void grReleaseTexture(CTexture* texture);
