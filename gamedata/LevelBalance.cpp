#include "gamedata/LevelBalance.h"

#include "engine/debug/ErrorLog.h"
#include "engine/file/File.h"
#include "engine/ini/Ini.h"
#include "engine/util/FileValue.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Game {

namespace {

std::unique_ptr<LevelBalance>& Balance()
{
    static std::unique_ptr<LevelBalance> balance;
    return balance;
}

// True when the text begins as an integer does (spaces, a sign, a digit): the ini reader gives 0
// for one that does not, as for a missing key, and such a value is named.
bool ReadsAsNumber(const char* text)
{
    while (*text == ' ' || *text == '\t') {
        ++text;
    }
    if (*text == '+' || *text == '-') {
        ++text;
    }
    return *text >= '0' && *text <= '9';
}

void NameNonNumber(const char* path, const char* section, const char* key)
{
    const char* text = iniGetString(path, section, key, nullptr);
    if (text && !ReadsAsNumber(text)) {
        dbgPrintf("%s: [%s] %s = \"%.40s\" is no number; 0 is used\n", path, section, key, text);
    }
}

int ReadMain(const char* path, const char* key)
{
    NameNonNumber(path, "Main", key);
    return iniGetInt(path, "Main", key, 0);
}

bool HasKey(const char* path, const char* section, const char* key)
{
    return iniGetString(path, section, key, nullptr) != nullptr;
}

// Missing keys read as 0, which a level may mean; a balance without its clock, or without any
// value at all, is a damaged or lost file more often than a level made so, and is named.
void NameWhatIsMissing(const char* path)
{
    if (!fileExists(path)) {
        dbgPrintf("%s is missing: every value is 0, the level has no clock and starts in darkness\n", path);
        return;
    }
    if (!HasKey(path, "Main", "tBonusTime") && !HasKey(path, "Main", "tLevelTime")) {
        dbgPrintf("%s: [Main] gives neither tBonusTime nor tLevelTime: the level has no clock and "
                  "starts in darkness\n",
            path);
    }
    if (!HasKey(path, "Resources", kResourceKindNames[RES_WORKER])) {
        dbgPrintf("%s: [Resources] gives no Worker: the level starts without workers\n", path);
    }
}

// Durations in milliseconds: never negative, and the three periods of a level clock (bonus, level,
// darkness) still add up within 32 bits.
constexpr int kMaxPeriod = INT32_MAX / 3;
// The skin is 0-based and named by skin + 1.
constexpr int kMaxSkin = INT32_MAX - 1;

// Every worker is spawned at the level start and walks the map: a few dozen are more than any level
// plays with, and a damaged count must not spawn workers until memory runs out.
constexpr int kMaxWorkers = 64;
// The storm rolls 1..100 against the running sum of the five weights: a weight above 100 can say
// no more than 100, and ones near int's limits overflowed the sum.
constexpr int kMaxStrikeWeight = 100;
// Stock amounts, harvest option amounts and building limits: far above any level, yet a sum of a
// few of them still fits into 32 bits. A starting stock may be negative (a debt to work off).
constexpr int kMaxAmount = 1000000;

// A value that must lie in minimum..maximum; one outside is clamped and the clamp logged.
int ReadIn(const char* path, const char* section, const char* key, int minimum, int maximum)
{
    NameNonNumber(path, section, key);
    const int value = iniGetInt(path, section, key, 0);
    return BoundedValue(path, "[" + std::string(section) + "] " + key, value, minimum, maximum);
}

int ReadMainIn(const char* path, const char* key, int minimum, int maximum)
{
    return ReadIn(path, "Main", key, minimum, maximum);
}

} // namespace

void LevelBalance::Load(const char* path)
{
    NameWhatIsMissing(path);
    isFog = ReadMain(path, "bIsFog") != 0 ? 1 : 0;
    strikeWeight4 = ReadMainIn(path, "iBuildingBrokenOnThunder4", 0, kMaxStrikeWeight);
    strikeWeight5 = ReadMainIn(path, "iBuildingBrokenOnThunder5", 0, kMaxStrikeWeight);
    episode = ReadMain(path, "iEpisode");
    strikeWeight3 = ReadMainIn(path, "iBuildingBrokenOnThunder3", 0, kMaxStrikeWeight);
    strikeWeight1 = ReadMainIn(path, "iBuildingBrokenOnThunder1", 0, kMaxStrikeWeight);
    darkTime = ReadMainIn(path, "tDarkTime", 0, kMaxPeriod);
    levelTime = ReadMainIn(path, "tLevelTime", 0, kMaxPeriod);
    workersSkin = ReadMainIn(path, "iWorkersSkin", 0, kMaxSkin);
    strikeWeight2 = ReadMainIn(path, "iBuildingBrokenOnThunder2", 0, kMaxStrikeWeight);
    scoreBonusPeriodMin = ReadMainIn(path, "tScoreBonusPeriodMin", 0, kMaxPeriod);
    bonusTime = ReadMainIn(path, "tBonusTime", 0, kMaxPeriod);
    scoreBonusPeriodMax = ReadMainIn(path, "tScoreBonusPeriodMax", 0, kMaxPeriod);
    for (int k = 0; k < kResourceCount; ++k) {
        resources.amounts[k] = k == RES_WORKER
            ? ReadIn(path, "Resources", kResourceKindNames[k], 0, kMaxWorkers)
            : ReadIn(path, "Resources", kResourceKindNames[k], -kMaxAmount, kMaxAmount);
        harvestOptions[k] = ReadIn(path, "ResourceHarvest", kResourceKindNames[k], 0, kMaxAmount);
    }
    for (const char* kind : kBuildingKinds) {
        SetBuildingCount(kind, ReadIn(path, "Buildings", kind, 0, kMaxAmount));
    }
}

void LevelBalance::SetBuildingCount(const char* name, int value)
{
    buildings.Add(name, value);
}

void LevelBalance::Create()
{
    if (!Balance()) {
        Balance() = std::make_unique<LevelBalance>();
    }
}

void LevelBalance::Destroy()
{
    if (Balance()) {
        Balance()->Clear();
    }
    Balance().reset();
}

LevelBalance* LevelBalance::Instance()
{
    return Balance().get();
}

} // namespace Game
