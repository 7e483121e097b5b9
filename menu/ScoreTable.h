#pragma once

#include "menu/PlayerList.h"

#include <cstdint>
#include <vector>

namespace Menu {

// One place of the high-score table; a name holds at most 9 characters (longer ones are cut).
struct ScoreEntry {
    WideName10 name;
    int32_t value = 0;

    bool IsFree() const { return name.length == 0; }
};

using ScoreTable = std::vector<ScoreEntry>;

constexpr int kScorePlaces = 8;
constexpr const char* kDefaultScoresIni = "data/menu/default_scores.ini";

// "scores.ini" of the save folder, sections "Score0" to "Score7" with "name" and "value". A table
// of fewer than eight named places keeps those and takes the defaults file's around them (all of
// them for a fresh table); the best eight, sorted.
ScoreTable ReadScoreTable();
// Best value first, free places last; equal values keep their order.
void SortScoreTable(ScoreTable& table);
// A score of 1 or more with a name goes before the first place it equals or beats, or into the
// first free place, whichever comes first; the last place drops out. Nothing otherwise.
void InsertScore(ScoreTable& table, const char16_t* name, int score);
// The whole table in one save of "scores.ini".
void WriteScoreTable(const ScoreTable& table);

// The name cut to what a place holds.
WideName10 ScoreName(const char16_t* name);

} // namespace Menu
