/*
 * Builds map objects by name, from an ini section or from a binary record. Creation by name runs
 * through Make, which picks the class, finds memory and stamps the id. The two loaders then
 * subscribe the object, load its fields, shift it by the offset, append it to the output list and
 * clone its icon children from the template table. Clones draw their ids from the same counter.
 * The menu flag makes the loaders skip both subscription and children.
 */
#include "map/Factory.h"

#include "core/containers/FixedString.h"
#include "core/debug/GameLog.h"
#include "core/debug/TestFlags.h"
#include "core/events/EventManager.h"
#include "core/memory/Allocator.h"
#include "core/stream/BinaryReader.h"
#include "engine/debug/ErrorLog.h"
#include "engine/ini/Ini.h"
#include "engine/render/RenderMutex.h"
#include "map/HintPopups.h"
#include "map/Map.h"
#include "map/Object.h"
#include "map/RecordValue.h"

#include <mutex>
#include <new>

namespace Map {

cObjectFactory* Factory = nullptr;

using namespace Game;

namespace {

const char* Text(const char* text)
{
    return text ? text : "";
}

bool IsEmpty(const char* text)
{
    return !text || !*text;
}

} // namespace

cObjectFactory::cObjectFactory()
{
    hintWindow_.reset(HintPopups().CreateWindow());
    templates_ = std::make_unique<cChildScriptTable>(kTemplateTableCapacity);
    templates_->SetFactory(this);
}

// The arena belongs to someone else and is merely forgotten here; the window and the templates are
// owned and released, in that order.
cObjectFactory::~cObjectFactory()
{
    arena_ = nullptr;
    hintWindow_.reset();
    templates_.reset();
}

void cObjectFactory::LoadIconTemplates(const char* iconsFile)
{
    templates_->SetFactory(this);
    templates_->LoadFile(iconsFile);
}

cObject* cObjectFactory::Create(const char* typeName, const char* subTypeName)
{
    return Make(typeName, subTypeName, true);
}

cObject* cObjectFactory::CreateTemplate(const char* typeName, const char* subTypeName)
{
    return Make(typeName, subTypeName, false);
}

// An unregistered class is replaced by the plain object class before memory is chosen, so size,
// arena eligibility and constructor all come from the same class entry.
cObject* cObjectFactory::Make(const char* typeName, const char* subTypeName, bool useArena)
{
    ObjectClass objectClass = ChooseObjectClass(NameKeyOf(typeName), NameKeyOf(subTypeName));
    const ObjectClassInfo* info = FindObjectClass(objectClass);
    lastWasFallback_ = info == nullptr;
    if (!info) {
        int index = static_cast<int>(objectClass);
        if (!fallbackLogged_[static_cast<size_t>(index)]) {
            fallbackLogged_[static_cast<size_t>(index)] = true;
            dbgPrintf("[cObjectFactory] %s is not built in: type %s subType %s makes a plain map object\n",
                ObjectClassName(objectClass), Text(typeName), Text(subTypeName));
        }
        objectClass = ObjectClass::Object;
        info = FindObjectClass(objectClass);
    }

    void* memory = nullptr;
    bool fromArena = false;
    // Three conditions must hold for arena memory; if the arena is full, memory stays null and the
    // heap allocation below takes over.
    if (useArena && arena_ && IsArenaClass(objectClass)) {
        memory = arena_->Alloc(info->size);
        fromArena = memory != nullptr;
        if (!fromArena) {
            dbgPrintf("[cObjectFactory] the arena cannot hold %d bytes of %s: taken from the heap\n",
                info->size, ObjectClassName(objectClass));
        }
    }
    if (!memory) {
        memory = ::operator new(static_cast<std::size_t>(info->size));
    }
    cObject* object = info->construct(memory, *this);
    // Arena memory goes with the arena: the map destroys such an object without freeing it.
    if (fromArena) {
        object->flags &= ~DeleteOnRemove;
    } else {
        object->flags |= DeleteOnRemove;
    }
    // Every object made here uses up an id, templates included, so ids run on without regard to
    // where the memory came from.
    object->id = nextId_++;
    object->SetType(typeName);
    if (!IsEmpty(subTypeName)) {
        object->SetSubType(subTypeName);
    }
    if (TestFlags[Game_Log_On_Playback]) {
        LogPrintf("ObjectCreated. id:%d type:%s subtype:%s", object->id, Text(typeName), Text(subTypeName));
    }
    return object;
}

cObject* cObjectFactory::CreateFromIni(
    const char* iniPath, const char* section, ObjectList& out, int parentId, IntPoint offset)
{
    // Refused before anything is created, so no id is consumed and the list stays as it was.
    if (IsEmpty(iniPath) || IsEmpty(section)) {
        return nullptr;
    }
    FixedString<100> typeName(iniGetString(iniPath, section, "type", ""));
    FixedString<100> subTypeName(iniGetString(iniPath, section, "subType", ""));
    cObject* object = Create(typeName.c_str(), subTypeName.c_str());
    if (!menuFlag_) {
        SubscribeObject(object);
    }
    object->parentId = parentId;
    {
        RecordFileScope scope(iniPath);
        object->LoadIni(iniPath, section);
    }
    // The final place must be set before the children are made, since they are placed relative to
    // it. An object loaded at (40, 60) with offset (100, 0) ends at (140, 60).
    IntPoint at = object->RoundedPosition();
    object->SetPosition(IntPoint{at.x + offset.x, at.y + offset.y});
    out.PushBack(object);
    if (!menuFlag_) {
        FixedString<100> childScript(iniGetString(iniPath, section, "childScript", ""));
        CreateChildren(childScript.c_str(), subTypeName.c_str(), out, object);
    }
    return object;
}

bool cObjectFactory::CreateFromBin(BinaryReader& in, ObjectList& out, IntPoint offset)
{
    char typeName[128];
    char subTypeName[128];
    in.ReadString(typeName, sizeof typeName);
    in.ReadString(subTypeName, sizeof subTypeName);
    cObject* object = Create(typeName, subTypeName);
    // Copied at once, because the next Make overwrites the flag.
    bool fallback = lastWasFallback_;
    if (!menuFlag_) {
        SubscribeObject(object);
    }
    object->parentId = -1;
    object->LoadBin(in);
    IntPoint at = object->RoundedPosition();
    object->SetPosition(IntPoint{at.x + offset.x, at.y + offset.y});
    out.PushBack(object);
    // The object is already in the list at this point. Reading on would take the class's own
    // unread fields for the child script name.
    if (fallback) {
        dbgPrintf("[cObjectFactory] binary record of type %s subType %s: %s is not built in, the map "
                  "stream cannot be read past this record's base part\n",
            typeName, subTypeName,
            ObjectClassName(ChooseObjectClass(NameKeyOf(typeName), NameKeyOf(subTypeName))));
        return false;
    }
    // Read even when the menu flag suppresses children, so that the stream ends up at the start of
    // the next record.
    char childScript[128];
    in.ReadString(childScript, sizeof childScript);
    if (!menuFlag_) {
        CreateChildren(childScript, subTypeName, out, object);
    }
    return !in.Failed();
}

void cObjectFactory::CreateChildren(
    const char* childScript, const char* subTypeName, ObjectList& out, cObject* parent)
{
    // The parent's subType serves as the section key, so a parent without one gets no children
    // even if it names a script.
    if (!parent || IsEmpty(childScript) || IsEmpty(subTypeName) || !templates_) {
        return;
    }
    NameKey fileKey = NameKeyOf(childScript);
    NameKey sectionKey = NameKeyOf(subTypeName);
    IntPoint at = parent->RoundedPosition();
    int count = templates_->CountTemplates(sectionKey, fileKey);
    for (int i = 0; i < count; ++i) {
        cObject* child = CloneTemplate(templates_->GetTemplate(sectionKey, fileKey, i), at, parent->id);
        if (child) {
            out.PushBack(child);
        }
    }
}

cObject* cObjectFactory::CloneTemplate(const cObject* templateObject, IntPoint parentPosition, int parentId)
{
    if (!templateObject) {
        return nullptr;
    }
    cObject* clone = templateObject->Clone();
    if (!clone) {
        return nullptr;
    }
    SubscribeObject(clone);
    clone->id = nextId_++;
    clone->parentId = parentId;
    // A template's position is an offset from its parent: a template at (5, -20) under a parent at
    // (300, 200) puts the clone at (305, 180).
    IntPoint offset = templateObject->RoundedPosition();
    clone->SetPosition(IntPoint{offset.x + parentPosition.x, offset.y + parentPosition.y});
    return clone;
}

void SubscribeObject(cObject* object)
{
    // Without an event bus the object simply stays unsubscribed; nothing here retries later.
    if (!object || !EventManager) {
        return;
    }
    for (int event : ObjectKindEvents(object->typeKey, object->subTypeKey)) {
        EventManager->Subscribe(event, object);
    }
}

} // namespace Map
