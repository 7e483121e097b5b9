#pragma once

namespace Game {
struct BuildingSettings;
struct ResourceValueLevels;
struct WorkerOperationTable;
} // namespace Game

namespace Map {

class cObject;

// A field of a map object's record (map.bin, map.ini or a level save) held to minimum..maximum:
// one outside is clamped and logged under the object's type and name, as data read from a file is.
int BoundedField(const cObject& object, const char* field, int value, int minimum, int maximum);
float BoundedField(const cObject& object, const char* field, float value, float minimum, float maximum);

// Map positions and offsets from a file are held to 16 times a level's width: sums of a few and
// the squares in distance tests then stay far inside an int (the demo maps stay within 1200 px).
constexpr int kMaxMapOffset = 16384;
// Periods, delays and lifetimes in milliseconds: ten hours (the demo's longest is ten minutes).
constexpr int kMaxPeriodMs = 36000000;

// Resource amounts and scores: a million (the demo's stay below 20), so that a level's sums of
// them stay inside an int.
constexpr int kMaxAmount = 1000000;

// A resource amount, held to 0..kMaxAmount.
void BoundAmount(const cObject& object, const char* field, int& value);
// A position or an offset on the map, held to -kMaxMapOffset..kMaxMapOffset.
void BoundOffset(const cObject& object, const char* field, int& value);
// A half size or a distance on the map, held to 0..kMaxMapOffset.
void BoundSize(const cObject& object, const char* field, int& value);
// A period in milliseconds, held to 0..kMaxPeriodMs.
void BoundPeriod(const cObject& object, const char* field, int& value);

// An operation table: the times held as periods, the costs to -kMaxAmount..kMaxAmount (a negative
// cost is never spent, so its sign is kept).
void BoundOperationTable(const cObject& object, Game::WorkerOperationTable& table);
// A building's output per upgrade level, each held to -kMaxAmount..kMaxAmount.
void BoundValueLevels(const cObject& object, Game::ResourceValueLevels& levels);
// A building place's offer: its operation table, output levels and periods.
void BoundBuildingSettings(const cObject& object, Game::BuildingSettings& settings);

} // namespace Map
