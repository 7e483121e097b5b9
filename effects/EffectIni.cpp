/*
 * Reads effect settings through the engine's ini functions. Strings are returned as owned copies,
 * while counts and times go through BoundedValue with a lower limit of 0 and the caller's maximum,
 * labelled with their section and key.
 */
#include "effects/EffectIni.h"

#include "engine/ini/Ini.h"
#include "engine/util/FileValue.h"

namespace FxManager {

std::string EffectString(const char* file, const char* section, const char* key, const char* def)
{
    const char* value = iniGetString(file, section, key, def);
    // A null result becomes an empty string, since building a std::string from null is undefined.
    return value ? std::string(value) : std::string();
}

int EffectInt(const char* file, const char* section, const char* key, int def)
{
    return iniGetInt(file, section, key, def);
}

namespace {

std::string KeyName(const char* section, const char* key)
{
    // Section "Fire" and key "delay" give "[Fire] delay"; a null section gives "[] delay".
    return "[" + std::string(section ? section : "") + "] " + key;
}

} // namespace

int EffectCount(const char* file, const char* section, const char* key, int maximum)
{
    return BoundedValue(file, KeyName(section, key), iniGetInt(file, section, key, 0), 0, maximum);
}

float EffectFloat(const char* file, const char* section, const char* key, float def)
{
    return iniGetFloat(file, section, key, def);
}

float EffectSeconds(const char* file, const char* section, const char* key, float maximum)
{
    return BoundedValue(file, KeyName(section, key), iniGetFloat(file, section, key, 0.0f), 0.0f, maximum);
}

std::string NumberedSection(const char* section, const char* infix, int i)
{
    // "Totem", "Fx" and 2 give "TotemFx2". Unlike in KeyName, the section must not be null.
    return std::string(section) + infix + std::to_string(i);
}

} // namespace FxManager
