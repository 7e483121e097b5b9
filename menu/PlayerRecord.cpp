/*
 * Moves one player's settings and progress between memory and the profile store, and puts the
 * settings into effect. Load and Save use matching key names, which RecordKeys repeats so that
 * IsRecordKey can tell a record's keys from others. Load only fills the fields; Apply must follow
 * before the sound channels change, while SetMusicOn and SetSoundOn change field and channel
 * together. StartExpertMode and RecordLevelResult alter memory alone, so their results last only
 * once Save has run.
 */
#include "menu/PlayerRecord.h"

#include "core/debug/TestFlags.h"
#include "core/ini/PlayerProfile.h"
#include "engine/profile/Profile.h"
#include "engine/shell/Shell.h"
#include "engine/sound/Sound.h"
#include "engine/util/FoldedText.h"
#include "game/FullScreenRequest.h"
#include "game/LevelStatistics.h"

#include <cstdio>
#include <set>
#include <string>

namespace {

// Bounds for counters in both directions; a stored value beyond them reads as 0, the default that
// ReadCounter passes.
constexpr int kValueLimit = 1048575;
constexpr int kMusicChannel = 1;
constexpr int kSoundChannel = 0;

// "prefix" followed by a number.
struct NumberedKey {
    char text[32];
    // The text sits inside the object, so a temporary can be passed straight to a call, but its
    // pointer must not be kept after that statement. The longest key here, "perfect_level30",
    // takes 16 bytes with its terminator.
    NumberedKey(const char* prefix, int number) { std::snprintf(text, sizeof text, "%s%d", prefix, number); }
};

int ReadInt(const char* name, const char* key, int minimum, int maximum, int def)
{
    int value = def;
    profGetInt(name, key, &value, minimum, maximum, def);
    return value;
}

int ReadCounter(const char* name, const char* key)
{
    return ReadInt(name, key, -kValueLimit, kValueLimit, 0);
}

bool HasName(const char* name)
{
    return name && *name;
}

// The keys a record reads after the player's name and "_", folded.
const std::set<std::string>& RecordKeys()
{
    // Built on the first call and kept. The names are in small letters because IsRecordKey folds a
    // key before looking it up. A key added to Load belongs here too, or it will not count as part
    // of a record when an oversized profile is cut down.
    static const std::set<std::string> keys = [] {
        std::set<std::string> names = {"version", "expert", "music", "sound", "issound", "ismusic", "tips",
            "fullscreen", "level", "levelmax"};
        // Scores run to 31 because the total before level 1 has a key too; achievements count from
        // 0 and so end at 22.
        const struct {
            const char* prefix;
            int first, last;
        } numbered[] = {{"scores_level", 1, PlayerRecord::kLevels + 1},
            {"perfect_level", 1, PlayerRecord::kLevels}, {"time_level", 1, PlayerRecord::kLevels},
            {"achiv", 0, PlayerRecord::kAchievements - 1}, {"tips", 1, PlayerRecord::kLevels}};
        for (const auto& n : numbered) {
            for (int i = n.first; i <= n.last; ++i) {
                names.insert(NumberedKey(n.prefix, i).text);
            }
        }
        return names;
    }();
    return keys;
}

} // namespace

bool PlayerRecord::IsRecordKey(std::string_view player, std::string_view key)
{
    const std::string folded = strFolded(key);
    if (folded == "main_name") {
        return true;
    }
    // For player "Ab" the key "AB_Tips3" folds to "ab_tips3"; taking off "ab_" leaves "tips3",
    // which is in the set.
    const std::string prefix = strFolded(player) + "_";
    return folded.size() > prefix.size() && folded.compare(0, prefix.size(), prefix) == 0
        && RecordKeys().count(folded.substr(prefix.size())) > 0;
}

void PlayerRecord::Load(const char* name)
{
    // On a refusal the fields keep their earlier values and do not go back to defaults.
    if (!HasName(name) || !SelectPlayerProfile(name)) {
        return;
    }
    expert = ReadCounter(name, "expert") != 0;
    musicVolume = kMusicOnVolume;
    profGetFloat(name, "music", &musicVolume, 0.0f, 1.0f, kMusicOnVolume);
    soundVolume = kSoundOnVolume;
    profGetFloat(name, "sound", &soundVolume, 0.0f, 1.0f, kSoundOnVolume);
    isSound = uint8_t(ReadInt(name, "isSound", 0, 1, 1));
    isMusic = uint8_t(ReadInt(name, "isMusic", 0, 1, 1));
    tips = uint8_t(ReadInt(name, "tips", 0, 1, 1));
    // Taken from the screen and not from the stored key, so an Apply straight after Load asks for
    // no switch; a later change of the field does.
    fullscreen = uint8_t(appIsFullScreen() & 1);
    level = ReadInt(name, "level", 1, kLevels, 1);
    levelMax = ReadInt(name, "levelMax", 1, kLevels, 1);
    // Key numbers are one above the index: "scores_level1" holds scores[0] and "scores_level31"
    // holds scores[30].
    for (int i = 0; i <= kLevels; ++i) {
        scores[i] = ReadCounter(name, NumberedKey("scores_level", i + 1).text);
    }
    for (int i = 0; i < kLevels; ++i) {
        perfect[i] = ReadCounter(name, NumberedKey("perfect_level", i + 1).text) != 0;
    }
    for (int i = 0; i < kLevels; ++i) {
        times[i] = ReadCounter(name, NumberedKey("time_level", i + 1).text);
    }
    LoadAchievements(name);
    for (int i = 0; i < kLevels; ++i) {
        tipsShown[i] = ReadCounter(name, NumberedKey("tips", i + 1).text) != 0;
    }
}

