/*
 * Checks how player commands become fixed-size records, how a save file holds a seed followed by
 * those records, and how the playback flags decide what a level start does with that file. The
 * expected bytes are put together by hand with Le32 and ExpectedRecord, so an encoder and decoder
 * that are wrong in the same way still fail. The plain tests drive one recording object on a path
 * of their own. The RecordingPartTest cases go through CreateRecording instead, which works on
 * process-wide flags, RandomSeed and relative paths, so flags and seed must be set before the
 * call.
 */
#include "game/CommandRecording.h"
#include "core/debug/TestFlags.h"
#include "core/util/Random.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using testing_support::ReadWholeFile;
using testing_support::ScopedCwd;
using testing_support::TempDir;
using testing_support::WriteWholeFile;

// Shifting the value instead of copying its memory puts the low byte first on any host: 0x01020304
// gives the bytes 04 03 02 01.
std::string Le32(uint32_t v)
{
    std::string bytes;
    for (int i = 0; i < 4; ++i) {
        bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
    return bytes;
}

// Every field gets a different value, so two fields swapped in the record show up in the
// comparison. The negative x and the largest y also catch a lost sign bit.
Game::PlayerCommand Distinct()
{
    Game::PlayerCommand command(Game::CMD_BUILD_AT_PLACE);
    command.tick = 0x01020304;
    command.x = -2;
    command.y = 0x7FFFFFFF;
    command.reserved1 = 5;
    command.reserved2 = 6;
    command.objectId = 0x11223344;
    command.button = 1;
    command.reserved3 = 7;
    command.buildingKey = 0xA1B2C3D4u;
    return command;
}

// The record as the file format lays it out: the type byte, then the nine fields from tick to
// building key, little-endian, no gaps.
std::string ExpectedRecord()
{
    // The x of -2 appears as its two's complement bit pattern, 0xFFFFFFFE.
    return std::string(1, '\x04') + Le32(0x01020304) + Le32(0xFFFFFFFEu) + Le32(0x7FFFFFFF) + Le32(5)
        + Le32(6) + Le32(0x11223344) + Le32(1) + Le32(7) + Le32(0xA1B2C3D4u);
}

TEST(CommandRecord, ThirtySevenBytesTypeByteThenNineLittleEndianFields)
{
    uint8_t record[Game::kCommandRecordSize];
    Game::EncodeCommandRecord(Distinct(), record);
    std::string expected = ExpectedRecord();
    // One type byte and nine fields of four bytes make 1 + 36 = 37. This guards the hand-built
    // string itself before the encoder is measured against it.
    ASSERT_EQ(expected.size(), 37u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(record), sizeof record), expected);

    Game::PlayerCommand back = Game::DecodeCommandRecord(record);
    Game::PlayerCommand original = Distinct();
    EXPECT_EQ(back.type, original.type);
    EXPECT_EQ(back.tick, original.tick);
    EXPECT_EQ(back.x, original.x);
    EXPECT_EQ(back.y, original.y);
    EXPECT_EQ(back.reserved1, original.reserved1);
    EXPECT_EQ(back.reserved2, original.reserved2);
    EXPECT_EQ(back.objectId, original.objectId);
    EXPECT_EQ(back.button, original.button);
    EXPECT_EQ(back.reserved3, original.reserved3);
    EXPECT_EQ(back.buildingKey, original.buildingKey);
}

TEST(CommandRecording, FileIsTheSeedThenOneRecordPerWrite)
{
    TempDir dir;
    std::string path = dir.File("save.bin");
    {
        // The inner scope destroys the recording before the complete file is compared below.
        Game::CommandRecording recording;
        ASSERT_TRUE(recording.StartRecording(path.c_str(), -123456789));
        recording.Write(Distinct());
        // Flushed at once: a crash keeps what was written.
        EXPECT_EQ(ReadWholeFile(path).size(), 4u + 37u);
        Game::PlayerCommand start(Game::CMD_START_LEVEL);
        start.tick = 75;
        recording.Write(start);
    }
    // The start command sets just its type and tick, so the rest pins the constructor's defaults:
    // objectId is -1, written as 0xFFFFFFFF, and the other fields are 0.
    std::string start = std::string(1, '\x01') + Le32(75) + Le32(0) + Le32(0) + Le32(0) + Le32(0)
        + Le32(0xFFFFFFFFu) + Le32(0) + Le32(0) + Le32(0);
    EXPECT_EQ(ReadWholeFile(path), Le32(static_cast<uint32_t>(-123456789)) + ExpectedRecord() + start);
}

