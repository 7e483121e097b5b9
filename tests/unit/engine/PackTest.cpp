/*
 * Exercises pack files from the directory format up to reading, unpacking and freeing entries.
 * Most tests build a pack in memory, write it into a temporary folder, open it by relative name
 * and compare what the file functions return. Packs, the ini cache and the error log are global
 * state, so the fixture clears them before and after each of its tests. Buffers from stored
 * entries are shared and counted, which makes the order of reads and frees part of what is tested.
 * Damaged, cut and shrunken packs must give an empty result, or the stated part of it, and keep
 * the other entries readable.
 */
#include "engine/debug/ErrorLog.h"
#include "engine/file/File.h"
#include "engine/ini/Ini.h"
#include "support/ErrorLog.h"
#include "support/PackBuilder.h"
#include "support/TempDir.h"

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using testing_support::CompressedBlock;
using testing_support::ErrorLogText;
using testing_support::PackBuilder;
using testing_support::ScopedCwd;
using testing_support::TempDir;
using testing_support::WriteWholeFile;

namespace {

// The buffer flag records whether the call handed out memory, which a size of 0 alone would not
// tell.
struct Read {
    int size = 0;
    std::string bytes;
    bool buffer = false;
};

Read ReadAll(const char* name)
{
    Read read;
    unsigned char* data = nullptr;
    read.size = fileReadAll(name, &data);
    read.buffer = data != nullptr;
    if (data) {
        read.bytes.assign(reinterpret_cast<char*>(data), static_cast<size_t>(read.size));
    }
    // Called even when the read gave no buffer. Giving the buffer back at once means this helper
    // never keeps a pack entry cached for the checks that follow.
    fileFree(data);
    return read;
}

class Pack : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder is entered first because packs, ini files and the log are found by relative
        // name from here on.
        cwd_ = std::make_unique<ScopedCwd>(dir_.Path());
        packCloseAll();
        dbgCloseLog();
        // The cache keys files by relative name: another folder's "game.ini" may be in it.
        iniFreeCache();
    }
    void TearDown() override
    {
        packCloseAll();
        dbgCloseLog();
        iniFreeCache();
        // Left for last, so that the packs and the log are closed while their folder is still the
        // current one.
        cwd_.reset();
    }
    // Writes the bytes into the test's folder and registers them by bare name, which works because
    // SetUp made that folder current.
    void OpenPack(const std::string& bytes, const char* name = "game.pak")
    {
        WriteWholeFile(dir_.File(name), bytes);
        packOpen(name);
    }
    std::string Log() { return ErrorLogText(dir_.Path()); }

    TempDir dir_;
    std::unique_ptr<ScopedCwd> cwd_;
};

TEST_F(Pack, VersionTwoPadsDataToAnEvenOffset)
{
    // Size at 1..4, "abc" at 5..7, its zero at 8: data at 10 from version 2, at 9 before.
    OpenPack(std::string("\x02\x03\0\0\0abc\0\0XYZ", 13), "v2.pak");
    // An entry is a version byte, a four-byte size with the low byte first, the name, its zero and
    // the data. The lengths 13 and 12 are spelled out because the bytes contain zeros, at which a
    // plain literal would end.
    OpenPack(std::string("\x01\x03\0\0\0def\0XYZ", 12), "v1.pak");
    EXPECT_EQ(ReadAll("abc").bytes, "XYZ");
    EXPECT_EQ(ReadAll("def").bytes, "XYZ");
}

TEST_F(Pack, EntriesAfterEachOtherWithPads)
{
    PackBuilder pack(2);
    pack.Add("data/a.txt", "first").Add("data\\b.txt", "second!").Add("c", "");
    OpenPack(pack.Bytes());
    EXPECT_EQ(ReadAll("data/a.txt").bytes, "first");
    EXPECT_EQ(ReadAll("data/b.txt").bytes, "second!"); // stored with "\", read as "/"
    EXPECT_TRUE(fileExists("data/a.txt"));
    EXPECT_TRUE(packExists("DATA\\B.TXT"));
    EXPECT_FALSE(packExists("data/d.txt"));
}

struct MatchCase {
    const char* entry;
    const char* wanted;
    int result;
};

