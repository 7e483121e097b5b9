#pragma once

#include "core/containers/InlineArray.h"
#include "menu/PlayerRecord.h"

#include <cstdint>

// A player name: up to 8 UTF-16 units and the terminator, with its length.
struct WideName10 {
    static constexpr int kUnits = 10;
    char16_t text[kUnits] = {};
    int32_t length = 0;
};

// The players of this installation (names in creation order, at most 8) and the current one,
// kept in "profgame.ini" [Players]; the current player's record is held here.
class PlayerList {
public:
    static constexpr int kMaxPlayers = 8;
    static constexpr int kMaxNameLength = 8;

    // Adds a name of 1..8 units when there is room and no player of exactly that name.
    void Add(const char16_t* name);
    // -1 when absent, empty or longer than 8 units.
    int Find(const char16_t* name) const;
    void SelectByName(const char16_t* name);
    // Saves the current player's record, makes index current, loads and applies its record.
    void Select(int index);
    // Later names move down; the current player, when after the removed one, is selected again.
    void Remove(int index);
    int Count() const { return names_.Count(); }
    // An empty name when out of range.
    const char16_t* GetName(int index) const;
    int Current() const { return current_; }
    // "amount", the "player" keys and "current", then the current player's record; nothing when
    // the list was neither read nor changed (a shutdown before the start-up read it must not
    // write an empty list over the saved one).
    void Save() const;
    // Read from "profgame.ini" (Add, Select and Remove mark the list known too).
    void MarkRead() { known_ = true; }

    PlayerRecord record;

private:
    InlineArray<WideName10, kMaxPlayers> names_;
    int32_t current_ = -1;
    bool known_ = false;
};

// The installation's list.
PlayerList& Players();

// Fills the list from "profgame.ini" [Players] and selects the saved current player (start-up).
void ReadPlayerList(PlayerList& list);
