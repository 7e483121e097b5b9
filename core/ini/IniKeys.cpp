/*
 * Reads and writes numbers, points and colours through the engine's ini calls. The keyed functions
 * build prefix plus suffix in a local fixed-size key and give up before touching the ini when it
 * does not fit, since a shortened key could name a different entry.
 */
#include "core/ini/IniKeys.h"

#include "core/containers/FixedString.h"
#include "engine/ini/Ini.h"

namespace {

using ComposedKey = FixedString<255>;

// False when the key does not fit.
bool Compose(ComposedKey& key, const char* prefix, const char* suffix)
{
    // Appends only, so the caller must pass a fresh, empty key.
    key.Append(prefix);
    key.Append(suffix);
    return !key.Truncated();
}

} // namespace

void IniReadPoint(const char* keyX, const char* ini, IntPoint& out, const char* section, const char* keyY)
{
    out.x = iniGetInt(ini, section, keyX, 0);
    out.y = iniGetInt(ini, section, keyY, 0);
}

int IniReadIntKeyed(const char* prefix, const char* ini, const char* section, const char* suffix)
{
    ComposedKey key;
    if (!Compose(key, prefix, suffix)) {
        // The same 0 that a missing key gives, so a caller cannot tell the two apart.
        return 0;
    }
    return iniGetInt(ini, section, key.c_str(), 0);
}

float IniReadFloatKeyed(const char* prefix, const char* ini, const char* section, const char* suffix)
{
    ComposedKey key;
    if (!Compose(key, prefix, suffix)) {
        return 0.0f;
    }
    return iniGetFloat(ini, section, key.c_str(), 0.0f);
}

bool IniWriteIntKeyed(const char* prefix, const char* ini, const char* section, const char* suffix, int value)
{
    ComposedKey key;
    if (!Compose(key, prefix, suffix)) {
        return false;
    }
    return iniSetInt(ini, section, key.c_str(), value);
}

bool IniWriteFloatKeyed(
    const char* prefix, const char* ini, const char* section, const char* suffix, float value)
{
    ComposedKey key;
    if (!Compose(key, prefix, suffix)) {
        return false;
    }
    return iniSetFloat(ini, section, key.c_str(), value);
}

bool IniWritePoint(const char* prefix, const char* ini, const char* section, IntPoint point)
{
    bool x = IniWriteIntKeyed(prefix, ini, section, "x", point.x);
    // Written even when x failed; joining the two calls with && would skip it.
    bool y = IniWriteIntKeyed(prefix, ini, section, "y", point.y);
    return x && y;
}

bool IniWriteColor(const char* section, const char* ini, PackedColor color)
{
    bool ok = iniSetInt(ini, section, "r", color.red);
    // The call stands left of && so that it always runs: if "r" fails, the other three are still
    // written and the result is false.
    ok = iniSetInt(ini, section, "g", color.green) && ok;
    ok = iniSetInt(ini, section, "b", color.blue) && ok;
    ok = iniSetInt(ini, section, "a", color.alpha) && ok;
    return ok;
}