// As with strcmp, 0 means a match. An entry ending in ".zz" answers to its name without the ending
// and not to its full name. The ending counts in lower case only: "a.ZZ" is an ordinary name, so
// it matches "A.zz" but not "a".
const MatchCase kMatchCases[] = {
    {"data/a.txt", "DATA\\A.TXT", 0},
    {"data/a.txt", "data/a.txt", 0},
    {"data/a.txt.zz", "data/a.txt", 0},
    {"data/a.txt.zz", "Data\\A.TXT", 0},
    {"data/a.txt.zz", "data/a.txt.zz", 1},
    {"data/a.txt", "data/a.tx", 1},
    {"data/a.tx", "data/a.txt", 1},
    {"a.ZZ", "a", 1},
    {"a.ZZ", "A.zz", 0},
    {"zz", "ZZ", 0},
    {"a.zz", "", 1},
    {"", "", 0},
};

TEST(PackNameMatch, CaseSeparatorsAndCompressedEnding)
{
    for (const MatchCase& c : kMatchCases) {
        EXPECT_EQ(packNameMatch(c.entry, c.wanted), c.result) << c.entry << " / " << c.wanted;
    }
    // A null on either side must count as a difference, not as an empty name.
    EXPECT_NE(packNameMatch(nullptr, "a"), 0);
    EXPECT_NE(packNameMatch("a", nullptr), 0);
}

TEST_F(Pack, PackIsReadBeforeTheDisk)
{
    WriteWholeFile(dir_.File("data/x.ini"), "disk");
    WriteWholeFile(dir_.File("data/only.ini"), "disk only");
    OpenPack(PackBuilder(2).Add("data/x.ini", "pack").Bytes());
    EXPECT_EQ(ReadAll("data\\x.ini").bytes, "pack");
    EXPECT_EQ(ReadAll("data/only.ini").bytes, "disk only");
}

TEST_F(Pack, ReadAllIntoReadsThePackBeforeTheDisk)
{
    WriteWholeFile(dir_.File("data/a.txt"), "disk");
    WriteWholeFile(dir_.File("data/only.txt"), "on disk only");
    PackBuilder pack(2);
    pack.Add("data/a.txt", "from the pack").Add("data/c.txt.zz", CompressedBlock("unpacked")).Add("e", "");
    OpenPack(pack.Bytes());
    const std::pair<const char*, std::string> cases[] = {
        {"DATA\\A.TXT", "from the pack"},
        {"data/c.txt", "unpacked"},
        {"data/only.txt", "on disk only"},
        {"e", ""},
    };
    for (const auto& [name, bytes] : cases) {
        std::vector<uint8_t> out;
        // The result is false for an entry without bytes, even though "e" is in the pack, so
        // callers cannot tell empty from missing by it.
        EXPECT_EQ(fileReadAllInto(name, out), !bytes.empty()) << name;
        EXPECT_EQ(std::string(out.begin(), out.end()), bytes) << name;
    }
}

TEST_F(Pack, FirstRegisteredNameStays)
{
    // The second entry differs only in case and the later pack repeats the name; neither may
    // replace what was registered first.
    OpenPack(PackBuilder(2).Add("a.txt", "one").Add("A.TXT", "two").Bytes(), "1.pak");
    OpenPack(PackBuilder(2).Add("a.txt", "three").Bytes(), "2.pak");
    EXPECT_EQ(ReadAll("a.txt").bytes, "one");
}

TEST_F(Pack, MissingEmptyAndRepeatedPacks)
{
    // Missing, unnamed and empty packs are passed over and must not hinder the good pack opened
    // after them. Opening that one twice must do no harm either.
    packOpen("none.pak");
    packOpen("");
    packOpen(nullptr);
    WriteWholeFile(dir_.File("empty.pak"), "");
    packOpen("empty.pak");
    OpenPack(PackBuilder(1).Add("a", "1").Bytes());
    packOpen("game.pak");
    EXPECT_EQ(ReadAll("a").bytes, "1");
}

TEST_F(Pack, ReadersShareOneBufferUntilTheLastFree)
{
    PackBuilder pack(2);
    pack.Add("data/s.bin", "shared");
    OpenPack(pack.Bytes());
    unsigned char* first = nullptr;
    unsigned char* second = nullptr;
    ASSERT_EQ(fileReadAll("data/s.bin", &first), 6);
    ASSERT_EQ(fileReadAll("DATA/S.BIN", &second), 6);
    // The same pointer shows that the second read, despite its other spelling, raised a count
    // instead of loading the entry again.
    EXPECT_EQ(first, second);

    // The pack changes on disk in place; readers of the cached entry keep seeing the old bytes.
    std::string changed = pack.Bytes();
    changed.replace(pack.DataOffsets()[0], 6, "CHANGE");
    // Opened with "r+b" so the bytes are overwritten in place at the same length; "wb" would cut
    // the file to nothing first.
    std::FILE* file = std::fopen(dir_.File("game.pak").c_str(), "r+b");
    std::fwrite(changed.data(), 1, changed.size(), file);
    std::fclose(file);

    fileFree(first);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(second), 6), "shared");
    // This read takes the count from 1 to 2 and back to 1, so the buffer held by second stays and
    // the new bytes on disk are not looked at.
    EXPECT_EQ(ReadAll("data/s.bin").bytes, "shared");
    fileFree(second);
    EXPECT_EQ(ReadAll("data/s.bin").bytes, "CHANGE"); // freed at 0, so read again
}

