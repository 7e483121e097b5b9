/*
 * Moves resource amounts, resource sets and per-level values between memory and ini sections or
 * binary streams. ReadResourceAmount and ReadResourceSet look names up in the ResourceNames table,
 * so it must be created before they can return anything but defaults; the ini writers take names
 * from the constant array and work without it. Keys are composed one at a time in a buffer reused
 * by each loop. The binary functions handle bare int32 values without names or counts, so the
 * order of the calls alone gives a value its meaning.
 */
#include "gamedata/ResourceIo.h"

#include "core/containers/FixedString.h"
#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "engine/ini/Ini.h"
#include "gamedata/ResourceNames.h"

namespace Game {

namespace {

constexpr const char* kResourceKey = "resource";
constexpr const char* kResourceValueKey = "resourceValue";

// Ini keys stay below 255 characters; a longer composed key is treated as absent.
using KeyText = FixedString<255>;

// Clears first because callers reuse one buffer for all kinds: prefix "cost" and suffix "Wood"
// give "costWood". False means the text was cut, and a cut key could match a different entry, so
// callers must skip it.
bool ComposeKey(KeyText& key, const char* prefix, const char* suffix)
{
    key.Clear();
    key.Append(prefix);
    key.Append(suffix);
    return !key.Truncated();
}

} // namespace

ResourceAmount ReadResourceAmount(const char* file, const char* section)
{
    ResourceAmount result;
    if (!ResourceNames::Instance()) {
        return result;
    }
    const char* name = iniGetString(file, section, kResourceKey, "");
    if (!name || !*name) {
        return result;
    }
    result.kind = ResourceNames::FindKind(name);
    // FindKind has already set the kind to kNoResource for an unknown name, so returning here
    // keeps amount 0.
    if (result.kind == kNoResource) {
        return result;
    }
    result.amount = iniGetInt(file, section, kResourceValueKey, 0);
    return result;
}

bool WriteResourceAmount(const char* file, const char* section, const ResourceAmount& amount)
{
    // An older "resourceValue" stays in the section; ReadResourceAmount returns at the empty name
    // before it gets there.
    if (!IsResourceKind(amount.kind)) {
        return iniSetString(file, section, kResourceKey, "");
    }
    bool ok = iniSetString(file, section, kResourceKey, kResourceKindNames[amount.kind]);
    // The call stands left of && so the amount is written even when the name failed; ok then
    // carries that failure into the result.
    return iniSetInt(file, section, kResourceValueKey, amount.amount) && ok;
}

bool WriteResourceName(const char* file, const char* section, const char* key, int kind)
{
    return iniSetString(file, section, key, IsResourceKind(kind) ? kResourceKindNames[kind] : "");
}

ResourceSet ReadResourceSet(const char* file, const char* section, const char* prefix)
{
    ResourceSet set;
    if (!ResourceNames::Instance()) {
        return set;
    }
    KeyText key;
    for (int k = 0; k < kResourceCount; ++k) {
        // A kind whose key does not fit keeps the 0 that the new set starts with.
        if (ComposeKey(key, prefix, ResourceNames::GetName(k))) {
            set.amounts[k] = iniGetInt(file, section, key.c_str(), 0);
        }
    }
    return set;
}

bool WriteResourceSet(const char* file, const char* section, const char* prefix, const ResourceSet& set)
{
    bool ok = true;
    KeyText key;
    for (int k = 0; k < kResourceCount; ++k) {
        // One key that does not fit makes the result false, but the remaining kinds are still
        // saved.
        if (!ComposeKey(key, prefix, kResourceKindNames[k])) {
            ok = false;
            continue;
        }
        ok = iniSetInt(file, section, key.c_str(), set.amounts[k]) && ok;
    }
    return ok;
}

ResourceValueLevels ReadResourceValueLevels(const char* file, const char* section)
{
    ResourceValueLevels levels;
    levels.values[0] = iniGetInt(file, section, kResourceValueKey, 0);
    KeyText key;
    // Level 0 uses the bare key, so the numbered keys start at 1; level 2 reads "resourceValue2".
    for (int level = 1; level < ResourceValueLevels::kLevels; ++level) {
        key.Clear();
        key.AppendFormat("%s%d", kResourceValueKey, level);
        levels.values[level] = iniGetInt(file, section, key.c_str(), 0);
    }
    return levels;
}

bool WriteResourceValueLevels(const char* file, const char* section, const ResourceValueLevels& levels)
{
    bool ok = iniSetInt(file, section, kResourceValueKey, levels.values[0]);
    KeyText key;
    for (int level = 1; level < ResourceValueLevels::kLevels; ++level) {
        key.Clear();
        key.AppendFormat("%s%d", kResourceValueKey, level);
        ok = iniSetInt(file, section, key.c_str(), levels.values[level]) && ok;
    }
    return ok;
}

ResourceAmount ReadResourceAmountBin(BinaryReader& reader)
{
    ResourceAmount result;
    // Two separate statements fix the order in the stream: kind first, then amount.
    result.kind = reader.ReadInt32();
    result.amount = reader.ReadInt32();
    return result;
}

ResourceSet ReadResourceSetBin(BinaryReader& reader)
{
    ResourceSet set;
    for (int k = 0; k < kResourceCount; ++k) {
        set.amounts[k] = reader.ReadInt32();
    }
    return set;
}

void WriteResourceSetBin(BinaryWriter& writer, const ResourceSet& set)
{
    // Must run in the same kind order as ReadResourceSetBin, since nothing in the stream marks
    // which kind a value belongs to.
    for (int k = 0; k < kResourceCount; ++k) {
        writer.WriteInt32(set.amounts[k]);
    }
}

ResourceValueLevels ReadResourceValueLevelsBin(BinaryReader& reader)
{
    ResourceValueLevels levels;
    for (int level = 0; level < ResourceValueLevels::kLevels; ++level) {
        levels.values[level] = reader.ReadInt32();
    }
    return levels;
}

void WriteResourceValueLevelsBin(BinaryWriter& writer, const ResourceValueLevels& levels)
{
    for (int level = 0; level < ResourceValueLevels::kLevels; ++level) {
        writer.WriteInt32(levels.values[level]);
    }
}

} // namespace Game
