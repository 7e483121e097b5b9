#pragma once

class BinaryReader;

namespace Map {

class cMap;

constexpr int kLevelScreenWidth = 1024;
constexpr int kLevelScreenHeight = 768;

// The level's map stream: filled when the level's map is opened, read by the loading steps and
// closed by the level's last loading step.
extern BinaryReader LevelMapReader;

// Opens a level's map for the staged loader: reads map.bin whole when it exists, then takes the
// object count from it (binary form), or lists the sections of map.ini into the section pool
// (ini form). Returns the object count; a file that cannot hold its count and grids, or whose
// count does not fit, gives 0 (logged). The loader then has count + 3 steps.
int OpenLevelMap(const char* binPath, const char* iniPath, bool binaryForm);
int LevelObjectCount();
// Frees the stream and forgets the count.
void CloseLevelMap();

// One step of the staged loader: steps 0 .. count - 1 one object each, count the path grid,
// count + 1 the objects' post-load and the darkness, count + 2 the fog, its totem count and the
// object-hint marker. Nothing without a level map, a level path finder or the fog. The result is
// always false: the caller counts the steps.
bool LoadMapStep(int step, bool binaryForm, const char* iniPath);

// The binary form from the start of an open map file: the count, every record (all or none of
// them reach the map), then the position moved to the grids. True when the file has grids.
bool LoadMapStream(cMap* map, BinaryReader& reader, const char* fileName);

// The section pool of the ini form: emptied with the cursor before the first name.
void ResetSectionPool();
// The next section name of the pool, null past the end.
const char* NextSectionName();
// Fills the pool from map.ini (and the files its [Include] section names); the number of names.
int FillSectionPool(const char* iniPath);

} // namespace Map
