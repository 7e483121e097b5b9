// The high scores "scores.ini" of the save folder from any bytes: the table is read as the high-
// score screen reads it, a new score goes in, the table is written and read back the same.
#include "SaveFolderFuzz.h"
#include "menu/ScoreTable.h"

#include <cstdint>

namespace {

void CheckTable(const Menu::ScoreTable& table)
{
    FuzzCheck(table.size() <= static_cast<size_t>(Menu::kScorePlaces));
    for (size_t i = 0; i < table.size(); ++i) {
        FuzzCheck(table[i].name.length >= 0 && table[i].name.length < WideName10::kUnits);
        FuzzCheck(table[i].name.text[table[i].name.length] == 0);
        if (i > 0 && !table[i].IsFree()) {
            FuzzCheck(!table[i - 1].IsFree() && table[i - 1].value >= table[i].value);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzFile file(FuzzSaveFile(kProfScoresFile), data, size);
    Menu::ScoreTable table = Menu::ReadScoreTable();
    CheckTable(table);
    Menu::InsertScore(table, u"Anna", 5000);
    CheckTable(table);
    Menu::WriteScoreTable(table);
    const Menu::ScoreTable again = Menu::ReadScoreTable();
    FuzzCheck(again.size() == table.size());
    for (size_t i = 0; i < table.size(); ++i) {
        FuzzCheck(again[i].value == table[i].value && again[i].name.length == table[i].name.length);
    }
    return 0;
}
