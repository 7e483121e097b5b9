#pragma once

#include <cstddef>

// The save folder and what the game keeps in it: "profgame.ini" (overrides of game.ini),
// "profile.ini" (one section per player, keys "Group_key") and "scores.ini" (UTF-16 values).
//
// The folder is $GAME_SAVE_ROOT when set, else $XDG_DATA_HOME, else ~/.local/share, followed by
// game.ini [main] "path" (or "name") with every character but ASCII letters and digits made a space;
// with neither, a default name (logged), so nothing is ever written into the root itself.
// The files are reached by absolute path; the working folder is never changed.
//
// The first save that fails (a read-only folder, a full disk) tells the player once that settings
// and progress cannot be saved: a message box in a windowed run, gerr.log always.

constexpr const char* kProfGameFile = "profgame.ini";
constexpr const char* kProfPlayerFile = "profile.ini";
constexpr const char* kProfScoresFile = "scores.ini";

// Computes and creates the save folder (the platform shell calls it at start-up), and removes the
// temporary files that saves of runs killed midway left in it. No player is current afterwards.
void profInit();

// Holds back the store's saves while it lives: each file written to is saved once at its end,
// with the bytes the single writes would have left (a player's whole record in one write).
class ProfileSaveBatch {
public:
    ProfileSaveBatch();
    ~ProfileSaveBatch();
    ProfileSaveBatch(const ProfileSaveBatch&) = delete;
    ProfileSaveBatch& operator=(const ProfileSaveBatch&) = delete;
};
// Writes the save folder path; false (and an empty text) when it does not fit.
bool profGetSaveFolder(char* path, size_t capacity);

// The ini calls on a file of the save folder, named plainly ("profile.ini").
const char* profIniGetString(const char* file, const char* section, const char* key, const char* def);
const char16_t* profIniGetWString(
    const char* file, const char* section, const char* key, const char16_t* def);
int profIniGetInt(const char* file, const char* section, const char* key, int def);
bool profIniSetString(const char* file, const char* section, const char* key, const char* value);
bool profIniSetWString(const char* file, const char* section, const char* key, const char16_t* value);
bool profIniSetInt(const char* file, const char* section, const char* key, int value);
bool profIniSetFloat(const char* file, const char* section, const char* key, float value);

// Makes the name the current player and writes it as "main_name" into its section; 0 for an empty name.
int profSetPlayer(const char* name);
// Deletes the player's section; deleting the current player leaves none current.
void profDeletePlayer(const char* name);

// The current player's Group_key (Group alone for a null key): out = the value when it lies in
// minimum..maximum, else the default (also when missing or empty). Without a player out is unchanged.
void profGetInt(const char* group, const char* key, int* out, int minimum, int maximum, int def);
void profGetFloat(const char* group, const char* key, float* out, float minimum, float maximum, float def);
// Nothing (false) without a current player.
bool profSetInt(const char* group, const char* key, int value);
bool profSetFloat(const char* group, const char* key, float value);
bool profSetString(const char* group, const char* key, const char* value);

// "profgame.ini", with game.ini (in the working folder, default 0 or "") as the fallback.
int profGetGameInt(const char* section, const char* key, int* out);
void profGetGameString(const char* section, const char* key, char* out, size_t capacity);
bool profSetGameInt(const char* section, const char* key, int value);
bool profSetGameString(const char* section, const char* key, const char* value);

// "scores.ini".
bool profSetScoreWString(const char* section, const char* key, const char16_t* value);
bool profSetScoreInt(const char* section, const char* key, int value);
// Empty when absent.
void profGetScoreWString(const char* section, const char* key, char16_t* out, size_t capacity);
// 0 when absent.
void profGetScoreInt(const char* section, const char* key, int* out);
