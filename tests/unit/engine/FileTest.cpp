/*
 * Checks reading, writing, saving and freeing through the file functions, against real files on
 * disk. The disk tests enter a temporary folder and use relative names, with either separator, so
 * nothing outside that folder is touched. Contents are prepared and checked with the support
 * helpers rather than the functions under test, and a buffer handed out by fileReadAll goes back
 * through fileFree.
 */
#include "engine/file/File.h"
#include "support/PackBuilder.h"
#include "support/TempDir.h"

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using testing_support::CompressedBlock;
using testing_support::ReadWholeFile;
using testing_support::ScopedCwd;
using testing_support::TempDir;
using testing_support::WriteWholeFile;

namespace {

// Turns the buffer form into a string so that results compare easily. The length comes from the
// return value and not from a terminator, so zero bytes survive; a null buffer becomes an empty
// string. The buffer is freed here, after its bytes are copied.
std::string ReadAll(const char* name, int* size = nullptr)
{
    unsigned char* data = nullptr;
    int n = fileReadAll(name, &data);
    if (size) {
        *size = n;
    }
    std::string bytes
        = data ? std::string(reinterpret_cast<char*>(data), static_cast<size_t>(n)) : std::string();
    fileFree(data);
    return bytes;
}

TEST(FileDisk, ReadAllAcceptsEitherSeparator)
{
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    // The explicit length 3 matters: built from the literal alone, the string would end at the
    // zero byte and hold just "a".
    WriteWholeFile(dir.File("data/sub/x.bin"), std::string("a\0b", 3));
    int size = 0;
    EXPECT_EQ(ReadAll("data\\sub\\x.bin", &size), std::string("a\0b", 3));
    EXPECT_EQ(size, 3);
    EXPECT_EQ(ReadAll("data/sub/x.bin"), std::string("a\0b", 3));
    EXPECT_TRUE(fileExists("data\\sub\\x.bin"));
}

TEST(FileDisk, MissesGiveZeroAndNoBuffer)
{
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    WriteWholeFile(dir.File("empty.bin"), "");
    WriteWholeFile(dir.File("Data/Case.bin"), "x");
    for (const char* name : {"", "missing.bin", "empty.bin", "data/case.bin", "data"}) {
        // A non-null start value shows that a miss overwrites the caller's pointer with null
        // instead of leaving it as it was.
        unsigned char* data = reinterpret_cast<unsigned char*>(1);
        EXPECT_EQ(fileReadAll(name, &data), 0) << name;
        EXPECT_EQ(data, nullptr) << name;
    }
    EXPECT_EQ(fileReadAll(nullptr, nullptr), 0);
    EXPECT_FALSE(fileExists("missing.bin"));
    EXPECT_FALSE(fileExists("data/case.bin")); // the disk keeps letter case
    EXPECT_FALSE(fileExists(nullptr));
}

TEST(FileDisk, CompressedDiskFileIsUnpacked)
{
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    // The long run of one letter packs well and the different tail shows that unpacking reaches
    // the end: 5000 + 4 = 5004 bytes are expected, not the packed size.
    std::string text(5000, 'q');
    text += "tail";
    WriteWholeFile(dir.File("data/t.txt.zz"), CompressedBlock(text));
    int size = 0;
    EXPECT_EQ(ReadAll("data\\t.txt.zz", &size), text);
    EXPECT_EQ(size, static_cast<int>(text.size()));
}

// The vector form answers as the buffer form does: the same bytes for the same names, nothing for
// the same misses.
TEST(FileDisk, ReadAllIntoMatchesReadAll)
{
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    std::string packed(5000, 'q');
    packed += "tail";
    WriteWholeFile(dir.File("data/sub/x.bin"), std::string("a\0b", 3));
    WriteWholeFile(dir.File("data/t.txt.zz"), CompressedBlock(packed));
    WriteWholeFile(dir.File("data/broken.zz"), "not a block");
    WriteWholeFile(dir.File("empty.bin"), "");
    WriteWholeFile(dir.File("Data/Case.bin"), "x");
    struct Case {
        const char* name;
        bool found;
        std::string bytes;
    };
    const Case cases[] = {
        {"data\\sub\\x.bin", true, std::string("a\0b", 3)},
        {"data/sub/x.bin", true, std::string("a\0b", 3)},
        {"data/t.txt.zz", true, packed},
        {"data/broken.zz", false, ""},
        {"empty.bin", false, ""},
        {"missing.bin", false, ""},
        {"data/case.bin", false, ""},
        {"data", false, ""},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        // The vector starts with three bytes, so a miss passes only if the call empties it, and a
        // hit only if the old contents are replaced rather than extended.
        std::vector<uint8_t> out{1, 2, 3};
        EXPECT_EQ(fileReadAllInto(c.name, out), c.found) << c.name;
        EXPECT_EQ(std::string(out.begin(), out.end()), c.bytes) << c.name;
        EXPECT_EQ(ReadAll(c.name), c.bytes) << c.name;
    }
    std::vector<uint8_t> out{1};
    EXPECT_FALSE(fileReadAllInto(nullptr, out));
    EXPECT_TRUE(out.empty());
}

TEST(FileDisk, OpenModesReadWriteAppend)
{
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    std::FILE* file = fileOpen("sub\\w.bin", kFileWrite);
    EXPECT_EQ(file, nullptr); // folders are not created
    std::filesystem::create_directories(dir.Path() / "sub");
    file = fileOpen("sub\\w.bin", kFileWrite);
    ASSERT_NE(file, nullptr);
    fileWrite(file, "hello", 5);
    EXPECT_EQ(ReadWholeFile(dir.File("sub/w.bin")), "hello"); // flushed at once
    fileClose(file);

    file = fileOpen("sub/w.bin", kFileAppend);
    fileWrite(file, "!!", 2);
    fileClose(file);

    file = fileOpen("sub/w.bin", kFileRead);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(fileSize(file), 7);
    char buffer[8] = {};
    fileSeek(file, 2);
    // Seeking to 2 in a file of 7 bytes leaves 5, so a request for 8 gives a short count. The
    // buffer was zeroed, which leaves the terminator that the string comparison below needs.
    EXPECT_EQ(fileRead(file, buffer, 8), 5);
    EXPECT_STREQ(buffer, "llo!!");
    EXPECT_EQ(fileRead(file, nullptr, 8), 0);
    fileClose(file);

    file = fileOpen("sub/w.bin", 0); // "r+b"
    ASSERT_NE(file, nullptr);
    // Mode 0 opens the existing file without emptying it, so one byte written at the start changes
    // "hello!!" into "Jello!!" and keeps the rest.
    fileWrite(file, "J", 1);
    fileClose(file);
    EXPECT_EQ(ReadWholeFile(dir.File("sub/w.bin")), "Jello!!");

    EXPECT_EQ(fileOpen("", kFileRead), nullptr);
    EXPECT_EQ(fileClose(nullptr), 0);
    EXPECT_EQ(fileSize(nullptr), 0);
}

TEST(FileDisk, SaveBufferReplacesWholeAndLeavesNoTemporaryFile)
{
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    // The old file is far longer than the new text; a save that wrote over it without cutting it
    // would leave old bytes behind.
    WriteWholeFile(dir.File("s/a.ini"), std::string(10000, 'o'));
    EXPECT_TRUE(fileSaveBuffer("s\\a.ini", "new", 3));
    EXPECT_EQ(ReadWholeFile(dir.File("s/a.ini")), "new");
    EXPECT_TRUE(fileSaveBuffer("s/b.ini", "", 0));
    EXPECT_TRUE(std::filesystem::exists(dir.File("s/b.ini")));
    EXPECT_FALSE(fileSaveBuffer("nofolder/a.ini", "x", 1));
    EXPECT_FALSE(fileSaveBuffer("s/c.ini", nullptr, 1));
    // Two entries are expected, a.ini and b.ini. The refused save of c.ini must not create a file,
    // and a temporary file left by a save would raise the count.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path() / "s")) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 2);
}

TEST(FileDisk, FreeOfHeapBuffer)
{
    void* buffer = fileAlloc(64);
    ASSERT_NE(buffer, nullptr);
    std::memset(buffer, 1, 64);
    fileFree(buffer); // ASan reports a leak or a bad free
    fileFree(nullptr);
}

} // namespace
