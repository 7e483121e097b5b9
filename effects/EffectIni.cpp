#include "effects/EffectIni.h"

#include "engine/ini/Ini.h"

namespace FxManager {

std::string EffectString(const char* file, const char* section, const char* key, const char* def)
{
    const char* value = iniGetString(file, section, key, def);
    return value ? std::string(value) : std::string();
}

int EffectInt(const char* file, const char* section, const char* key, int def)
{
    return iniGetInt(file, section, key, def);
}

float EffectFloat(const char* file, const char* section, const char* key, float def)
{
    return iniGetFloat(file, section, key, def);
}

std::string NumberedSection(const char* section, const char* infix, int i)
{
    return std::string(section) + infix + std::to_string(i);
}

} // namespace FxManager
