/*
 * Finds the save folder once, caches it, and turns plain file names into absolute paths there for
 * the ini layer. The folder, the current player and the "failure already told" flag sit in one
 * shared state, read and changed under the engine data lock. Player calls copy the current name,
 * use it as the ini section and join group and key into one key; game settings read the save
 * folder's file over game.ini. Writes hand their result to Saved, which shows the failure message.
 * profInit starts the state afresh, so it should run before a player is chosen.
 */
#include "engine/profile/Profile.h"

#include "engine/debug/ErrorLog.h"
#include "engine/file/DataLock.h"
#include "engine/ini/Ini.h"
#include "engine/shell/Shell.h"
#include "engine/util/StringUtil.h"
#include "platform/MessageBox.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <pwd.h>
#include <string>
#include <unistd.h>

namespace {

constexpr size_t kFolderNameMax = 1023;
constexpr size_t kPlayerNameMax = 255;
constexpr const char* kDefaultFolderName = "village_game";

// Shared by the whole store and guarded by engineDataLock(). The folder text means something only
// while computed is true; an empty player means that none is current.
struct ProfileState {
    bool computed = false;
    std::string folder;
    std::string player;
    bool saveFailureTold = false;
};

ProfileState& State()
{
    // Built on the first call, so it is ready even when another global's constructor is the first
    // to ask.
    static ProfileState state;
    return state;
}

std::string EnvironmentFolder(const char* variable)
{
    const char* value = std::getenv(variable);
    return value ? std::string(value) : std::string();
}

// Tries HOME, then the user's entry in the password database, then the working folder.
std::string HomeFolder()
{
    std::string home = EnvironmentFolder("HOME");
    if (!home.empty()) {
        return home;
    }
    struct passwd entry { };
    struct passwd* found = nullptr;
    char buffer[4096];
    // getpwuid_r returns 0 even when the user has no entry, and then leaves found null; hence both
    // tests. The directory text lies in the local buffer, so it has to be copied into the returned
    // string here.
    if (getpwuid_r(getuid(), &entry, buffer, sizeof(buffer), &found) == 0 && found && found->pw_dir) {
        return found->pw_dir;
    }
    return ".";
}

std::string DataRoot()
{
    std::string root = EnvironmentFolder("GAME_SAVE_ROOT");
    if (root.empty()) {
        root = EnvironmentFolder("XDG_DATA_HOME");
        // The XDG rules ignore a relative setting.
        if (!root.empty() && root[0] != '/') {
            root.clear();
        }
    }
    if (root.empty()) {
        root = HomeFolder() + "/.local/share";
    }
    // A relative GAME_SAVE_ROOT is resolved against the working folder of this moment. Folder
    // caches the outcome, so a later change of working folder does not move the saves. If
    // resolving fails the path comes back empty and the root is used as it stands.
    std::error_code ignored;
    std::filesystem::path absolute = std::filesystem::absolute(root, ignored);
    return absolute.empty() ? root : absolute.string();
}

// Only ASCII letters and digits survive; so no name can climb out of the data root.
std::string FolderName()
{
    std::string name = iniGetString("game.ini", "main", "path", "");
    if (name.empty()) {
        name = iniGetString("game.ini", "main", "name", "");
    }
    if (name.empty()) {
        dbgPrintf("game.ini [main] names no save folder (\"path\" and \"name\" are empty): using \"%s\"\n",
            kDefaultFolderName);
        return kDefaultFolderName;
    }
    // The limit counts bytes and is applied before the replacement below, which keeps the length.
    if (name.size() > kFolderNameMax) {
        name.resize(kFolderNameMax);
    }
    // Each other byte becomes one space: "../My-Game2" turns into "   My Game2". The ranges are
    // spelled out so that the locale has no say, and a UTF-8 letter of two bytes becomes two
    // spaces.
    for (char& c : name) {
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        bool digit = c >= '0' && c <= '9';
        if (!letter && !digit) {
            c = ' ';
        }
    }
    return name;
}

// The caller holds the data lock.
const std::string& Folder()
{
    // Computed on first use and kept until profInit clears the flag. The reference points into the
    // shared state, so callers copy the text before they let go of the lock.
    ProfileState& state = State();
    if (!state.computed) {
        state.folder = DataRoot() + "/" + FolderName();
        state.computed = true;
    }
    return state.folder;
}

std::string SavePath(const char* file)
{
    // The lock has to last until the folder text is copied into the result. A null file gives the
    // folder with a trailing slash.
    std::lock_guard<std::recursive_mutex> lock(engineDataLock());
    return Folder() + "/" + (file ? file : "");
}

std::string PlayerKey(const char* group, const char* key)
{
    // "main" and "name" give "main_name"; "main" with a null key gives "main".
    std::string composed = group ? group : "";
    if (key) {
        composed += "_";
        composed += key;
    }
    return composed;
}

// The current player's name, or empty.
std::string Player()
{
    // Returns a copy, so callers can go on using the name after the lock is released, even if
    // another thread changes the player.
    std::lock_guard<std::recursive_mutex> lock(engineDataLock());
    return State().player;
}

// "profile.ini.tmp1234-5" of a save (fileSaveBuffer) in a process that is gone.
bool IsStaleSaveTemp(const std::string& name)
{
    for (const char* file : {kProfGameFile, kProfPlayerFile, kProfScoresFile}) {
        const std::string prefix = std::string(file) + ".tmp";
        if (name.compare(0, prefix.size(), prefix) != 0) {
            continue;
        }
        // For "profile.ini.tmp1234-5" the number read is 1234 and end stops at the dash. Zero and
        // negative numbers are refused because kill() takes them as process groups, and the upper
        // bound keeps the cast to pid_t from changing the value.
        const char* p = name.c_str() + prefix.size();
        char* end = nullptr;
        errno = 0;
        const long pid = std::strtol(p, &end, 10);
        if (end == p || *end != '-' || errno != 0 || pid <= 0 || pid > INT_MAX) {
            return false;
        }
        // At least one digit must follow the dash and nothing else may: "tmp1234-" and
        // "tmp1234-5x" are left alone as files of some other origin.
        const char* counter = end + 1;
        if (!*counter || std::strspn(counter, "0123456789") != std::strlen(counter)) {
            return false;
        }
        // A live process may be saving right now (EPERM: alive, someone else's).
        return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
    }
    return false;
}

void RemoveStaleSaveTemps(const std::string& folder)
{
    std::error_code error;
    // A folder that cannot be opened gives an end iterator, so nothing is visited.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file(error) && IsStaleSaveTemp(name)) {
            std::filesystem::remove(entry.path(), error);
        }
    }
}