TEST_F(Pack, ManyReadersDoNotWrapTheCount)
{
    OpenPack(PackBuilder(2).Add("m", "many").Bytes());
    // 300 is more than an 8-bit counter holds. Such a counter would stand at 44 here and reach 0
    // after 44 frees, while the other readers still use the buffer.
    std::vector<unsigned char*> buffers(300, nullptr);
    for (unsigned char*& buffer : buffers) {
        ASSERT_EQ(fileReadAll("m", &buffer), 4);
    }
    // Stops one short of the end, so exactly one reader is left.
    for (size_t i = 0; i + 1 < buffers.size(); ++i) {
        fileFree(buffers[i]);
    }
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffers.back()), 4), "many");
    unsigned char* again = nullptr;
    fileReadAll("m", &again);
    EXPECT_EQ(again, buffers.back());
    fileFree(again);
    fileFree(buffers.back());
}

TEST_F(Pack, CompressedEntryFoundWithoutItsEnding)
{
    std::string data;
    for (int i = 0; i < 1234; ++i) {
        data.push_back(static_cast<char>('a' + i % 7));
    }
    // Bytes 8 to 15 of a block hold the unpacked size as decimal digits. The tests below replace
    // this field.
    ASSERT_EQ(CompressedBlock(data).substr(8, 8), "00001234");
    OpenPack(PackBuilder(2)
                 .Add("data/c.txt.zz", CompressedBlock(data))
                 .Add("data/big.txt.zz", CompressedBlock(data, "00002000"))
                 .Bytes());
    Read read = ReadAll("DATA\\C.TXT");
    EXPECT_EQ(read.size, 1234);
    EXPECT_EQ(read.bytes, data);
    // The size zlib produced counts, not the stated one.
    EXPECT_EQ(ReadAll("data/big.txt").size, 1234);
    EXPECT_EQ(ReadAll("data/c.txt.zz").size, 0);
    // The unpacked copy is the caller's; the cached packed bytes were released.
    EXPECT_EQ(ReadAll("data/c.txt").bytes, data);
}

struct SizeField {
    const char* name;
    std::string field;
};

// Packers wrote the unpacked size in any width: the number ends at the first non-digit, and
// the buffer it sizes must still take the whole stream.
TEST_F(Pack, SizeFieldEndsAtTheFirstNonDigit)
{
    std::string data(3000, 'q');
    const SizeField cases[] = {
        {"spaces", "3000    "},
        {"zeros", std::string("3000\0\0\0\0", 8)},
        {"letters", "3000abcd"},
        {"leadingblanks", "    3000"},
        {"larger", "4000 xyz"},
    };
    // Each good field reads as at least the 3000 bytes the stream needs: "3000abcd" stops at the
    // "a", "    3000" skips its blanks and "4000 xyz" only asks for more room than is used.
    PackBuilder pack(2);
    for (const SizeField& c : cases) {
        ASSERT_EQ(c.field.size(), 8u) << c.name;
        pack.Add(std::string(c.name) + ".zz", CompressedBlock(data, c.field));
    }
    pack.Add("nodigits.zz", CompressedBlock(data, "size    "));
    pack.Add("tooshort.zz", CompressedBlock(data, "2999    "));
    OpenPack(pack.Bytes());
    for (const SizeField& c : cases) {
        Read read = ReadAll(c.name);
        EXPECT_EQ(read.size, 3000) << c.name;
        EXPECT_EQ(read.bytes, data) << c.name;
    }
    // A size that reads as 0 leaves zlib without room: no file. One a byte short gives the file cut
    // to the stated size, as the size zlib produced counts.
    EXPECT_EQ(ReadAll("nodigits").size, 0);
    Read cut = ReadAll("tooshort");
    EXPECT_EQ(cut.size, 2999);
    EXPECT_EQ(cut.bytes, data.substr(0, 2999));
}

struct DamagedBlock {
    const char* name;
    std::string block;
};

