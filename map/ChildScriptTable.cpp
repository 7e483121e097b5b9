/*
 * Reads icon lists from ini files into template objects and then answers lookups by list section
 * and file together. LoadFile appends one entry per list and needs the factory set beforehand;
 * CountTemplates and GetTemplate both go through Find. The entries hold raw owning pointers, which
 * FreeEntry destroys, also when the table itself goes.
 */
#include "map/ChildScriptTable.h"

#include "core/containers/FixedString.h"
#include "core/ini/SectionList.h"
#include "engine/debug/ErrorLog.h"
#include "engine/ini/Ini.h"
#include "map/Factory.h"
#include "map/Map.h"
#include "map/Object.h"
#include "map/RecordValue.h"

#include <cstdio>

namespace Map {

cChildScriptTable::cChildScriptTable(int capacity)
{
    entries_.Reserve(capacity);
}

cChildScriptTable::~cChildScriptTable()
{
    for (TemplateEntry& entry : entries_) {
        FreeEntry(entry);
    }
    entries_.Free();
}

void cChildScriptTable::FreeEntry(TemplateEntry& entry)
{
    for (cObject* object : entry.templates) {
        DestroyObject(object);
    }
    // Without the release the list would keep pointers to destroyed objects.
    entry.templates.Release();
}

void cChildScriptTable::LoadFile(const char* iconsFile)
{
    // Without a factory no template can be made, so the call returns before reading or logging
    // anything.
    if (!iconsFile || !*iconsFile || !factory_) {
        return;
    }
    SectionList sections;
    sections.Load(iconsFile);
    NameKey fileKey = NameKeyOf(iconsFile);
    int lists = 0;
    for (int s = 0; s < sections.Count(); ++s) {
        const char* listSection = sections.Name(s);
        if (iniGetInt(iconsFile, listSection, "isList", 0) == 0) {
            continue;
        }
        TemplateEntry entry;
        entry.fileKey = fileKey;
        entry.sectionKey = NameKeyOf(listSection);
        // Keys run from "1" upwards and the first absent or empty one ends the list: with keys 1,
        // 2 and 4 only two templates are made.
        for (int i = 1; i <= kMaxListKeys; ++i) {
            char key[8];
            std::snprintf(key, sizeof key, "%d", i);
            FixedString<100> templateSection(iniGetString(iconsFile, listSection, key, ""));
            if (templateSection.Empty()) {
                break;
            }
            FixedString<100> type(iniGetString(iconsFile, templateSection.c_str(), "type", ""));
            FixedString<100> subType(iniGetString(iconsFile, templateSection.c_str(), "subType", ""));
            if (type.Empty()) {
                dbgPrintf("%s: list \"%s\" key %d names section \"%s\", which has no type: that icon is a "
                          "plain object\n",
                    iconsFile, listSection, i, templateSection.c_str());
            }
            if (cObject* object = factory_->CreateTemplate(type.c_str(), subType.c_str())) {
                RecordFileScope scope(iconsFile);
                object->LoadIni(iconsFile, templateSection.c_str());
                entry.templates.PushBack(object);
            }
        }
        // The entry is added even when its list gave no templates; CountTemplates then returns 0,
        // just as for an unknown section.
        entries_.PushBack(entry);
        // The pushed copy owns the templates now; the local's list goes without them.
        entry.templates.Release();
        ++lists;
    }
    if (lists == 0) {
        // The objects naming this file would silently lose their signs, bars and markers.
        dbgPrintf("%s is missing or holds no icon list: the objects naming it get no icons\n", iconsFile);
    }
}

const TemplateEntry* cChildScriptTable::Find(NameKey sectionKey, NameKey fileKey) const
{
    // Both keys must match, since two files may use the same section name. If a file was loaded
    // twice, the earlier entry wins.
    for (const TemplateEntry& entry : entries_) {
        if (entry.fileKey == fileKey && entry.sectionKey == sectionKey) {
            return &entry;
        }
    }
    return nullptr;
}

int cChildScriptTable::CountTemplates(NameKey sectionKey, NameKey fileKey) const
{
    const TemplateEntry* entry = Find(sectionKey, fileKey);
    return entry ? entry->templates.Count() : 0;
}

cObject* cChildScriptTable::GetTemplate(NameKey sectionKey, NameKey fileKey, int index) const
{
    const TemplateEntry* entry = Find(sectionKey, fileKey);
    // An unknown entry is caught here, while the index is left to the list's own range handling.
    return entry ? entry->templates.At(index) : nullptr;
}

} // namespace Map
