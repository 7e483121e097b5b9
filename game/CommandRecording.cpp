/*
 * Records a level's player commands to a binary file, or reads them back for replay. The file
 * starts with the random seed, followed by fixed-size records without separators, so encoding and
 * decoding must agree on every offset. CreateRecording chooses between live play, recording and
 * playback from the test flags and sets the shared Recording and RecordingMode, which
 * DestroyRecording resets.
 */
#include "game/CommandRecording.h"

#include "core/debug/TestFlags.h"
#include "core/util/Random.h"
#include "engine/debug/ErrorLog.h"
#include "engine/file/File.h"

#include <cstdlib>

namespace Game {

CommandRecording* Recording = nullptr;
int32_t RecordingMode = PLAYBACK_LIVE;

namespace {

// Stores the lowest byte first whatever the host's byte order: 258 becomes 2, 1, 0, 0.
void PutInt32(uint8_t* at, int32_t value)
{
    uint32_t bits = static_cast<uint32_t>(value);
    at[0] = static_cast<uint8_t>(bits);
    at[1] = static_cast<uint8_t>(bits >> 8);
    at[2] = static_cast<uint8_t>(bits >> 16);
    at[3] = static_cast<uint8_t>(bits >> 24);
}

int32_t GetInt32(const uint8_t* at)
{
    // Each byte is widened to unsigned before shifting, since 128 or more shifted by 24 would
    // overflow a signed int.
    uint32_t bits = static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8
        | static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
    return static_cast<int32_t>(bits);
}

} // namespace

// One type byte and nine 4-byte fields make 37 bytes. Field i starts at 1 + 4 * i, so objectId (i
// = 5) sits at 21, where DecodeCommandRecord reads it. Reordering the array changes the file
// format.
void EncodeCommandRecord(const PlayerCommand& command, uint8_t (&out)[kCommandRecordSize])
{
    out[0] = static_cast<uint8_t>(command.type);
    const int32_t fields[9] = {command.tick, command.x, command.y, command.reserved1, command.reserved2,
        command.objectId, command.button, command.reserved3, static_cast<int32_t>(command.buildingKey)};
    for (int i = 0; i < 9; ++i) {
        PutInt32(out + 1 + 4 * i, fields[i]);
    }
}

PlayerCommand DecodeCommandRecord(const uint8_t* record)
{
    PlayerCommand command(record[0]);
    command.tick = GetInt32(record + 1);
    command.x = GetInt32(record + 5);
    command.y = GetInt32(record + 9);
    command.reserved1 = GetInt32(record + 13);
    command.reserved2 = GetInt32(record + 17);
    command.objectId = GetInt32(record + 21);
    command.button = GetInt32(record + 25);
    command.reserved3 = GetInt32(record + 29);
    command.buildingKey = static_cast<uint32_t>(GetInt32(record + 33));
    return command;
}

CommandRecording::~CommandRecording()
{
    Close();
}

bool CommandRecording::StartRecording(const char* path, int32_t seed)
{
    Close();
    file_ = fileOpen(path, kFileWrite);
    // On failure file_ stays null, and later Write calls drop their commands silently.
    if (!file_) {
        dbgPrintf("recording: cannot create %s\n", path);
        return false;
    }
    uint8_t bytes[kRecordingSeedSize];
    PutInt32(bytes, seed);
    fileWrite(file_, bytes, kRecordingSeedSize);
    return true;
}

// Reads the whole file into memory, which this object owns until Close. On failure the caller's
// seed is left untouched.
bool CommandRecording::LoadPlayback(const char* path, int32_t* seed)
{
    Close();
    unsigned char* data = nullptr;
    int size = fileReadAll(path, &data);
    if (size < kRecordingSeedSize) {
        if (data) {
            fileFree(data);
        }
        dbgPrintf("recording: %s holds no seed\n", path);
        return false;
    }
    data_ = data;
    *seed = GetInt32(data_);
    position_ = kRecordingSeedSize;
    // Integer division rounds down to whole records: with 37-byte records, 100 bytes after the
    // seed keep 74 and drop 26, so Read never decodes a partial record.
    int whole = (size - kRecordingSeedSize) / kCommandRecordSize * kCommandRecordSize;
    if (whole != size - kRecordingSeedSize) {
        dbgPrintf("recording: %s ends inside a record; %d bytes dropped\n", path,
            size - kRecordingSeedSize - whole);
    }
    size_ = kRecordingSeedSize + whole;
    return true;
}

void CommandRecording::Write(const PlayerCommand& command)
{
    if (!file_) {
        return;
    }
    uint8_t record[kCommandRecordSize];
    EncodeCommandRecord(command, record);
    fileWrite(file_, record, kCommandRecordSize);
}

bool CommandRecording::Read(PlayerCommand* command)
{
    // At the end of the data the caller's command is left as it was.
    if (!data_ || !HasRecords()) {
        return false;
    }
    *command = DecodeCommandRecord(data_ + position_);
    position_ += kCommandRecordSize;
    return true;
}

// Both loaders call this first, so one object never holds a file and a playback buffer together.
// Clearing the pointers makes a repeated call harmless.
void CommandRecording::Close()
{
    if (data_) {
        fileFree(data_);
        data_ = nullptr;
    }
    if (file_) {
        fileClose(file_);
        file_ = nullptr;
    }
    position_ = 0;
    size_ = 0;
}

// With the variable set, each level has its own file, such as level7.bin in that directory; unset
// or empty, every level shares kRecordingPath.
std::string PlaybackPath(int level)
{
    const char* dir = std::getenv(kPlaybackDirVariable);
    if (!dir || !*dir) {
        return kRecordingPath;
    }
    return std::string(dir) + "/level" + std::to_string(level) + ".bin";
}

void CreateRecording(int level)
{
    DestroyRecording();
    Recording = new CommandRecording();
    RecordingMode = PLAYBACK_LIVE;
    if (GetTestFlag(Game_Playback) != 0) {
        int32_t seed = 0;
        const std::string path = PlaybackPath(level);
        if (Recording->LoadPlayback(path.c_str(), &seed)) {
            // Playback has to start from the recorded seed, or random draws would differ from
            // those the commands were made under.
            RandomSeed = seed;
            RecordingMode = GetTestFlag(Game_Visible_Playback) != 0 ? PLAYBACK_VISIBLE : PLAYBACK_FAST;
        } else {
            // Nothing to replay: the player plays, unrecorded.
            RecordingMode = PLAYBACK_ENDED;
        }
        // Playback takes precedence: with both flags set nothing is recorded, even if loading
        // failed.
        return;
    }
    if (GetTestFlag(Game_Save) != 0) {
        // The result is ignored, so the level goes on unrecorded if the file cannot be created.
        Recording->StartRecording(kRecordingPath, RandomSeed);
    }
}

void DestroyRecording()
{
    // The destructor closes the file or frees the buffer; deleting null is allowed, so no check is
    // needed.
    delete Recording;
    Recording = nullptr;
    RecordingMode = PLAYBACK_LIVE;
}

} // namespace Game
