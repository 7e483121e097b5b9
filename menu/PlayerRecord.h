#pragma once

#include <cstdint>
#include <string_view>

namespace Game {
struct LevelStatistics;
}

// The current player's settings and progress, read from and written to that player's section of
// "profile.ini". Levels are numbered 1..30; the per-level arrays hold level k at index k - 1.
struct PlayerRecord {
    static constexpr int kLevels = 30;
    static constexpr int kAchievements = 23;
    static constexpr float kMusicOnVolume = 0.7f;
    static constexpr float kSoundOnVolume = 1.0f;

    uint8_t expert = 0; // second play-through
    int32_t level = 1; // to play next
    int32_t levelMax = 1; // highest opened
    int32_t scores[kLevels + 1] = {}; // [0]: before level 1; [k]: the total after level k
    uint8_t perfect[kLevels] = {}; // won within the bonus time
    int32_t times[kLevels] = {}; // seconds of the last win
    int32_t achievements[kAchievements] = {};
    int32_t tipsShown[kLevels] = {};
    float musicVolume = 1.0f;
    float soundVolume = 1.0f;
    uint8_t isMusic = 1;
    uint8_t isSound = 1;
    uint8_t tips = 1;
    uint8_t fullscreen = 0;

    // Nothing for an empty name or a player the profile store refuses. Missing or out-of-range keys
    // read as their defaults; fullscreen takes the screen's current mode.
    void Load(const char* name);
    void Save(const char* name) const;
    void LoadAchievements(const char* name);
    void SaveAchievements(const char* name) const;

    // Puts the volumes and switches into effect; asks for a screen-mode switch when the player's
    // choice differs from the screen, and opens every level with the test switch.
    void Apply();
    // Switching on from off restores the default volume (music 0.7, sound 1.0); switching off
    // stores volume 0.
    void SetMusicOn(bool on);
    void SetSoundOn(bool on);
    // The second play-through: progress cleared, tips and settings kept.
    void StartExpertMode();
    // The totals before and after the level go into the statistics; a won level of the record
    // keeps its new total, its time in seconds and whether it was perfect.
    void RecordLevelResult(int level, Game::LevelStatistics& statistics);

    // Whether a key of the player's "profile.ini" section is one a record reads (its name, its
    // version and the keys above, prefixed by the player's name), letter case ignored.
    static bool IsRecordKey(std::string_view player, std::string_view key);
};
