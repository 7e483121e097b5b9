#pragma once

// An object's binary record as the map tool writes it, and reading one back through the factory.

#include "map/Factory.h"
#include "map/Object.h"

#include <gtest/gtest.h>

#include <cstddef>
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

// The record cut to its first keep bytes: the read is refused yet takes every byte, and the
// object the record begins with was made all the same (then destroyed again).
void ExpectCutRecordRefused(Map::cObjectFactory& factory, const std::string& record, std::size_t keep);

// The two forms of a kind's object: made from its ini section, and read back from the binary
// record written from that section.
enum class Form { Ini, Record };

namespace detail {
template <class Case> const char* CaseName(const Case& c)
{
    if constexpr (requires { c.name; }) {
        return c.name;
    } else {
        return c.section;
    }
}
} // namespace detail

// Every case of a kinds' table, each in a fresh level (Level built from the files, no events
// recorded, no workers): the object of the case's section in the form asked is handed to the
// case's check. A case holds a section and a check, and is traced by its name when it has one.
template <class Level, class Cases>
void ExpectEachForm(Form form, const Cases& cases, const typename Level::Files& files, const char* iniPath)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(detail::CaseName(c));
        Level level(files, {}, 0);
        if (form == Form::Ini) {
            ExpectIniForm(*level.factory, iniPath, c.section, c.check);
        } else {
            ExpectRecordReadsBack(*level.factory, iniPath, c.section, c.check);
        }
    }
}

} // namespace testing_support
