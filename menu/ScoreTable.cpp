#include "menu/ScoreTable.h"

#include "engine/ini/Ini.h"
#include "engine/profile/Profile.h"

#include <algorithm>
#include <cstdio>

namespace Menu {

namespace {

void SectionName(char* out, size_t size, int place)
{
    std::snprintf(out, size, "Score%d", place);
}

ScoreEntry DefaultEntry(int place)
{
    char section[16];
    SectionName(section, sizeof section, place);
    ScoreEntry entry;
    entry.name = ScoreName(iniGetWString(kDefaultScoresIni, section, "name", u""));
    entry.value = iniGetInt(kDefaultScoresIni, section, "value", 0);
    return entry;
}

bool SameEntry(const ScoreEntry& a, const ScoreEntry& b)
{
    return a.value == b.value && a.name.length == b.name.length
        && std::equal(a.name.text, a.name.text + a.name.length, b.name.text);
}

} // namespace

WideName10 ScoreName(const char16_t* name)
{
    WideName10 cut;
    if (!name) {
        return cut;
    }
    int length = 0;
    while (length < WideName10::kUnits - 1 && name[length]) {
        cut.text[length] = name[length];
        ++length;
    }
    cut.length = length;
    return cut;
}

ScoreTable ReadScoreTable()
{
    ScoreTable table;
    for (int place = 0; place < kScorePlaces; ++place) {
        char section[16];
        SectionName(section, sizeof section, place);
        // Longer than a place holds: read whole, then cut.
        char16_t name[64] = {};
        profGetScoreWString(section, "name", name, sizeof name / sizeof name[0]);
        if (name[0] == 0) {
            continue;
        }
        ScoreEntry entry;
        entry.name = ScoreName(name);
        profGetScoreInt(section, "value", &entry.value);
        table.push_back(entry);
    }
    if (static_cast<int>(table.size()) < kScorePlaces) {
        // A short or damaged table: the scores players entered are kept and the default table
        // fills in around them. A default place the table already holds (a cut copy of the
        // defaults) is not taken twice.
        const size_t kept = table.size();
        for (int place = 0; place < kScorePlaces; ++place) {
            const ScoreEntry entry = DefaultEntry(place);
            const auto end = table.begin() + static_cast<long>(kept);
            if (std::find_if(table.begin(), end, [&](const ScoreEntry& e) { return SameEntry(e, entry); })
                == end) {
                table.push_back(entry);
            }
        }
    }
    SortScoreTable(table);
    if (table.size() > static_cast<size_t>(kScorePlaces)) {
        table.resize(kScorePlaces);
    }
    return table;
}

void SortScoreTable(ScoreTable& table)
{
    // Best first, free places last; equal values keep their order.
    std::stable_sort(table.begin(), table.end(), [](const ScoreEntry& a, const ScoreEntry& b) {
        if (a.IsFree() != b.IsFree()) {
            return b.IsFree();
        }
        return a.value > b.value;
    });
}

void InsertScore(ScoreTable& table, const char16_t* name, int score)
{
    if (!name || name[0] == 0 || score < 1) {
        return;
    }
    for (size_t place = 0; place < table.size(); ++place) {
        if (table[place].value <= score || table[place].IsFree()) {
            ScoreEntry entry;
            entry.name = ScoreName(name);
            entry.value = score;
            table.insert(table.begin() + static_cast<long>(place), entry);
            table.pop_back();
            return;
        }
    }
}

void WriteScoreTable(const ScoreTable& table)
{
    // One save of the whole table: a run killed midway leaves the old table or the new one.
    ProfileSaveBatch batch;
    for (size_t place = 0; place < table.size(); ++place) {
        char section[16];
        SectionName(section, sizeof section, static_cast<int>(place));
        profSetScoreWString(section, "name", table[place].name.text);
        profSetScoreInt(section, "value", table[place].value);
    }
}

} // namespace Menu
