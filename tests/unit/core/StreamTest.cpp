/*
 * Checks the binary file writer and reader against exact bytes. Writer tests close the file by
 * leaving a scope and then compare its contents or read them back; reader tests mostly run on byte
 * strings built in memory. A value read after a string doubles as a position check, because it
 * comes out wrong if the string consumed too few or too many bytes. Failure is remembered by the
 * reader: short data gives zeros or empty text, and the flag stays set until the reader is closed.
 */
#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "engine/debug/ErrorLog.h"
#include "support/ErrorLog.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using testing_support::ErrorLogText;
using testing_support::ReadWholeFile;
using testing_support::TempDir;
using testing_support::WriteWholeFile;

namespace {

// Takes ints so that values above 127 can be listed without narrowing errors, and appends one by
// one so that zero bytes are kept, where a C string would end at the first.
std::string Bytes(std::initializer_list<int> values)
{
    std::string bytes;
    for (int v : values) {
        bytes.push_back(static_cast<char>(v));
    }
    return bytes;
}

} // namespace

TEST(BinaryWriter, StringsAndColoursByteForByte)
{
    TempDir dir;
    std::string path = dir.File("out.bin");
    {
        BinaryWriter writer;
        ASSERT_TRUE(writer.Open(path.c_str()));
        writer.WriteString("");
        writer.WriteString("abc");
        writer.WriteString(nullptr);
        writer.WriteColor(PackedColor(0x11, 0x22, 0x33, 0x44));
        writer.WriteInt32(-2);
        writer.WriteFloat(1.5f);
    }
    // An empty string is a lone 0 with no terminator, "abc" is its length, the characters and a
    // zero, and a null string adds no byte at all. 1.5 is 0x3FC00000, stored low byte first as 0,
    // 0, 0xC0, 0x3F.
    std::string expected
        = Bytes({0, 3, 'a', 'b', 'c', 0, 0x11, 0x22, 0x33, 0x44, 0xFE, 0xFF, 0xFF, 0xFF, 0, 0, 0xC0, 0x3F});
    EXPECT_EQ(ReadWholeFile(path), expected);
}

TEST(BinaryWriter, StringsLongerThan127AreCutSoTheyReadBack)
{
    TempDir dir;
    std::string path = dir.File("long.bin");
    std::string text127(127, 'k');
    std::string text200(200, 'm');
    {
        BinaryWriter writer;
        ASSERT_TRUE(writer.Open(path.c_str()));
        writer.WriteString(text127.c_str());
        writer.WriteString(text200.c_str());
        writer.WriteInt32(77);
    }
    std::string bytes = ReadWholeFile(path);
    ASSERT_EQ(bytes.size(), 1u + 127 + 1 + 1 + 127 + 1 + 4);
    // The first string fills 1 + 127 + 1 = 129 bytes, so offset 129 holds the second length.
    // Written as 200 it would read back as a negative signed byte, which ReadString takes for an
    // empty string.
    EXPECT_EQ(static_cast<unsigned char>(bytes[129]), 127);

    BinaryReader reader;
    ASSERT_TRUE(reader.Open(path.c_str()));
    char text[200];
    EXPECT_TRUE(reader.ReadString(text, sizeof(text)));
    EXPECT_EQ(std::string(text), text127);
    EXPECT_TRUE(reader.ReadString(text, sizeof(text)));
    EXPECT_EQ(std::string(text), std::string(127, 'm'));
    EXPECT_EQ(reader.ReadInt32(), 77);
    EXPECT_FALSE(reader.Failed());
}

TEST(BinaryWriter, WithoutFileWritesNothing)
{
    BinaryWriter writer;
    writer.WriteString("x");
    writer.WriteInt32(1);
    EXPECT_FALSE(writer.IsOpen());
    TempDir dir;
    // Open does not create missing folders, so it fails here.
    EXPECT_FALSE(writer.Open(dir.File("no/such/folder.bin").c_str()));
}