TEST(CommandRecording, PlaybackNeedsTheSeedAndReadsOnlyWholeRecords)
{
    TempDir dir;
    std::string path = dir.File("save.bin");
    // Each row is a whole file, whether it loads, and how many records Read must hand out. Loading
    // needs the four seed bytes; a seed with no record behind it still loads.
    struct Row {
        std::string bytes;
        bool loads;
        int records;
    };
    const Row rows[] = {
        {"", false, 0},
        {"\x01\x02\x03", false, 0},
        {Le32(99), true, 0},
        {Le32(99) + ExpectedRecord(), true, 1},
        // A record cut short by a crash ends the data; it is never read past.
        {Le32(99) + ExpectedRecord() + ExpectedRecord().substr(0, 36), true, 1},
        {Le32(99) + ExpectedRecord() + ExpectedRecord() + "\x01", true, 2},
    };
    for (const Row& row : rows) {
        WriteWholeFile(path, row.bytes);
        Game::CommandRecording recording;
        int32_t seed = 0;
        // The byte count identifies the failing row, since the contents are not printable.
        ASSERT_EQ(recording.LoadPlayback(path.c_str(), &seed), row.loads) << row.bytes.size();
        if (!row.loads) {
            continue;
        }
        EXPECT_EQ(seed, 99);
        int read = 0;
        Game::PlayerCommand command;
        while (recording.Read(&command)) {
            EXPECT_EQ(command.tick, 0x01020304);
            ++read;
        }
        EXPECT_EQ(read, row.records) << row.bytes.size();
        EXPECT_FALSE(recording.HasRecords());
        // The position may not pass the end even with a partial record left over: the fifth row
        // has 4 + 37 + 36 = 77 bytes and yields one record.
        EXPECT_LE(recording.Position(), static_cast<int>(row.bytes.size()));
    }
}

TEST(CommandRecording, MissingFileLoadsNothing)
{
    TempDir dir;
    Game::CommandRecording recording;
    // A failed load must leave the caller's seed as it was, and a failed Read the caller's
    // command, so both start with recognisable values.
    int32_t seed = 5;
    EXPECT_FALSE(recording.LoadPlayback(dir.File("none.bin").c_str(), &seed));
    EXPECT_EQ(seed, 5);
    Game::PlayerCommand command(Game::CMD_CHEAT);
    EXPECT_FALSE(recording.Read(&command));
    EXPECT_EQ(command.type, Game::CMD_CHEAT);
}

// Runs each case in its own temporary directory with an empty data folder, because CreateRecording
// uses paths relative to the working directory.
class RecordingPartTest : public ::testing::Test {
protected:
    RecordingPartTest()
        : cwd(dir.Path())
    {
        std::filesystem::create_directories(dir.Path() / "data");
    }
    ~RecordingPartTest() override
    {
        // This body runs before the members are destroyed, so the recording is gone while its
        // directory still exists. The flags outlive the fixture and would change the next test if
        // left set.
        Game::DestroyRecording();
        for (TestFlag flag : {Game_Save, Game_Playback, Game_Visible_Playback}) {
            GetTestFlag(flag) = 0;
        }
    }

    // The order of these two matters: cwd is constructed from dir and destroyed before it.
    TempDir dir;
    ScopedCwd cwd;
};

TEST_F(RecordingPartTest, SaveWritesTheCurrentSeed)
{
    GetTestFlag(Game_Save) = 1;
    RandomSeed = 0x12345678;
    Game::CreateRecording(1);
    EXPECT_EQ(Game::RecordingMode, Game::PLAYBACK_LIVE);
    ASSERT_TRUE(Game::Recording->IsRecording());
    // The recording is still open here, so the seed has to reach the file at creation and not at
    // the first command.
    EXPECT_EQ(ReadWholeFile("data/save.bin"), Le32(0x12345678));
}