// The first failed save of the run tells the player; a write refused before any save (no
// section, no value) says nothing.
bool Saved(bool ok)
{
    // Zero here means that no save was attempted or failed, so the caller's result passes through
    // without a message.
    const int error = iniLastSaveError();
    if (ok || error == 0) {
        return ok;
    }
    std::string folder;
    {
        std::lock_guard<std::recursive_mutex> lock(engineDataLock());
        ProfileState& state = State();
        // Tested and set under one lock, so two threads failing together produce one message. The
        // box itself comes after the lock is released, since it may wait for the player while
        // other threads need the data.
        if (state.saveFailureTold) {
            return false;
        }
        state.saveFailureTold = true;
        folder = Folder();
    }
    const std::string text
        = "Settings and progress cannot be saved in \"" + folder + "\": " + std::strerror(error);
    // The box's text goes to gerr.log as well.
    appMessageBox(text.c_str(), "Cannot save", plat::MB_OK | plat::MB_ICONWARNING);
    return false;
}

} // namespace

void profInit()
{
    std::string folder;
    {
        std::lock_guard<std::recursive_mutex> lock(engineDataLock());
        // Clearing the flag makes Folder read the environment and game.ini again. The failure flag
        // goes with it, so trouble in the new folder is told anew.
        State().computed = false;
        State().saveFailureTold = false;
        // A player belongs to the folder it was chosen in: a new folder starts without one.
        State().player.clear();
        folder = Folder();
    }
    std::error_code ignored;
    // A folder that cannot be made is not reported here: the first save that fails is.
    std::filesystem::create_directories(folder, ignored);
    RemoveStaleSaveTemps(folder);
}

