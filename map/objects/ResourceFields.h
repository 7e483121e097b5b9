#pragma once

#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "engine/ini/Ini.h"
#include "gamedata/ResourceIo.h"
#include "gamedata/ResourceNames.h"
#include "map/RecordFields.h"

#include <cstdint>

namespace Map {

// How a saved ini section shows a resource amount of no kind.
enum class NoResourceSaved {
    // Neither key.
    Omitted,
    // "resource" empty, no "resourceValue".
    AsEmptyName,
    // "resource" empty and "resourceValue" all the same.
    WithValue,
};

// A resource kind and its amount: two int32 in the record, the kind passed through checkKind on
// reading; "resource" (a name) and "resourceValue" in the ini form.
template <typename CheckKind>
void ResourceAmountField(
    RecordFields& fields, int32_t& kind, int32_t& amount, CheckKind checkKind, NoResourceSaved none)
{
    fields.Custom(
        [&](BinaryReader& in) {
            kind = checkKind(in.ReadInt32());
            amount = in.ReadInt32();
        },
        [&](const char* iniPath, const char* section) {
            Game::ResourceAmount read = Game::ReadResourceAmount(iniPath, section);
            kind = read.kind;
            amount = read.amount;
        },
        [&](BinaryWriter& out) {
            out.WriteInt32(kind);
            out.WriteInt32(amount);
        },
        [&](const char* iniPath, const char* section) {
            if (none == NoResourceSaved::WithValue) {
                Game::WriteResourceName(iniPath, section, "resource", kind);
                iniSetInt(iniPath, section, "resourceValue", amount);
            } else if (Game::IsResourceKind(kind) || none == NoResourceSaved::AsEmptyName) {
                Game::WriteResourceAmount(iniPath, section, Game::ResourceAmount{kind, amount});
            }
        });
}

// A resource kind alone: an int32 in the record, passed through checkKind on reading; its name
// under key in the ini form, empty for none.
template <typename CheckKind>
void ResourceKindField(RecordFields& fields, const char* key, int32_t& kind, CheckKind checkKind)
{
    fields.Custom([&](BinaryReader& in) { kind = checkKind(in.ReadInt32()); },
        [&](const char* iniPath, const char* section) {
            kind = Game::ResourceNames::FindKind(iniGetString(iniPath, section, key, ""));
        },
        [&](BinaryWriter& out) { out.WriteInt32(kind); },
        [&](const char* iniPath, const char* section) {
            iniSetString(
                iniPath, section, key, kind == Game::kNoResource ? "" : Game::ResourceNames::GetName(kind));
        });
}

// An amount of every resource: one int32 each in the record, the prefixed resource names in the
// ini form.
inline void ResourceSetField(RecordFields& fields, const char* prefix, Game::ResourceSet& set)
{
    fields.Custom([&](BinaryReader& in) { set = Game::ReadResourceSetBin(in); },
        [&](const char* iniPath, const char* section) {
            set = Game::ReadResourceSet(iniPath, section, prefix);
        },
        [&](BinaryWriter& out) { Game::WriteResourceSetBin(out, set); },
        [&](const char* iniPath, const char* section) {
            Game::WriteResourceSet(iniPath, section, prefix, set);
        });
}

} // namespace Map
