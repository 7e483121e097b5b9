#pragma once

#include "core/containers/HeapArray.h"
#include "core/containers/InlineArray.h"
#include "core/util/NameKey.h"

namespace Map {

class cObject;
class cObjectFactory;

using TemplateList = InlineArray<cObject*, 10>;

// The icon templates one list section of one icons file gives the objects of a subType.
struct TemplateEntry {
    NameKey fileKey = 0; // key of the icons file name
    NameKey sectionKey = 0; // key of the list section's name: the subType served
    TemplateList templates;
};

// The icon templates read at start-up from the icons files, cloned as children of every object
// whose "childScript" names a file and whose subType has a list section there. The table owns
// the templates; they are never placed on a map.
class cChildScriptTable {
public:
    static constexpr int kMaxListKeys = 30;

    explicit cChildScriptTable(int capacity);
    ~cChildScriptTable();
    cChildScriptTable(const cChildScriptTable&) = delete;
    cChildScriptTable& operator=(const cChildScriptTable&) = delete;

    // Set before a file is read: the templates are made by this factory.
    void SetFactory(cObjectFactory* factory) { factory_ = factory; }
    // Every list section ("isList" not 0) of the file becomes one entry.
    void LoadFile(const char* iconsFile);

    int CountTemplates(NameKey sectionKey, NameKey fileKey) const;
    // Null when there is no such entry or index.
    cObject* GetTemplate(NameKey sectionKey, NameKey fileKey, int index) const;

    void Reserve(int capacity) { entries_.Reserve(capacity); }
    // Out of range: a shared empty entry.
    TemplateEntry& EntryAt(int index) { return entries_.At(index); }
    // Destroys the entry's templates and releases its list.
    void FreeEntry(TemplateEntry& entry);

    int Count() const { return entries_.Count(); }
    int Capacity() const { return entries_.Capacity(); }

private:
    const TemplateEntry* Find(NameKey sectionKey, NameKey fileKey) const;

    HeapArray<TemplateEntry> entries_;
    cObjectFactory* factory_ = nullptr;
};

} // namespace Map