ProfileSaveBatch::ProfileSaveBatch()
{
    iniBeginSaveBatch();
}

ProfileSaveBatch::~ProfileSaveBatch()
{
    // The writes held back are saved here, so this is where their failure shows. A destructor has
    // no result to return; the message is the one sign the player gets.
    Saved(iniEndSaveBatch());
}

bool profGetSaveFolder(char* path, size_t capacity)
{
    if (!path || capacity == 0) {
        return false;
    }
    std::lock_guard<std::recursive_mutex> lock(engineDataLock());
    const std::string& folder = Folder();
    // The terminator needs room too: a folder of 20 characters fits a capacity of 21, while 20
    // gives an empty text and false.
    if (folder.size() + 1 > capacity) {
        path[0] = '\0';
        return false;
    }
    std::memcpy(path, folder.c_str(), folder.size() + 1);
    return true;
}

const char* profIniGetString(const char* file, const char* section, const char* key, const char* def)
{
    // The temporary path lives until the end of this statement, which covers the whole ini call.
    return iniGetString(SavePath(file).c_str(), section, key, def);
}

const char16_t* profIniGetWString(const char* file, const char* section, const char* key, const char16_t* def)
{
    return iniGetWString(SavePath(file).c_str(), section, key, def);
}

int profIniGetInt(const char* file, const char* section, const char* key, int def)
{
    return iniGetInt(SavePath(file).c_str(), section, key, def);
}

bool profIniSetString(const char* file, const char* section, const char* key, const char* value)
{
    return Saved(iniSetString(SavePath(file).c_str(), section, key, value));
}

bool profIniSetWString(const char* file, const char* section, const char* key, const char16_t* value)
{
    return Saved(iniSetWString(SavePath(file).c_str(), section, key, value));
}

bool profIniSetInt(const char* file, const char* section, const char* key, int value)
{
    return Saved(iniSetInt(SavePath(file).c_str(), section, key, value));
}

bool profIniSetFloat(const char* file, const char* section, const char* key, float value)
{
    return Saved(iniSetFloat(SavePath(file).c_str(), section, key, value));
}

int profSetPlayer(const char* name)
{
    if (!name || !*name) {
        return 0;
    }
    std::string player(name);
    // The cut name is used both as the section and as the stored value, so the two agree.
    if (player.size() > kPlayerNameMax) {
        player.resize(kPlayerNameMax);
    }
    {
        std::lock_guard<std::recursive_mutex> lock(engineDataLock());
        State().player = player;
    }
    // For "Ann" this writes main_name=Ann into the section "Ann". The name is already current by
    // now, and 1 is returned even if this write fails; Saved has told the player about it.
    profIniSetString(kProfPlayerFile, player.c_str(), PlayerKey("main", "name").c_str(), player.c_str());
    return 1;
}

void profDeletePlayer(const char* name)
{
    if (!name || !*name) {
        return;
    }
    Saved(iniDeleteSection(SavePath(kProfPlayerFile).c_str(), name));
    std::lock_guard<std::recursive_mutex> lock(engineDataLock());
    // Case is ignored, so deleting "ANN" also clears a current "Ann".
    if (State().player.size() == std::strlen(name) && strCompareNoCase(State().player.c_str(), name) == 0) {
        State().player.clear();
    }
}

namespace {

// The player's value of the key when it is set and within minimum..maximum, else def; nothing
// without a player.
template <typename T>
void GetInRange(const char* group, const char* key, T* out, T minimum, T maximum, T def,
    T (*read)(const char*, const char*, const char*, T))
{
    // Shared body of profGetInt and profGetFloat; read is the ini reader that fits T.
    std::string player = Player();
    if (player.empty() || !out) {
        return;
    }
    std::string composed = PlayerKey(group, key);
    std::string path = SavePath(kProfPlayerFile);
    // The null default makes a missing key visible, so missing and empty both end in def before
    // any number is parsed.
    const char* text = iniGetString(path.c_str(), player.c_str(), composed.c_str(), nullptr);
    if (!text || !*text) {
        *out = def;
        return;
    }
    // A value outside the range is replaced by def, not moved to the nearest limit: with 0..100
    // and def 50, a stored 120 gives 50. A float NaN fails both comparisons and gives def too.
    T value = read(path.c_str(), player.c_str(), composed.c_str(), def);
    *out = (value >= minimum && value <= maximum) ? value : def;
}

} // namespace