TEST(BinaryReader, ReadsLittleEndianValuesAndSignedLengthStrings)
{
    std::string data = Bytes({0x78, 0x56, 0x34, 0x12, 0x00, 0x00, 0x80, 0xBF, 0xFF, 2, 'h', 'i', 0, 0, 0x80,
        0x05}); // length 0x80: empty, nothing follows
    BinaryReader reader;
    reader.OpenBuffer(data.data(), static_cast<int>(data.size()));
    EXPECT_EQ(reader.ReadInt32(), 0x12345678);
    EXPECT_EQ(reader.ReadFloat(), -1.0f);
    EXPECT_EQ(reader.ReadInt8(), -1);
    char text[16];
    EXPECT_TRUE(reader.ReadString(text, sizeof(text)));
    EXPECT_STREQ(text, "hi");
    EXPECT_TRUE(reader.ReadString(text, sizeof(text))); // length 0
    EXPECT_STREQ(text, "");
    EXPECT_TRUE(reader.ReadString(text, sizeof(text))); // length byte 0x80
    EXPECT_STREQ(text, "");
    EXPECT_EQ(reader.ReadUInt8(), 5);
    // Nothing is left over, so neither kind of empty string consumed more than its length byte.
    EXPECT_EQ(reader.Remaining(), 0);
    EXPECT_FALSE(reader.Failed());
}

TEST(BinaryReader, PastTheEndGivesZerosAndRemembersTheFailure)
{
    std::string data = Bytes({1, 2, 3, 9, 5, 'a', 'b'});
    BinaryReader reader;
    // Only the first 4 of the 7 bytes are handed over; the other 3 serve the string case below.
    reader.OpenBuffer(data.data(), 4);
    EXPECT_EQ(reader.ReadUInt8(), 1);
    EXPECT_EQ(reader.ReadInt32(), 0); // 3 bytes left
    EXPECT_TRUE(reader.Failed());
    // The failed read gives no partial value and moves to the end, so the 3 bytes left cannot be
    // taken by a later, smaller read.
    EXPECT_EQ(reader.Position(), reader.Size());
    EXPECT_EQ(reader.ReadFloat(), 0.0f);
    EXPECT_EQ(reader.ReadUInt8(), 0);

    BinaryReader shortString;
    shortString.OpenBuffer(data.data() + 4, 3); // length 5, two characters
    char text[8] = "junk";
    // The buffer starts out with text, so the empty result below shows that a failed read clears
    // it.
    EXPECT_FALSE(shortString.ReadString(text, sizeof(text)));
    EXPECT_STREQ(text, "");
    EXPECT_TRUE(shortString.Failed());
    shortString.Close();
    EXPECT_FALSE(shortString.Failed());
    EXPECT_EQ(shortString.Size(), 0);
}

TEST(BinaryReader, LongStringIsCutToTheBufferButConsumedWhole)
{
    std::string data = Bytes({10});
    data += "0123456789";
    data.push_back('\0');
    data += Bytes({42, 0, 0, 0});
    BinaryReader reader;
    reader.OpenBuffer(data.data(), static_cast<int>(data.size()));
    // Room for 4 characters and the terminator. All 10 characters and the zero byte must still be
    // skipped, or the 42 at offset 12 would be read from the middle of the text.
    char text[5];
    EXPECT_TRUE(reader.ReadString(text, sizeof(text)));
    EXPECT_STREQ(text, "0123");
    EXPECT_EQ(reader.ReadInt32(), 42);
}

