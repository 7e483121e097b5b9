/*
 * Keeps one creator per object class in an array indexed by the enum value. Registering overwrites
 * a row or silently refuses a bad one; a lookup first fills the two built-in rows if they are
 * empty, so those need no start-up call.
 */
#include "map/ObjectClass.h"

#include <initializer_list>

namespace Map {

namespace {

ObjectClassInfo registry[kObjectClassCount];

// Plain objects and icons are always there: every fallback ends in one of them.
void InstallBuiltIns()
{
    for (ObjectClass builtIn : {ObjectClass::Object, ObjectClass::Icon}) {
        // A filled row is kept, so a creator registered earlier for Object or Icon survives.
        if (!registry[static_cast<int>(builtIn)].construct) {
            RegisterObjectKind(builtIn);
        }
    }
}

} // namespace

void RegisterObjectClass(ObjectClass objectClass, const ObjectClassInfo& info)
{
    if (!IsKnownObjectClass(objectClass) || info.size <= 0 || !info.construct) {
        return;
    }
    registry[static_cast<int>(objectClass)] = info;
}

const ObjectClassInfo* FindObjectClass(ObjectClass objectClass)
{
    if (!IsKnownObjectClass(objectClass)) {
        return nullptr;
    }
    InstallBuiltIns();
    const ObjectClassInfo& info = registry[static_cast<int>(objectClass)];
    return info.construct ? &info : nullptr;
}

void ResetObjectClassRegistry()
{
    for (ObjectClassInfo& info : registry) {
        info = ObjectClassInfo{};
    }
    InstallBuiltIns();
}

} // namespace Map
