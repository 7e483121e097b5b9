#pragma once

#include "game/PlayerCommand.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace Game {

// "data/save.bin": the generator seed (int32), then one record per applied command. A record is the
// type as one byte followed by the nine int32 fields from tick to building key, little-endian and
// without gaps, written field by field so that the layout never depends on the compiler's padding.
constexpr const char* kRecordingPath = "data/save.bin";
constexpr int kRecordingSeedSize = 4;
constexpr int kCommandRecordSize = 37;

void EncodeCommandRecord(const PlayerCommand& command, uint8_t (&out)[kCommandRecordSize]);
PlayerCommand DecodeCommandRecord(const uint8_t* record);

// The playback mode of the game screen.
enum PlaybackMode : int32_t {
    PLAYBACK_LIVE = 0, // recording when Game_Save is set
    PLAYBACK_VISIBLE = 1,
    PLAYBACK_FAST = 2,
    PLAYBACK_ENDED = 3, // the player has control again; nothing is recorded
};

// The level's command stream: the open file while recording, the whole file in memory while
// playing back.
class CommandRecording {
public:
    CommandRecording() = default;
    ~CommandRecording();
    CommandRecording(const CommandRecording&) = delete;
    CommandRecording& operator=(const CommandRecording&) = delete;

    // Creates (replaces) the file and writes the seed. False, with nothing recorded, when the file
    // cannot be created.
    bool StartRecording(const char* path, int32_t seed);
    // Reads the whole file. False when it is missing or shorter than the seed. The data ends with
    // the last whole record: a partial record at the end is dropped (and logged).
    bool LoadPlayback(const char* path, int32_t* seed);
    // Appends the record and flushes it; nothing without a file.
    void Write(const PlayerCommand& command);
    // The next record; false (the command untouched) when no whole record remains.
    bool Read(PlayerCommand* command);
    bool HasRecords() const { return position_ + kCommandRecordSize <= size_; }
    bool IsRecording() const { return file_ != nullptr; }
    // Frees the buffer and closes the file; position and size become 0.
    void Close();

    int Position() const { return position_; }
    int Size() const { return size_; }

private:
    std::FILE* file_ = nullptr;
    unsigned char* data_ = nullptr;
    int position_ = 0;
    int size_ = 0;
};

// The running level's stream and the mode it was opened in (owned by the level's lifecycle).
extern CommandRecording* Recording;
extern int32_t RecordingMode;

// A test facility: "GAME_PLAYBACK_DIR" names a folder of recordings, one a level ("level<N>.bin"),
// so that a run through several levels replays each level's own. The variable is read at each
// level's load.
constexpr const char* kPlaybackDirVariable = "GAME_PLAYBACK_DIR";

// The file a playback of the level reads: "<GAME_PLAYBACK_DIR>/level<N>.bin" while the variable is
// set and not empty, else "data/save.bin".
std::string PlaybackPath(int level);

// The level's recording part: with Game_Playback the level's playback file is read and the seed
// restored (visible or fast mode by Game_Visible_Playback); otherwise, with Game_Save, "data/save.bin"
// is created with the current seed. A playback without a usable file leaves the player in control
// (mode 3).
void CreateRecording(int level);
void DestroyRecording();

} // namespace Game