TEST_F(Pack, DamagedCompressedEntriesFailAndAreLogged)
{
    std::string data(3000, 'z');
    std::string good = CompressedBlock(data);
    std::string corrupt = good;
    // The flipped bytes lie behind the size field, so the stated size stays right and the damage
    // shows only while unpacking. Exclusive or with a non-zero value is sure to change a byte.
    corrupt[20] = static_cast<char>(corrupt[20] ^ 0x55);
    corrupt[21] = static_cast<char>(corrupt[21] ^ 0x55);
    // The rows fail for different reasons: a block that ends inside its size field, a negative
    // size, a size far beyond what so few bytes can hold, changed data, and a stream without its
    // last three bytes.
    const DamagedBlock cases[] = {
        {"short", good.substr(0, 12)},
        {"sign", CompressedBlock(data, "-0003000")},
        {"absurd", CompressedBlock("tiny", "99999999")},
        {"corrupt", corrupt},
        {"cut", good.substr(0, good.size() - 3)},
    };
    PackBuilder pack(2);
    for (const DamagedBlock& c : cases) {
        pack.Add(std::string(c.name) + ".zz", c.block);
    }
    OpenPack(pack.Bytes());
    for (const DamagedBlock& c : cases) {
        Read read = ReadAll(c.name);
        EXPECT_EQ(read.size, 0) << c.name;
        EXPECT_FALSE(read.buffer) << c.name;
    }
    std::string log = Log();
    size_t lines = 0;
    // Each failed entry must log one "Unpack" line, so the count has to equal the number of rows:
    // fewer means a silent failure, more means a repeated report.
    for (size_t at = log.find("Unpack"); at != std::string::npos; at = log.find("Unpack", at + 1)) {
        ++lines;
    }
    EXPECT_EQ(lines, std::size(cases)) << log;
}

TEST_F(Pack, ABlockStatedSmallerThanItUnpacksToIsCutAndLogged)
{
    std::string data;
    for (int i = 0; i < 3000; ++i) {
        data.push_back(static_cast<char>('a' + i % 11));
    }
    // The field says 1000 while the stream holds 3000. Unlike the damaged blocks above, this one
    // still gives a buffer with the first 1000 bytes, and the log tells of the loss.
    OpenPack(PackBuilder(2).Add("small.zz", CompressedBlock(data, "00001000")).Bytes());
    Read read = ReadAll("small");
    EXPECT_EQ(read.size, 1000);
    EXPECT_EQ(read.bytes, data.substr(0, 1000));
    EXPECT_NE(
        Log().find("Unpack small.zz: the stream holds more than the stated 1000 bytes"), std::string::npos)
        << Log();
}

TEST(PackInflate, BlockRulesDirectly)
{
    std::string block = CompressedBlock("hello");
    // Starts as a pointer that is neither null nor usable, so the checks prove that packInflate
    // sets it itself.
    unsigned char* out = reinterpret_cast<unsigned char*>(1);
    EXPECT_EQ(packInflate(
                  reinterpret_cast<const unsigned char*>(block.data()), static_cast<int>(block.size()), &out),
        5);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(std::memcmp(out, "hello", 5), 0);
    fileFree(out);
    // A null source gives 0 and sets the output to null, whatever length is passed, so the pointer
    // freed above does not linger.
    EXPECT_EQ(packInflate(nullptr, 40, &out), 0);
    EXPECT_EQ(out, nullptr);
}

TEST_F(Pack, DamagedDirectoryKeepsTheEntriesBeforeTheDamage)
{
    // The second entry claims 1000 bytes but only three follow. It is dropped, while "ok" in front
    // of it stays readable.
    std::string runsPast = PackBuilder(2).Add("ok", "fine").AddRaw("past", 1000, "abc").Bytes();
    OpenPack(runsPast, "1.pak");
    std::string noEnd = std::string("\x01\x02\0\0\0ab", 8) + "cd";
    OpenPack(noEnd, "2.pak");
    // The name is closed by a zero and its one data byte is there, so its length of 1024 is the
    // only reason to refuse it.
    std::string longName = std::string("\x01\x01\0\0\0", 5) + std::string(1024, 'n') + std::string("\0x", 2);
    OpenPack(longName, "3.pak");
    EXPECT_EQ(ReadAll("ok").bytes, "fine");
    EXPECT_FALSE(packExists("past"));
    EXPECT_FALSE(packExists("abcd"));
    EXPECT_FALSE(packExists(std::string(1024, 'n').c_str()));
}

TEST_F(Pack, NamesLongerThanSixtyOneCharactersAreNotRegistered)
{
    std::string name61(61, 'a');
    std::string name62(62, 'b');
    OpenPack(PackBuilder(2).Add(name61, "ok").Add(name62, "long").Bytes());
    EXPECT_EQ(ReadAll(name61.c_str()).bytes, "ok");
    EXPECT_FALSE(packExists(name62.c_str()));
    // A name that is too long is left out altogether; it must not turn up cut to its first 61
    // characters.
    EXPECT_FALSE(packExists(name62.substr(0, 61).c_str()));
}

