// Catalogue text of any bytes: the parse, the key table and its lookups. Frames are never loaded
// here (the paths come from the input).
#include "core/anim/AnimationManager.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    Core::cAnimationManager& catalogue = Core::AnimationManager();
    catalogue.LoadFromText(text.c_str());
    int count = catalogue.Count();
    for (int i = -1; i <= count; ++i) {
        Core::AnimationEntry& entry = catalogue.EntryAt(i);
        int found = catalogue.FindIndex(entry.prototype.name);
        if (i >= 0 && i < count
            && (found < 0 || catalogue.EntryAt(found).prototype.name != entry.prototype.name)) {
            __builtin_trap();
        }
        if (i > 0 && i < count && catalogue.EntryAt(i - 1).prototype.name > entry.prototype.name) {
            __builtin_trap();
        }
        catalogue.GetName(entry.prototype);
        Core::cAnimation copy;
        copy.Assign(entry.prototype);
        copy.FrameAt(static_cast<int>(size) - 500);
        copy.GetDrawTime();
    }
    if (catalogue.FindIndex(0) != -1) {
        __builtin_trap();
    }
    catalogue.UnloadGroup("always");
    catalogue.Dump();
    return 0;
}
