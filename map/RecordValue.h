#pragma once

namespace Game {
struct BuildingSettings;
struct ResourceValueLevels;
struct WorkerOperationTable;
} // namespace Game

namespace Map {

class cObject;

// While one lives, the records read on this thread come from file: the lines below name it before
// the object, so that a damaged value can be found in the file that holds it. Scopes nest (an
// object's children come from an icons file of their own); the file is kept by pointer.
class RecordFileScope {
public:
    explicit RecordFileScope(const char* file);
    ~RecordFileScope();
    RecordFileScope(const RecordFileScope&) = delete;
    RecordFileScope& operator=(const RecordFileScope&) = delete;

    // The file of the innermost scope on this thread, null outside every scope.
    static const char* Current();

private:
    const char* previous_;
};

// A field of a map object's record (map.bin, map.ini or a level save) held to minimum..maximum:
// one outside is clamped and logged under the file (inside a RecordFileScope), the object's name,
// the key and the value, as data read from a file is.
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

// Drawing scales: sixteen times (the demo's stay within 1.5).
constexpr float kMaxScale = 16.0f;
// Angles in radians: far beyond a turn, still exact enough in a float for the sines of a sway.
constexpr float kMaxAngle = 1.0e6f;

// A float of a record: NaN or an infinity gives the fallback, a finite value outside
// minimum..maximum is clamped, each logged as BoundedField does.
float BoundedFloat(
    const cObject& object, const char* field, float value, float minimum, float maximum, float fallback);
// A drawing scale, held to -kMaxScale..kMaxScale (a negative one mirrors); NaN or infinity gives 1.
void BoundScale(const cObject& object, const char* field, float& value);
// An angle in radians, held to -kMaxAngle..kMaxAngle; NaN or infinity gives 0.
void BoundAngle(const cObject& object, const char* field, float& value);
// A float offset on the map, held to -kMaxMapOffset..kMaxMapOffset; NaN or infinity gives 0.
void BoundFloatOffset(const cObject& object, const char* field, float& value);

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