void PlayerRecord::Save(const char* name) const
{
    if (!HasName(name) || !SelectPlayerProfile(name)) {
        return;
    }
    // The record's hundred-odd keys reach the disk in one save of profile.ini, not one per key.
    ProfileSaveBatch batch;
    profSetInt(name, "expert", expert);
    profSetFloat(name, "music", musicVolume);
    profSetFloat(name, "sound", soundVolume);
    profSetInt(name, "isSound", isSound);
    profSetInt(name, "isMusic", isMusic);
    profSetInt(name, "tips", tips);
    profSetInt(name, "fullscreen", fullscreen);
    profSetInt(name, "level", level);
    profSetInt(name, "levelMax", levelMax);
    for (int i = 0; i <= kLevels; ++i) {
        profSetInt(name, NumberedKey("scores_level", i + 1).text, scores[i]);
    }
    for (int i = 0; i < kLevels; ++i) {
        profSetInt(name, NumberedKey("perfect_level", i + 1).text, perfect[i]);
    }
    for (int i = 0; i < kLevels; ++i) {
        profSetInt(name, NumberedKey("time_level", i + 1).text, times[i]);
    }
    SaveAchievements(name);
    for (int i = 0; i < kLevels; ++i) {
        profSetInt(name, NumberedKey("tips", i + 1).text, tipsShown[i]);
    }
}

void PlayerRecord::LoadAchievements(const char* name)
{
    for (int i = 0; i < kAchievements; ++i) {
        achievements[i] = ReadCounter(name, NumberedKey("achiv", i).text);
    }
}

void PlayerRecord::SaveAchievements(const char* name) const
{
    for (int i = 0; i < kAchievements; ++i) {
        profSetInt(name, NumberedKey("achiv", i).text, achievements[i]);
    }
}

void PlayerRecord::Apply()
{
    sndSetChannelVolume(musicVolume, kMusicChannel);
    sndSetChannelVolume(soundVolume, kSoundChannel);
    // Passing the record's own switch never restores a default volume, but an off switch forces 0:
    // a record with sound 0.5 and isSound 0 ends with volume 0.
    SetSoundOn(isSound != 0);
    SetMusicOn(isMusic != 0);
    if (fullscreen != (appIsFullScreen() & 1)) {
        Game::FullScreenToggleRequested = true;
        profSetGameInt("main", "fullscreen", fullscreen);
    }
    if (GetTestFlag(Game_Open_All_Levels)) {
        // This changes the record itself, so the next Save stores it.
        levelMax = kLevels;
    }
}

void PlayerRecord::SetMusicOn(bool on)
{
    // Tested before isMusic is overwritten: coming from off, the volume becomes 0.7, while a
    // repeated "on" keeps a chosen 0.4.
    if (on && !isMusic) {
        musicVolume = kMusicOnVolume;
    }
    isMusic = on;
    if (!on) {
        musicVolume = 0.0f;
    }
    sndSetChannelVolume(musicVolume, kMusicChannel);
}

void PlayerRecord::SetSoundOn(bool on)
{
    if (on && !isSound) {
        soundVolume = kSoundOnVolume;
    }
    isSound = on;
    if (!on) {
        soundVolume = 0.0f;
    }
    sndSetChannelVolume(soundVolume, kSoundChannel);
}

void PlayerRecord::StartExpertMode()
{
    expert = 1;
    level = 1;
    levelMax = 1;
    for (int32_t& s : scores) {
        s = 0;
    }
    for (uint8_t& p : perfect) {
        p = 0;
    }
    for (int32_t& t : times) {
        t = 0;
    }
    for (int32_t& a : achievements) {
        a = 0;
    }
}

void PlayerRecord::RecordLevelResult(int level, Game::LevelStatistics& statistics)
{
    // The argument hides the member of the same name; the record's own level and levelMax do not
    // move here.
    const bool inRecord = level >= 1 && level <= kLevels;
    statistics.previousTotal = inRecord ? scores[level - 1] : 0;
    statistics.newTotal = statistics.previousTotal + statistics.levelScore;
    if (statistics.won && inRecord) {
        // For level 3 with scores[2] at 500 and a level score of 120, scores[3] becomes 620. A
        // lost level gets its totals in the statistics but leaves the record alone.
        scores[level] = statistics.newTotal;
        times[level - 1] = statistics.timeUsed / 1000;
        perfect[level - 1] = statistics.perfect;
    }
}
