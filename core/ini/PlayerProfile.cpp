/*
 * Selects the player, checks the stored version, wipes and selects again when it is not 0, and
 * only then writes the version as 0.
 */
#include "core/ini/PlayerProfile.h"

#include "engine/profile/Profile.h"

namespace {

constexpr int kVersionLimit = 1048575;

} // namespace

bool SelectPlayerProfile(const char* name)
{
    if (!name || !*name || !profSetPlayer(name)) {
        return false;
    }
    int version = 0;
    profGetInt(name, "version", &version, -kVersionLimit, kVersionLimit, 0);
    if (version != 0) {
        profDeletePlayer(name);
        if (!profSetPlayer(name)) {
            return false;
        }
    }
    profSetInt(name, "version", 0);
    return true;
}