TEST(BinaryReader, ByteLengthStringsReadTheirLengthUnsigned)
{
    struct Case {
        const char* name;
        int length;
        int available; // characters and zero byte present after the length byte
        int capacity;
        bool ok;
        std::string text;
        int position; // after the read
    };
    // A successful read of a non-empty string ends at 1 + length + 1, so 200 characters end at
    // 202. A failed one ends at the end of the data: 1 + 20 = 21.
    const Case cases[] = {
        {"empty: nothing follows", 0, 0, 16, true, "", 1},
        {"short", 3, 4, 16, true, "aaa", 5},
        {"above 127 is a length, not the empty string", 200, 201, 256, true, std::string(200, 'a'), 202},
        {"cut to the buffer, consumed whole", 200, 201, 100, true, std::string(99, 'a'), 202},
        {"the whole 255", 255, 256, 256, true, std::string(255, 'a'), 257},
        {"zero byte missing", 5, 5, 16, false, "", 6},
        {"characters missing", 200, 20, 256, false, "", 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string data = Bytes({c.length});
        data += std::string(static_cast<size_t>(c.available), 'a');
        // Offset 0 holds the length, so the zero byte belongs at length + 1. It is placed only
        // when the row provides room for it; the failing rows contain no zero byte after the
        // length.
        if (c.available > c.length) {
            data[static_cast<size_t>(c.length) + 1] = '\0';
        }
        BinaryReader reader;
        reader.OpenBuffer(data.data(), static_cast<int>(data.size()));
        // Filled with x so that a buffer left untouched cannot pass for an empty result.
        std::vector<char> text(static_cast<size_t>(c.capacity), 'x');
        EXPECT_EQ(reader.ReadByteLengthString(text.data(), c.capacity), c.ok);
        EXPECT_EQ(std::string(text.data()), c.text);
        EXPECT_EQ(reader.Position(), c.position);
        EXPECT_EQ(reader.Failed(), !c.ok);
    }
}

TEST(BinaryReader, SeekOutsideTheDataFails)
{
    std::string data(8, '\0');
    BinaryReader reader;
    reader.OpenBuffer(data.data(), 8);
    // The end itself is a valid position, although nothing can be read there.
    EXPECT_TRUE(reader.Seek(8));
    EXPECT_FALSE(reader.Failed());
    EXPECT_FALSE(reader.Seek(-96620));
    EXPECT_TRUE(reader.Failed());
    EXPECT_EQ(reader.Position(), 8);
}

TEST(BinaryReader, OpenReadsTheWholeFileOrNothing)
{
    TempDir dir;
    WriteWholeFile(dir.File("map.bin"), Bytes({3, 0, 0, 0}));
    BinaryReader reader;
    ASSERT_TRUE(reader.Open(dir.File("map.bin").c_str()));
    EXPECT_EQ(reader.Size(), 4);
    EXPECT_EQ(reader.ReadInt32(), 3);
    // A failed Open also drops the file read before: the size becomes 0 and the old value 3 can no
    // longer be read.
    EXPECT_FALSE(reader.Open(dir.File("missing.bin").c_str()));
    EXPECT_EQ(reader.Size(), 0);
    EXPECT_EQ(reader.ReadInt32(), 0);
    EXPECT_TRUE(reader.Failed());
}

// No file the game reads means NaN or infinity; one reaching a level's arithmetic was undefined
// behaviour at every conversion. A damaged file of many is named a few times, then counted.
TEST(BinaryReader, AFloatThatIsNoFiniteNumberReadsAsZeroAndIsNamed)
{
    TempDir dir;
    testing_support::ScopedCwd cwd(dir.Path());
    dbgCloseLog();
    std::string bytes;
    // Writes the low byte first by shifting, so the file is the same whatever the byte order of
    // the machine.
    auto put = [&bytes](uint32_t bits) {
        for (int i = 0; i < 4; ++i) {
            bytes.push_back(static_cast<char>(bits >> (8 * i)));
        }
    };
    put(0x3FC00000u); // 1.5
    // The eight bad values take bytes 4 to 35, NaN first and then infinity in turn.
    for (int i = 0; i < 8; ++i) {
        put(i % 2 ? 0x7F800000u : 0x7FC00000u); // +inf, NaN
    }
    put(0x7F7FFFFFu); // the largest float stays
    WriteWholeFile("grid.bin", bytes);
    {
        BinaryReader reader;
        ASSERT_TRUE(reader.Open("grid.bin"));
        EXPECT_EQ(reader.ReadFloat(), 1.5f);
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(reader.ReadFloat(), 0.0f) << i;
        }
        EXPECT_EQ(reader.ReadFloat(), 3.40282347e38f);
        // A replaced float does not count as a failed read, so the rest of the file stays usable.
        EXPECT_FALSE(reader.Failed());
    }
    const std::string log = ErrorLogText();
    EXPECT_NE(log.find("grid.bin: the float at byte 4 = nan is not a finite number; 0 is used\n"),
        std::string::npos)
        << log;
    EXPECT_NE(log.find("grid.bin: the float at byte 8 = inf is not a finite number; 0 is used\n"),
        std::string::npos)
        << log;
    // The values at bytes 4, 8, 12, 16 and 20 use up the five single messages. Byte 24 is the
    // sixth, so it appears only in the closing count, 8 - 5 = 3.
    EXPECT_EQ(log.find("byte 24 "), std::string::npos) << log;
    EXPECT_NE(log.find("grid.bin: 3 more floats that are no finite number read as 0\n"), std::string::npos)
        << log;
}
