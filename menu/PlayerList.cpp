#include "menu/PlayerList.h"

#include "engine/debug/ErrorLog.h"
#include "engine/profile/PlayerFileBound.h"
#include "engine/profile/Profile.h"
#include "engine/util/StringUtil.h"
#include "menu/PlayerName.h"

#include <cstdio>
#include <string_view>

namespace {

// A hand-edited "amount" must not keep start-up reading keys for ever; a list holds 8 names, so
// this leaves room for many refused ones in between.
constexpr int kMaxPlayerKeys = 1024;

// An honest "profile.ini" holds a few kilobytes a player, also with many removed players' sections.
constexpr size_t kMaxPlayerFileBytes = size_t{1} << 20;

// Length of a name when it is 1..8 units, else -1.
int NameLength(const char16_t* name)
{
    if (!name) {
        return -1;
    }
    int n = 0;
    while (name[n] != 0) {
        if (++n > PlayerList::kMaxNameLength) {
            return -1;
        }
    }
    return n > 0 ? n : -1;
}

bool SameName(const WideName10& stored, const char16_t* name, int length)
{
    if (stored.length != length) {
        return false;
    }
    for (int i = 0; i < length; ++i) {
        if (stored.text[i] != name[i]) {
            return false;
        }
    }
    return true;
}

// A section of "profile.ini" that a listed player's record is read from (the profile store finds
// sections without letter case).
bool IsListedIgnoringCase(const PlayerList& list, std::string_view section)
{
    if (section.empty() || section.size() > static_cast<size_t>(PlayerList::kMaxNameLength)) {
        return false;
    }
    char16_t wide[WideName10::kUnits] = {};
    for (size_t i = 0; i < section.size(); ++i) {
        wide[i] = static_cast<unsigned char>(section[i]);
    }
    return Menu::FindPlayerIgnoringCase(list, wide) >= 0;
}

} // namespace

void PlayerList::Add(const char16_t* name)
{
    const int length = NameLength(name);
    if (length < 0 || Count() >= kMaxPlayers || Find(name) >= 0) {
        return;
    }
    WideName10 entry;
    for (int i = 0; i < length; ++i) {
        entry.text[i] = name[i];
    }
    entry.length = length;
    names_.PushBack(entry);
    known_ = true;
}

int PlayerList::Find(const char16_t* name) const
{
    const int length = NameLength(name);
    if (length < 0) {
        return -1;
    }
    for (int i = 0; i < Count(); ++i) {
        if (SameName(names_[i], name, length)) {
            return i;
        }
    }
    return -1;
}

void PlayerList::SelectByName(const char16_t* name)
{
    const int index = Find(name);
    if (index >= 0) {
        Select(index);
    }
}

void PlayerList::Select(int index)
{
    if (index < 0 || index >= Count()) {
        return;
    }
    known_ = true;
    if (current_ >= 0) {
        char previous[WideName10::kUnits];
        strWideToAnsi(GetName(current_), previous, sizeof previous);
        record.Save(previous);
    }
    current_ = index;
    char name[WideName10::kUnits];
    strWideToAnsi(GetName(index), name, sizeof name);
    record.Load(name);
    record.Apply();
}

void PlayerList::Remove(int index)
{
    if (index < 0 || index >= Count()) {
        return;
    }
    known_ = true;
    const bool removedCurrent = index == current_;
    names_.EraseAt(index);
    if (Count() == 0) {
        current_ = -1;
        return;
    }
    if (removedCurrent) {
        // The record in memory belongs to the removed player: saving it under the name that moved
        // into its place would overwrite that player's progress. Select without saving.
        current_ = -1;
        Select(index > 0 ? index - 1 : 0);
    } else if (current_ > 0 && current_ >= index) {
        --current_;
        Select(current_);
    }
}

const char16_t* PlayerList::GetName(int index) const
{
    static const char16_t kEmpty[1] = {0};
    if (index < 0 || index >= Count()) {
        return kEmpty;
    }
    return names_[index].text;
}

void PlayerList::Save() const
{
    if (!known_) {
        static bool told = false;
        if (!told) {
            told = true;
            dbgPrintf("profgame.ini: the player list was never read; it is not saved\n");
        }
        return;
    }
    // The list and the record each reach their file in one save.
    ProfileSaveBatch batch;
    profSetGameInt("Players", "amount", Count());
    for (int i = 0; i < Count(); ++i) {
        char key[32];
        std::snprintf(key, sizeof key, "player%d", i + 1);
        char name[WideName10::kUnits];
        strWideToAnsi(GetName(i), name, sizeof name);
        profSetGameString("Players", key, name);
    }
    profSetGameInt("Players", "current", current_);
    if (current_ >= 0) {
        char name[WideName10::kUnits];
        strWideToAnsi(GetName(current_), name, sizeof name);
        record.Save(name);
    }
}

PlayerList& Players()
{
    static PlayerList list;
    return list;
}

void ReadPlayerList(PlayerList& list)
{
    list.MarkRead();
    int amount = 0;
    profGetGameInt("Players", "amount", &amount);
    int current = -1;
    profGetGameInt("Players", "current", &current);
    const int keys = amount < kMaxPlayerKeys ? amount : kMaxPlayerKeys;
    // "current" counts the names as written, so it names the key "player" current + 1; a refused
    // entry before it shifts the list, so the key is followed to the name it held.
    int selected = -1;
    for (int i = 1; i <= keys; ++i) {
        char key[32];
        std::snprintf(key, sizeof key, "player%d", i);
        // Longer than a name can be: a longer text is cut here and then refused as too long.
        char name[16] = {};
        profGetGameString("Players", key, name, sizeof name);
        char16_t wide[16] = {};
        strAnsiToWide(name, wide, sizeof wide / sizeof wide[0]);
        // The profile store matches sections without letter case, so two such names would share
        // one record; the name dialog refuses the second, and so is it refused here.
        const int sameIgnoringCase = Menu::FindPlayerIgnoringCase(list, wide);
        if (sameIgnoringCase >= 0 && list.Find(wide) < 0) {
            dbgPrintf("profgame.ini: [Players] %s = %s differs from player %d only in letter case; it is "
                      "dropped\n",
                key, name, sameIgnoringCase + 1);
        } else {
            list.Add(wide);
        }
        if (i == current + 1) {
            selected = Menu::FindPlayerIgnoringCase(list, wide);
        }
    }
    if (list.Count() == 0) {
        return;
    }
    // A swollen "profile.ini" is cut down to the listed players' records before one is read, so
    // that it is not carried into every later save.
    profBoundPlayerFile(kMaxPlayerFileBytes,
        {[&list](std::string_view section) { return IsListedIgnoringCase(list, section); },
            [](std::string_view section, std::string_view key) {
                return PlayerRecord::IsRecordKey(section, key);
            }});
    // With players listed one is always current: a "current" that names none (damage, or a
    // refused name) falls back to the first, whose saved progress is then loaded and kept.
    if (selected < 0) {
        dbgPrintf(
            "profgame.ini: [Players] current = %d names no listed player; player 1 is selected\n", current);
        selected = 0;
    }
    list.Select(selected);
}
