#pragma once

#include "gamedata/ResourceAmount.h"
#include "gamedata/ResourceSet.h"
#include "gamedata/ResourceValueLevels.h"

class BinaryReader;
class BinaryWriter;

namespace Game {

// The ini and binary forms of the resource records. Ini reads fall back to their defaults (no
// resource, amounts 0); writes return false when a key could not be saved.

// "resource" (a kind name, case ignored) and "resourceValue". An empty or unknown name gives
// (none, 0) whatever "resourceValue" holds; nothing is read while the names table is absent.
ResourceAmount ReadResourceAmount(const char* file, const char* section);
// A kind outside 0..11 writes only an empty "resource"; otherwise the name and "resourceValue".
bool WriteResourceAmount(const char* file, const char* section, const ResourceAmount& amount);
// The kind's name under the key, an empty value for none.
bool WriteResourceName(const char* file, const char* section, const char* key, int kind);

// The twelve keys prefix + kind name ("costWater" for prefix "cost"), default 0; all 0 while the
// names table is absent.
ResourceSet ReadResourceSet(const char* file, const char* section, const char* prefix);
bool WriteResourceSet(const char* file, const char* section, const char* prefix, const ResourceSet& set);

// "resourceValue" for level 0, "resourceValue1" .. "resourceValue3" for levels 1..3, default 0.
ResourceValueLevels ReadResourceValueLevels(const char* file, const char* section);
bool WriteResourceValueLevels(const char* file, const char* section, const ResourceValueLevels& levels);

// Little-endian int32 each: kind and amount (8 bytes); the 12 amounts in kind order (48 bytes);
// levels 0..3 (16 bytes). Writers write nothing without an open file.
ResourceAmount ReadResourceAmountBin(BinaryReader& reader);
ResourceSet ReadResourceSetBin(BinaryReader& reader);
void WriteResourceSetBin(BinaryWriter& writer, const ResourceSet& set);
ResourceValueLevels ReadResourceValueLevelsBin(BinaryReader& reader);
void WriteResourceValueLevelsBin(BinaryWriter& writer, const ResourceValueLevels& levels);

} // namespace Game
