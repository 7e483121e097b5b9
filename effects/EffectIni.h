#pragma once

#include <string>

namespace FxManager {

// The effects' keys, read once each: an ini value lives only until the next few reads.
std::string EffectString(const char* file, const char* section, const char* key, const char* def = "");
int EffectInt(const char* file, const char* section, const char* key, int def = 0);
// A number of parts to make: held to 0..maximum (logged when outside).
int EffectCount(const char* file, const char* section, const char* key, int maximum);
float EffectFloat(const char* file, const char* section, const char* key, float def = 0.0f);
// A time in seconds: held to 0..maximum, NaN read as 0 (logged when outside).
float EffectSeconds(const char* file, const char* section, const char* key, float maximum);
// "<section>Fx<i>" and the like: the section name of a numbered part.
std::string NumberedSection(const char* section, const char* infix, int i);

} // namespace FxManager