void profGetInt(const char* group, const char* key, int* out, int minimum, int maximum, int def)
{
    GetInRange(group, key, out, minimum, maximum, def, iniGetInt);
}

void profGetFloat(const char* group, const char* key, float* out, float minimum, float maximum, float def)
{
    GetInRange(group, key, out, minimum, maximum, def, iniGetFloat);
}

bool profSetInt(const char* group, const char* key, int value)
{
    // Without a current player there is no section to write into. The value is stored without a
    // range check, which profGetInt makes when reading.
    std::string player = Player();
    if (player.empty()) {
        return false;
    }
    return profIniSetInt(kProfPlayerFile, player.c_str(), PlayerKey(group, key).c_str(), value);
}

bool profSetFloat(const char* group, const char* key, float value)
{
    std::string player = Player();
    if (player.empty()) {
        return false;
    }
    return profIniSetFloat(kProfPlayerFile, player.c_str(), PlayerKey(group, key).c_str(), value);
}

bool profSetString(const char* group, const char* key, const char* value)
{
    std::string player = Player();
    if (player.empty()) {
        return false;
    }
    return profIniSetString(kProfPlayerFile, player.c_str(), PlayerKey(group, key).c_str(), value);
}

int profGetGameInt(const char* section, const char* key, int* out)
{
    // The game.ini value becomes the default of the second read: 3 there and 5 in the save folder
    // give 5, and without an override the result is 3.
    int fallback = iniGetInt("game.ini", section, key, 0);
    int value = profIniGetInt(kProfGameFile, section, key, fallback);
    if (out) {
        *out = value;
    }
    return value;
}

void profGetGameString(const char* section, const char* key, char* out, size_t capacity)
{
    if (!out || capacity == 0) {
        return;
    }
    // Copied into a string before the second ini call, so it does not matter how long the ini
    // layer keeps the returned text.
    std::string fallback = iniGetString("game.ini", section, key, "");
    std::string value = profIniGetString(kProfGameFile, section, key, fallback.c_str());
    // One place is kept for the terminator: "abcdef" with capacity 4 becomes "abc".
    size_t length = value.size() < capacity ? value.size() : capacity - 1;
    std::memcpy(out, value.data(), length);
    out[length] = '\0';
}

bool profSetGameInt(const char* section, const char* key, int value)
{
    // The override file is the one written; game.ini keeps its shipped value as the fallback.
    return profIniSetInt(kProfGameFile, section, key, value);
}

bool profSetGameString(const char* section, const char* key, const char* value)
{
    return profIniSetString(kProfGameFile, section, key, value);
}

bool profSetScoreWString(const char* section, const char* key, const char16_t* value)
{
    return profIniSetWString(kProfScoresFile, section, key, value);
}

bool profSetScoreInt(const char* section, const char* key, int value)
{
    return profIniSetInt(kProfScoresFile, section, key, value);
}

void profGetScoreWString(const char* section, const char* key, char16_t* out, size_t capacity)
{
    if (!out || capacity == 0) {
        return;
    }
    std::u16string value = profIniGetWString(kProfScoresFile, section, key, u"");
    // Capacity and length count 16-bit units, not bytes, so the copy below multiplies by the unit
    // size.
    size_t length = value.size() < capacity ? value.size() : capacity - 1;
    std::memcpy(out, value.data(), length * sizeof(char16_t));
    out[length] = u'\0';
}

void profGetScoreInt(const char* section, const char* key, int* out)
{
    if (out) {
        *out = profIniGetInt(kProfScoresFile, section, key, 0);
    }
}
