/*
 * Takes objects through both of their stored forms and checks the result. SaveObjectRecord turns
 * an ini section into record bytes, LoadObjectRecord turns bytes back into objects, and the Expect
 * functions combine the two with a caller's check. Objects are collected in a created list, which
 * the caller of LoadObjectRecord must pass to DestroyObjects.
 */
#include "support/ObjectRecords.h"

#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "map/Map.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace testing_support {

std::string SaveObjectRecord(Map::cObjectFactory& factory, const char* iniPath, const char* section)
{
    Map::ObjectList created;
    Map::cObject* object = factory.CreateFromIni(iniPath, section, created, -1, IntPoint{0, 0});
    {
        // The block destroys the writer before the file is read back, so no open writer still
        // holds part of the record.
        BinaryWriter out;
        EXPECT_TRUE(out.Open("record.bin"));
        // The object is used unchecked, so the section must be one that makes an object.
        object->SaveBin(out);
        object->WriteChildScript(out);
    }
    DestroyObjects(created);
    return ReadWholeFile("record.bin");
}

RecordRead LoadObjectRecord(Map::cObjectFactory& factory, const std::string& bytes, Map::ObjectList& created)
{
    BinaryReader in;
    in.OpenBuffer(bytes.data(), static_cast<int>(bytes.size()));
    RecordRead read;
    read.ok = factory.CreateFromBin(in, created, IntPoint{0, 0});
    // Taken even when the read failed, since a refused record can still have made its object. The
    // list must be empty on entry, or the first entry is an older object.
    read.object = created.At(0);
    read.remaining = in.Remaining();
    return read;
}

void DestroyObjects(const Map::ObjectList& created)
{
    for (Map::cObject* each : created) {
        // The list itself is left unchanged, so its pointers must not be used afterwards.
        Map::DestroyObject(each);
    }
}

void ExpectIniForm(Map::cObjectFactory& factory, const char* iniPath, const char* section,
    const std::function<void(Map::cObject*)>& check)
{
    Map::ObjectList created;
    check(factory.CreateFromIni(iniPath, section, created, -1, IntPoint{0, 0}));
    DestroyObjects(created);
}

void ExpectRecordReadsBack(Map::cObjectFactory& factory, const char* iniPath, const char* section,
    const std::function<void(Map::cObject*)>& check)
{
    std::string bytes = SaveObjectRecord(factory, iniPath, section);
    Map::ObjectList created;
    RecordRead read = LoadObjectRecord(factory, bytes, created);
    // EXPECT rather than ASSERT lets the function go on after a failure and still reach
    // DestroyObjects.
    EXPECT_TRUE(read.ok);
    EXPECT_EQ(read.remaining, 0);
    check(read.object);
    DestroyObjects(created);
}

void ExpectCutRecordRefused(Map::cObjectFactory& factory, const std::string& record, std::size_t keep)
{
    Map::ObjectList created;
    // keep must be below the record's length, because substr would otherwise return the whole
    // record, which reads successfully.
    RecordRead read = LoadObjectRecord(factory, record.substr(0, keep), created);
    EXPECT_FALSE(read.ok);
    EXPECT_EQ(read.remaining, 0);
    EXPECT_NE(read.object, nullptr);
    DestroyObjects(created);
}

} // namespace testing_support
