/*
 * Keeps one shared table of kind names and answers lookups in both directions, index to name and
 * name to index. Create and Destroy bound its lifetime, and the static lookups test for it
 * themselves, so they can be called at any time and then give an empty name or kNoResource.
 */
#include "gamedata/ResourceNames.h"

#include "core/ini/Translation.h"

#include "engine/util/StringUtil.h"
#include <memory>

namespace Game {

namespace {

std::unique_ptr<ResourceNames>& Table()
{
    // A function-local static is built on first use, so the holder exists whichever code asks for
    // it first.
    static std::unique_ptr<ResourceNames> table;
    return table;
}

} // namespace

ResourceNames::ResourceNames()
{
    for (auto& name : names_) {
        name.Clear();
    }
    for (int k = 0; k < kResourceCount; ++k) {
        names_[k].Set(kResourceKindNames[k]);
    }
}

void ResourceNames::Create()
{
    // A second call keeps the existing table, so pointers from Instance() stay valid.
    if (!Table()) {
        Table() = std::make_unique<ResourceNames>();
    }
}

void ResourceNames::Destroy()
{
    Table().reset();
}

ResourceNames* ResourceNames::Instance()
{
    return Table().get();
}

const char* ResourceNames::GetName(int kind)
{
    const ResourceNames* table = Instance();
    if (!table || !IsResourceKind(kind)) {
        return "";
    }
    return table->names_[kind].c_str();
}

int ResourceNames::FindKind(const char* text)
{
    const ResourceNames* table = Instance();
    if (!table || !text || !*text) {
        return kNoResource;
    }
    // A linear search over the twelve names; "cowmilk" matches "CowMilk" and gives 6.
    for (int k = 0; k < kResourceCount; ++k) {
        if (strCompareNoCase(table->names_[k].c_str(), text) == 0) {
            return k;
        }
    }
    return kNoResource;
}

const char16_t* GetBonusName(int kind)
{
    FixedString<100> key("#BONUS_NAME_");
    // Takes the name from the constant array, so the key is right even without the table: kind 2
    // gives "#BONUS_NAME_Wood".
    if (IsResourceKind(kind)) {
        key.Append(kResourceKindNames[kind]);
    }
    return GetTranslation(key.c_str());
}

} // namespace Game
