#pragma once

// An object's binary record as the map tool writes it, and reading one back through the factory.

#include "map/Factory.h"
#include "map/Object.h"

#include <functional>
#include <string>

namespace testing_support {

// The record of the section's object: its fields, then its child script. The object and its
// children are destroyed again; the record passes through "record.bin" in the working folder.
std::string SaveObjectRecord(Map::cObjectFactory& factory, const char* iniPath, const char* section);

struct RecordRead {
    Map::cObject* object = nullptr;
    bool ok = false;
    int remaining = -1;
};

// Reads one record from the bytes; the objects it made are added to created, the first is the
// record's own.
RecordRead LoadObjectRecord(Map::cObjectFactory& factory, const std::string& bytes, Map::ObjectList& created);

void DestroyObjects(const Map::ObjectList& created);

// Makes the section's object from the ini file at (0, 0), hands it to check (null when the
// section makes none) and destroys it with its children.
void ExpectIniForm(Map::cObjectFactory& factory, const char* iniPath, const char* section,
    const std::function<void(Map::cObject*)>& check);

// Saves the section's object as its record and reads it back: the read succeeds and takes every
// byte, and check is handed the object read.
void ExpectRecordReadsBack(Map::cObjectFactory& factory, const char* iniPath, const char* section,
    const std::function<void(Map::cObject*)>& check);

} // namespace testing_support
