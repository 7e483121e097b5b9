/*
 * Keeps the registered sprites, texture pages and textures behind accessor functions, and runs the
 * passes that release, delete, reload or dump them. All state sits in one static Registries
 * object, which also holds a hash index from folded sprite names to sprites. A name lookup goes
 * through that index for sprites and scans the registry for textures. After a device change the
 * release pass comes first and the reload pass second, both working on entries that stay
 * registered.
 */
#include "engine/render/SpriteRegistry.h"

#include "engine/debug/ErrorLog.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/render/TexturePage.h"
#include "engine/util/StringUtil.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_map>

namespace {

constexpr int kRegistryCapacity = 200;

// A name as strEqualPath compares it: ASCII letters without case, "\" as "/".
std::string FoldedName(std::string_view name)
{
    // Index keys and lookups both pass through here, so "Data\Hero.TGA" and "data/hero.tga" meet
    // under the second form. The folding has to agree with strEqualPath, which FindTexture uses
    // for the same kind of name.
    std::string folded(name);
    for (char& c : folded) {
        c = c == '\\' ? '/' : (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    }
    return folded;
}

// Members are destroyed in reverse order: sprites first, then pages, then textures; the name index
// outlives them all, since a sprite leaves it when it is deleted.
struct Registries {
    // Every registered sprite under its folded name: a start-up looks up hundreds of names among
    // hundreds of sprites.
    std::unordered_multimap<std::string, CSpriteExt*> spriteNames;
    CBaseCounterManager<CTexture> textures{kRegistryCapacity};
    CBaseCounterManager<CTexturePage> pages{kRegistryCapacity};
    CBaseCounterManager<CSpriteExt> sprites{kRegistryCapacity};
};

// The static is built on the first call, so code that runs before main can already register
// objects.
Registries& All()
{
    static Registries registries;
    return registries;
}

} // namespace

void* grRegisterRenderTarget(gfx::Surface* surface)
{
    auto* entry = new CTexture;
    // IsRenderTarget tests this reference, which is how the passes below recognise the entry and
    // leave it alone.
    entry->renderTarget = gfx::Ref<gfx::Surface>::Share(surface);
    if (surface) {
        entry->width = int16_t(surface->Width());
        entry->height = int16_t(surface->Height());
    }
    grTextureRegistry().Add(entry);
    return entry;
}

void grUnregisterRenderTarget(void* entry)
{
    auto* texture = static_cast<CTexture*>(entry);
    // The entry is deleted only when the registry gave it up, so one that is no longer registered
    // is not deleted again.
    if (grTextureRegistry().Remove(texture)) {
        delete texture;
    }
}

CBaseCounterManager<CSpriteExt>& grSpriteRegistry()
{
    return All().sprites;
}

CBaseCounterManager<CTexturePage>& grPageRegistry()
{
    return All().pages;
}

CBaseCounterManager<CTexture>& grTextureRegistry()
{
    return All().textures;
}

// The key is computed from the name at this moment. The name must stay unchanged while the sprite
// is indexed, or grUnindexSpriteName will look under another key and leave a dangling pointer
// behind.
void grIndexSpriteName(CSpriteExt* sprite)
{
    if (sprite) {
        All().spriteNames.emplace(FoldedName(sprite->name), sprite);
    }
}

void grUnindexSpriteName(CSpriteExt* sprite)
{
    auto& names = All().spriteNames;
    auto [first, last] = names.equal_range(FoldedName(sprite->name));
    for (auto it = first; it != last; ++it) {
        // Several sprites can share a name, so the entry is matched by pointer and just that one
        // is erased.
        if (it->second == sprite) {
            names.erase(it);
            return;
        }
    }
}

CSpriteExt* FindSprite(const char* name)
{
    if (!name) {
        return nullptr;
    }
    // Of sprites registered under one name, the first entry answers, as a scan in entry order would.
    auto [first, last] = All().spriteNames.equal_range(FoldedName(name));
    CSpriteExt* found = nullptr;
    int foundIndex = -1;
    for (auto it = first; it != last; ++it) {
        const int index = grSpriteRegistry().IndexOf(it->second);
        // The multimap promises no registry order among equal names, so the lowest index is
        // searched for: with matches at 7 and then 3, the second replaces the first. A sprite
        // whose index is negative is in the name index but not in the registry, and is passed
        // over.
        if (index >= 0 && (foundIndex < 0 || index < foundIndex)) {
            found = it->second;
            foundIndex = index;
        }
    }
    return found;
}

CTexture* FindTexture(const char* name)
{
    if (!name) {
        return nullptr;
    }
    return grTextureRegistry().FindIf(
        [name](CTexture* t) { return !t->IsRenderTarget() && strEqualPath(t->name, name) == 0; });
}

void ReleaseSprites()
{
    grSpriteRegistry().DeleteAll();
}

void ReleaseTextures()
{
    grTextureRegistry().DeleteAll();
}

void grReleaseDeviceObjects()
{
    // Entries keep their names and paths, which grReloadAllResources needs to load them again.
    grSpriteRegistry().ForEach([](CSpriteExt* s) { s->ReleasePieces(); });
    grTextureRegistry().ForEach([](CTexture* t) {
        if (!t->IsRenderTarget()) {
            t->texture.Reset();
        }
    });
}

void grDeleteAllResources()
{
    // Sprites go before pages because their pieces still point into them. The render-target entry
    // survives, since the renderer holds its pointer and gives it back through
    // grUnregisterRenderTarget.
    ReleaseSprites();
    grTextureRegistry().ForEach([](CTexture* t) {
        if (!t->IsRenderTarget()) {
            delete grTextureRegistry().Remove(t);
        }
    });
    grPageRegistry().DeleteAll();
    grPageRegistry().FreeItems();
}

void grReloadAllResources()
{
    grSpriteRegistry().ForEach([](CSpriteExt* s) { s->Reload(); });
    // The render-target entry is skipped by what it is, wherever it sits.
    grTextureRegistry().ForEach([](CTexture* t) {
        if (!t->IsRenderTarget()) {
            // Load overwrites both tile fields from its arguments, so the texture's own values are
            // passed back in to preserve them.
            t->Load(t->tileColumns, t->tileCount);
        }
    });
}

void grDumpResources()
{
    CBaseCounterManager<CSpriteExt>& sprites = grSpriteRegistry();
    for (int i = 1; i < sprites.Size(); ++i) {
        if (CSpriteExt* s = sprites.At(i)) {
            dbgPrintf("Sprite[%d]: %dx%dx%d   %s\n", i, s->width, s->frameHeight, s->frameCount, s->name);
        }
    }
    CBaseCounterManager<CTexturePage>& pages = grPageRegistry();
    for (int i = 0; i < pages.Size(); ++i) {
        if (CTexturePage* page = pages.At(i)) {
            char name[32];
            // The index is written as three digits: page 7 becomes "007.tga". Above 999 the higher
            // digits drop out, so page 1007 would write to that same file.
            std::snprintf(name, sizeof name, "%d%d%d.tga", (i / 100) % 10, (i / 10) % 10, i % 10);
            page->SaveTga(name);
        }
    }
}
