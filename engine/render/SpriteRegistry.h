#pragma once

#include "engine/util/CounterManager.h"

namespace gfx {
class Surface;
}

class CSpriteExt;
class CTexture;
class CTexturePage;

// The three graphics registries, built on first use with room for 200 entries each. They are torn
// down at exit in the order sprites, pages, textures, so a sprite's last pieces can still free their
// pages.
CBaseCounterManager<CSpriteExt>& grSpriteRegistry();
CBaseCounterManager<CTexturePage>& grPageRegistry();
CBaseCounterManager<CTexture>& grTextureRegistry();

// Registered objects by name (letters without case, "/" equal to "\"); null when absent.
CSpriteExt* FindSprite(const char* name);
// FindSprite's index: a sprite enters it once registered under its name, and leaves it when deleted.
void grIndexSpriteName(CSpriteExt* sprite);
void grUnindexSpriteName(CSpriteExt* sprite);
CTexture* FindTexture(const char* name);

// Delete every remaining sprite and font, or every texture (exit and the final grDone).
void ReleaseSprites();
void ReleaseTextures();

// What the renderer does to the registries across a device change: free every atlas piece and
// device texture; delete everything (final shutdown); reload everything (after a new device);
// dump the sprite lines and the page dumps (grDBGOut).
void grReleaseDeviceObjects();
void grDeleteAllResources();
void grReloadAllResources();
void grDumpResources();
// Registers the render-target entry in the texture registry (it takes entry 0) and returns it;
// the renderer gives it back when its device goes.
void* grRegisterRenderTarget(gfx::Surface* surface);
void grUnregisterRenderTarget(void* entry);
