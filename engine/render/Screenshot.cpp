/*
 * Hands the device's back buffer to the PNG writer straight from locked memory; the surface is
 * unlocked whether or not the write succeeded.
 */
#include "engine/render/Screenshot.h"

#include "engine/image/PNGWrite.h"
#include "engine/render/Renderer.h"
#include "platform/gfx/GfxDevice.h"

bool grSaveScreenshot(const char* path)
{
    gfx::Device* device = grGetDevice();
    if (!device) {
        return false;
    }
    gfx::Ref<gfx::Surface> back = device->GetBackBuffer();
    // The writer is given 32-bit pixels, so a surface of another layout is refused before it is
    // locked.
    if (!back || (back->GetFormat() != gfx::Format::X8R8G8B8 && back->GetFormat() != gfx::Format::A8R8G8B8)) {
        return false;
    }
    gfx::LockedRect locked;
    if (!back->LockRect(locked, gfx::LOCK_READONLY)) {
        return false;
    }
    const bool saved = imgWritePngArgb(
        path, static_cast<const uint32_t*>(locked.bits), back->Width(), back->Height(), locked.pitch);
    back->UnlockRect();
    return saved;
}
