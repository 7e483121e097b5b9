#pragma once

#include "core/containers/InlineArray.h"
#include "engine/util/Point.h"
#include "map/ChildScriptTable.h"
#include "map/ObjectClass.h"

#include <array>
#include <cstddef>
#include <memory>

class BinaryReader;
class cArenaAllocator;

namespace Map {

class cObject;
class cHintWindow;

// The objects one create call made: the object first, then its icon children.
using ObjectList = InlineArray<cObject*, 10>;

// Turns type and subType names into map objects of the right class, gives them ids, subscribes
// them to their kinds' events, loads and places them and clones their icon children.
class cObjectFactory {
public:
    static constexpr int kTemplateTableCapacity = 100;

    cObjectFactory();
    ~cObjectFactory();
    cObjectFactory(const cObjectFactory&) = delete;
    cObjectFactory& operator=(const cObjectFactory&) = delete;

    // The class of the pair, from the arena when the class is marked for it and there is one;
    // the next id, the type and subType. Never null: a pair without a registered class gives a
    // plain map object (logged once per class).
    cObject* Create(const char* typeName, const char* subTypeName);
    // As Create, always from the general heap: icon templates outlive every level's arena.
    cObject* CreateTemplate(const char* typeName, const char* subTypeName);
    // Reads the section's object, loads it, places it at its rounded position plus the offset and
    // appends it and its children to out. The object, or null without a section.
    cObject* CreateFromIni(
        const char* iniPath, const char* section, ObjectList& out, int parentId, IntPoint offset);
    // The same for one binary record. False when the record could not be read whole: the stream
    // ran out, or the record's class is not registered, so that its own fields and everything
    // after them cannot be parsed (the object of the base part is still appended).
    bool CreateFromBin(BinaryReader& in, ObjectList& out, IntPoint offset);
    void CreateChildren(const char* childScript, const char* subTypeName, ObjectList& out, cObject* parent);
    cObject* CloneTemplate(const cObject* templateObject, IntPoint parentPosition, int parentId);

    void SetArena(cArenaAllocator* arena) { arena_ = arena; }
    cArenaAllocator* Arena() const { return arena_; }
    void SetNextId(int id) { nextId_ = id; }
    int NextId() const { return nextId_; }
    void SetMenuFlag(bool on) { menuFlag_ = on ? 1 : 0; }
    bool MenuFlag() const { return menuFlag_ != 0; }
    cHintWindow* HintWindow() const { return hintWindow_.get(); }
    cChildScriptTable& Templates() { return *templates_; }
    // Reads an icons file into the template table.
    void LoadIconTemplates(const char* iconsFile);

private:
    cObject* Make(const char* typeName, const char* subTypeName, bool useArena);

    cArenaAllocator* arena_ = nullptr;
    // The program's one hint popup window, made by the interface; the factory owns it.
    std::unique_ptr<cHintWindow> hintWindow_;
    std::unique_ptr<cChildScriptTable> templates_;
    int nextId_ = 1;
    uint8_t menuFlag_ = 0;
    // Whether the last Make fell back to a plain object for a class nobody registered.
    bool lastWasFallback_ = false;
    // One line per class in gerr.log from the game's one factory: a level holds many objects of
    // one kind.
    std::array<bool, static_cast<size_t>(ObjectClass::Count)> fallbackLogged_{};
};

// The one factory, from start-up to shutdown.
extern cObjectFactory* Factory;

// Subscribes the object to its kind's events on the running level's bus.
void SubscribeObject(cObject* object);

} // namespace Map