TEST_F(RecordingPartTest, PlaybackRestoresTheSeedAndIgnoresSave)
{
    WriteWholeFile("data/save.bin", Le32(0xCAFEBABEu) + ExpectedRecord());
    // With both flags set playback wins; otherwise the file about to be replayed would be
    // overwritten by a new recording.
    GetTestFlag(Game_Save) = 1;
    GetTestFlag(Game_Playback) = 1;
    for (int visible : {0, 1}) {
        GetTestFlag(Game_Visible_Playback) = static_cast<int16_t>(visible);
        // Resetting the seed on each pass makes sure the second load restores it too, and not just
        // the first.
        RandomSeed = 1;
        Game::CreateRecording(1);
        EXPECT_EQ(RandomSeed, static_cast<int32_t>(0xCAFEBABEu));
        EXPECT_EQ(Game::RecordingMode, visible ? Game::PLAYBACK_VISIBLE : Game::PLAYBACK_FAST);
        EXPECT_FALSE(Game::Recording->IsRecording());
        EXPECT_TRUE(Game::Recording->HasRecords());
    }
    // The recording is not replaced by the playback.
    EXPECT_EQ(ReadWholeFile("data/save.bin").size(), 41u);
}

TEST_F(RecordingPartTest, PlaybackWithoutAFileLeavesThePlayerInControl)
{
    GetTestFlag(Game_Playback) = 1;
    RandomSeed = 77;
    Game::CreateRecording(1);
    EXPECT_EQ(Game::RecordingMode, Game::PLAYBACK_ENDED);
    EXPECT_EQ(RandomSeed, 77);
    // Two bytes cannot hold the seed, so a damaged file has the same outcome as a missing one.
    WriteWholeFile("data/save.bin", "\x01\x02");
    Game::CreateRecording(1);
    EXPECT_EQ(Game::RecordingMode, Game::PLAYBACK_ENDED);
}

} // namespace

// With a folder of recordings named, each level replays its own file and data/save.bin is left
// unread; a level without one in the folder is played, not replayed from another level's.
TEST_F(RecordingPartTest, PlaybackFolderChoosesEachLevelsRecording)
{
    // Ties the environment variable to a scope, so it is removed even when a fatal assertion
    // leaves the test early.
    struct ScopedVariable {
        explicit ScopedVariable(const std::string& value)
        {
            setenv(Game::kPlaybackDirVariable, value.c_str(), 1);
        }
        ~ScopedVariable() { unsetenv(Game::kPlaybackDirVariable); }
    };
    std::filesystem::create_directories("recordings");
    WriteWholeFile("data/save.bin", Le32(11) + ExpectedRecord());
    WriteWholeFile("recordings/level3.bin", Le32(33) + ExpectedRecord());
    // This file holds a seed and no records, which is enough for the level to count as replayed.
    WriteWholeFile("recordings/level12.bin", Le32(1212));
    GetTestFlag(Game_Playback) = 1;
    {
        ScopedVariable folder("recordings");
        EXPECT_EQ(Game::PlaybackPath(3), "recordings/level3.bin");
        const struct {
            int level;
            int32_t seed; // the seed after the load: 7 where nothing was read
            int32_t mode;
        } rows[] = {
            {3, 33, Game::PLAYBACK_FAST},
            {12, 1212, Game::PLAYBACK_FAST},
            {4, 7, Game::PLAYBACK_ENDED},
            {1, 7, Game::PLAYBACK_ENDED},
        };
        for (const auto& row : rows) {
            // Set anew for each row, so a seed restored by the row before cannot pass for this
            // one's.
            RandomSeed = 7;
            Game::CreateRecording(row.level);
            EXPECT_EQ(RandomSeed, row.seed) << row.level;
            EXPECT_EQ(Game::RecordingMode, row.mode) << row.level;
        }
    }
    {
        // A variable that is set but empty counts as no folder.
        ScopedVariable empty("");
        EXPECT_EQ(Game::PlaybackPath(3), "data/save.bin");
    }
    // With the variable gone the level number no longer matters: level 3 takes seed 11 from
    // data/save.bin, not 33 from its own file.
    RandomSeed = 7;
    Game::CreateRecording(3);
    EXPECT_EQ(RandomSeed, 11);
}