TEST_F(Pack, TruncatedAtEveryOffsetFailsCleanly)
{
    std::string big(700, 'B');
    PackBuilder pack(2);
    pack.Add("data/one.txt", "first entry").Add("data/two.bin.zz", CompressedBlock(big)).Add("three", "3");
    std::string whole = pack.Bytes();
    std::vector<size_t> offsets = pack.DataOffsets();
    // For each entry, the pack length at which its last data byte is present. One byte less and
    // the entry must read as empty.
    const size_t ends[] = {offsets[0] + 11, offsets[1] + CompressedBlock(big).size(), offsets[2] + 1};
    // Makes sure the last entry ends with the file, so "three" is readable at the full length
    // alone.
    ASSERT_EQ(ends[2], whole.size());
    for (size_t length = 0; length <= whole.size(); ++length) {
        // Without this the names from the length before would stay registered, and the pack of the
        // same name would not be read afresh.
        packCloseAll();
        OpenPack(whole.substr(0, length));
        SCOPED_TRACE(length);
        EXPECT_EQ(ReadAll("data/one.txt").bytes, length >= ends[0] ? "first entry" : "");
        EXPECT_EQ(ReadAll("data/two.bin").bytes, length >= ends[1] ? big : "");
        EXPECT_EQ(ReadAll("three").bytes, length >= ends[2] ? "3" : "");
    }
}

TEST_F(Pack, PackShrunkAfterOpeningGivesNoUnreadBytes)
{
    PackBuilder pack(2);
    pack.Add("a", std::string(100, 'a')).Add("b", std::string(100, 'b'));
    OpenPack(pack.Bytes());
    // Cuts the file in the middle of the data of "b" after the directory was read, so the entry is
    // still known with 100 bytes but only 50 can be read. Those 50 must not be handed out as a
    // result.
    std::filesystem::resize_file(dir_.File("game.pak"), pack.DataOffsets()[1] + 50);
    Read read = ReadAll("b");
    EXPECT_EQ(read.size, 0);
    EXPECT_FALSE(read.buffer);
    EXPECT_EQ(ReadAll("a").bytes, std::string(100, 'a'));
    EXPECT_NE(Log().find("short read"), std::string::npos);
}

TEST_F(Pack, DirectoryRemoveModeAndRemoveEntry)
{
    std::string bytes = PackBuilder(2).Add("a", "1").Add("b", "2").Bytes();
    OpenPack(bytes);
    WriteWholeFile(dir_.File("other.pak"), PackBuilder(2).Add("A", "x").Bytes());
    std::FILE* other = std::fopen(dir_.File("other.pak").c_str(), "rb");
    // In this mode the directory is a list of names to take out: "A" in other.pak removes "a" of
    // the open pack, and "b" is not touched. The stream is the caller's to close.
    packReadDirectory(other, static_cast<int64_t>(PackBuilder(2).Add("A", "x").Bytes().size()), kPackRemove);
    std::fclose(other);
    EXPECT_FALSE(packExists("a"));
    EXPECT_TRUE(packExists("b"));

    unsigned char* held = nullptr;
    ASSERT_EQ(fileReadAll("b", &held), 1);
    packRemoveEntry("B");
    EXPECT_FALSE(packExists("b"));
    EXPECT_EQ(held[0], '2'); // a reader's bytes outlive the entry
    fileFree(held);
}

TEST_F(Pack, CloseAllKeepsBuffersStillHeld)
{
    OpenPack(PackBuilder(2).Add("a", "held").Bytes());
    unsigned char* held = nullptr;
    ASSERT_EQ(fileReadAll("a", &held), 4);
    // Closing forgets the names at once, but a buffer with a reader lives on until that reader
    // frees it.
    packCloseAll();
    EXPECT_FALSE(packExists("a"));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(held), 4), "held");
    fileFree(held);
}

TEST_F(Pack, OpenFromConfigUsesGameIniPack)
{
    // The path has a backslash, as such ini files do, and must still open data/all.pak. The ini
    // cache was emptied in SetUp, so this game.ini is the one that gets read.
    WriteWholeFile(dir_.File("game.ini"), "[main]\r\npack=data\\all.pak\r\n");
    WriteWholeFile(dir_.File("data/all.pak"), PackBuilder(2).Add("p", "from config").Bytes());
    packOpenFromConfig();
    EXPECT_EQ(ReadAll("p").bytes, "from config");
}

} // namespace
