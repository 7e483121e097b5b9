/*
 * Reads a map's objects and grids from map.bin, or its objects from map.ini, and puts them on a
 * map. cMap::Load does it in one call, while a level is opened with OpenLevelMap and then advanced
 * by LoadMapStep, which shares the open reader and levelState between calls. Both ways keep the
 * same order: objects, path grid, then the post-load pass that needs the objects in place. A
 * binary record that fails withdraws the objects already loaded from that file, yet the grids are
 * still looked for.
 */
#include "map/MapLoad.h"

#include "core/debug/GameLog.h"
#include "core/debug/TestFlags.h"
#include "core/ini/SectionList.h"
#include "core/stream/BinaryReader.h"
#include "engine/debug/ErrorLog.h"
#include "engine/file/File.h"
#include "engine/ini/Ini.h"
#include "map/Dark.h"
#include "map/Factory.h"
#include "map/Fog.h"
#include "map/Map.h"
#include "map/MapFile.h"
#include "map/MapGlobals.h"
#include "map/Object.h"
#include "map/ObjectTypeKeys.h"
#include "map/RecordValue.h"
#include "map/path/PathFinder.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace Map {

BinaryReader LevelMapReader;

namespace {

namespace K = ObjectTypeKeys;

// What the staged loader knows of the open level file between its steps.
struct LevelMapState {
    std::string binPath;
    int objectCount = 0;
    // Set once a record could not be read: the remaining records are not touched.
    bool failed = false;
    // Ids of the objects the records added, so that a failure can take them all back.
    std::vector<int> loadedIds;
};

LevelMapState levelState;

// The cursor names the section handed out last; -1 means none yet, so the first advance lands on
// index 0.
struct SectionPool {
    SectionList list;
    int cursor = -1;
};

// The pool is built on first use, so it does not depend on the order in which other files' statics
// are constructed.
SectionPool& Pool()
{
    static SectionPool pool;
    return pool;
}

const IntPoint kLevelSize{kLevelScreenWidth, kLevelScreenHeight};

// One record: its objects go onto the map only when the whole record was read; otherwise they
// are destroyed here (nothing else holds them). The first object's type is left for the report.
bool LoadRecord(cMap* map, BinaryReader& stream, const char* file, std::vector<int>* ids, std::string* type)
{
    // Without a factory or a map nothing is read from the stream, and the result is true so that
    // callers do not report a broken record.
    if (!Factory || !map) {
        return true;
    }
    RecordFileScope scope(file);
    ObjectList created;
    // A record may create several objects, and some can already be in the list when the read
    // fails.
    bool whole = Factory->CreateFromBin(stream, created, IntPoint{0, 0});
    if (type) {
        *type = created.Empty() ? std::string() : std::string(created.At(0)->type.c_str());
    }
    if (!whole) {
        for (cObject* object : created) {
            DestroyObject(object);
        }
        return false;
    }
    for (cObject* object : created) {
        int id = map->AddObject(object);
        if (ids) {
            ids->push_back(id);
        }
    }
    return true;
}

// Takes the listed objects off the map again and empties the list, so a second call has nothing
// left to delete.
void DropLoaded(cMap* map, std::vector<int>& ids)
{
    for (int id : ids) {
        map->DeleteObject(id);
    }
    ids.clear();
}

void ReportBadRecord(const char* file, int record, int count, const std::string& type)
{
    dbgPrintf("[cMap] %s: record %d of %d (type \"%s\") could not be read whole: none of the file's "
              "objects are loaded\n",
        file, record, count, type.c_str());
}

bool OpenMapFile(BinaryReader& reader, const char* path)
{
    if (!path || !*path || !fileExists(path)) {
        dbgPrintf("[cMap] %s is missing: no objects from it and a free path grid\n", path ? path : "");
        return false;
    }
    if (!reader.Open(path)) {
        // The file layer gives no bytes for an empty file and for one it cannot read alike.
        dbgPrintf("[cMap] %s is empty or cannot be read: no objects from it and a free path grid\n", path);
        return false;
    }
    return true;
}

// Moves to the grids without a word about where the records ended (the ini form reads none).
bool SeekGridsQuietly(BinaryReader& reader)
{
    return HasMapGrids(reader) && reader.Seek(MapGridOffset(reader));
}

int CountOfType(const cMap& map, NameKey type)
{
    int count = 0;
    for (const cObject* object : map.Objects()) {
        if (object->typeKey == type) {
            ++count;
        }
    }
    return count;
}

} // namespace

bool cMap::LoadObjectFromBin(cMap* map, BinaryReader& stream)
{
    return LoadRecord(map, stream, nullptr, nullptr, nullptr);
}

void cMap::LoadObjectFromIni(const char* section, cMap* map, const char* iniPath)
{
    if (!Factory || !map || !section || !*section || !iniPath) {
        return;
    }
    const char* type = iniGetString(iniPath, section, "type", "");
    // A section without a type does not describe an object and is passed over silently.
    if (!type || !type[0]) {
        return;
    }
    ObjectList created;
    Factory->CreateFromIni(iniPath, section, created, -1, IntPoint{0, 0});
    for (cObject* object : created) {
        map->AddObject(object);
    }
}

void cMap::PostLoad(cMap* map)
{
    if (!map) {
        return;
    }
    map->MarkAllObstacles();
    // Count is read again on each pass, so the loop stays within the map even if a PostLoad call
    // changes the number of objects.
    for (int i = 0; i < map->Count(); ++i) {
        map->At(i)->PostLoad();
    }
    // The building pass serves the level's path finder only; with none running, as when menu maps
    // load at start-up, the work ends here.
    if (!MainPathFinder) {
        return;
    }
    for (int i = 0; i < map->Count(); ++i) {
        cObject* object = map->At(i);
        if (object->typeKey != K::kBuilding) {
            continue;
        }
        if (object->subTypeKey == kBarnKey) {
            MainPathFinder->SetBarn(object);
        } else {
            MainPathFinder->Watch(object);
        }
    }
    // Checked once, after the whole pass, so that the barn and the watched buildings are known
    // whatever their order on the map.
    MainPathFinder->CheckWatched();
}

bool LoadMapStream(cMap* map, BinaryReader& reader, const char* fileName)
{
    int count = ReadMapObjectCount(reader, fileName);
    // A negative count means the file's head could not be used; the loop then reads no record.
    bool whole = count >= 0;
    std::vector<int> ids;
    for (int i = 0; i < count && whole; ++i) {
        std::string type;
        if (!LoadRecord(map, reader, fileName, &ids, &type)) {
            ReportBadRecord(fileName, i, count, type);
            if (map) {
                DropLoaded(map, ids);
            }
            whole = false;
        }
    }
    // After a failure the reader stands somewhere inside a record, so the grids are found by their
    // offset and the end of the records is not judged.
    return whole ? SeekToMapGrids(reader, fileName) : SeekGridsQuietly(reader);
}

bool cMap::Load(int level, cMap* map, cPathFinder* pathFinder)
{
    char binPath[64];
    char iniPath[64];
    std::snprintf(binPath, sizeof binPath, "data/maps/%d/map.bin", level);
    std::snprintf(iniPath, sizeof iniPath, "data/maps/%d/map.ini", level);

    auto reader = std::make_unique<BinaryReader>();
    bool opened = OpenMapFile(*reader, binPath);
    bool haveGrids = false;
    // The ini form takes only the objects from text; the grids still come from map.bin when it
    // could be opened.
    if (TestFlags[Game_No_Binary_Load]) {
        auto sections = std::make_unique<SectionList>();
        sections->Load(iniPath);
        for (int i = 0; i < sections->Count(); ++i) {
            LoadObjectFromIni(sections->Name(i), map, iniPath);
        }
        haveGrids = opened && SeekGridsQuietly(*reader);
    } else if (opened) {
        haveGrids = LoadMapStream(map, *reader, binPath);
    }
    if (pathFinder) {
        // A null reader tells the path finder that there are no stored grids, and it starts with a
        // free one.
        pathFinder->LoadGrid(kLevelSize, haveGrids ? reader.get() : nullptr);
    }
    {
        // Objects hold their fields to their bounds once all are loaded too: such lines name the map.
        RecordFileScope scope(TestFlags[Game_No_Binary_Load] ? iniPath : binPath);
        PostLoad(map);
    }
    return haveGrids;
}

int OpenLevelMap(const char* binPath, const char* iniPath, bool binaryForm)
{
    // Drops the previous level's stream, ids and failed flag first; a leftover flag would make the
    // loader skip the new level's records.
    CloseLevelMap();
    levelState.binPath = binPath ? binPath : "";
    bool opened = OpenMapFile(LevelMapReader, binPath);
    int count = 0;
    if (!binaryForm) {
        count = FillSectionPool(iniPath);
    } else if (opened) {
        count = ReadMapObjectCount(LevelMapReader, binPath);
        if (count < 0) {
            // With the count at 0, step 0 is already the path grid step, and the failed flag makes
            // that step seek the grids quietly.
            count = 0;
            levelState.failed = true;
        }
    }
    levelState.objectCount = count;
    return count;
}

int LevelObjectCount()
{
    return levelState.objectCount;
}

void CloseLevelMap()
{
    LevelMapReader.Close();
    levelState = LevelMapState{};
}

bool LoadMapStep(int step, bool binaryForm, const char* iniPath)
{
    if (!MainMap || !MainPathFinder || !Fog) {
        return false;
    }
    const int count = levelState.objectCount;
    const char* file = levelState.binPath.c_str();
    // With a count of 5, steps 0 to 4 load objects, 5 the path grid, 6 runs the post-load and 7
    // adds the fog.
    if (step >= 0 && step < count) {
        if (!binaryForm) {
            // The section comes from the pool's cursor and not from the step number, so each step
            // has to be run once and in order.
            cMap::LoadObjectFromIni(NextSectionName(), MainMap, iniPath);
        } else if (!levelState.failed) {
            std::string type;
            if (!LoadRecord(MainMap, LevelMapReader, file, &levelState.loadedIds, &type)) {
                ReportBadRecord(file, step, count, type);
                DropLoaded(MainMap, levelState.loadedIds);
                levelState.failed = true;
            }
        }
    } else if (step == count) {
        bool haveGrids = false;
        if (LevelMapReader.IsOpen()) {
            haveGrids = binaryForm && !levelState.failed ? SeekToMapGrids(LevelMapReader, file)
                                                         : SeekGridsQuietly(LevelMapReader);
        }
        MainPathFinder->LoadGrid(kLevelSize, haveGrids ? &LevelMapReader : nullptr);
    } else if (step == count + 1) {
        {
            // Objects hold their fields to their bounds once all are loaded too: such lines name
            // the map.
            RecordFileScope scope(binaryForm ? file : iniPath);
            cMap::PostLoad(MainMap);
        }
        if (Darkness) {
            Darkness->InitGrid(kLevelScreenWidth, kLevelScreenHeight);
            // From here the map deletes the darkness with its other objects; EndLevel looks for it
            // in the map to tell who has to free it.
            MainMap->AddObject(Darkness);
        }
    } else if (step == count + 2) {
        // The fog reads from the same reader as the path grid step, so the level map must stay
        // open until this last step is done.
        Fog->LoadGrid(LevelMapReader.IsOpen() ? &LevelMapReader : nullptr);
        MainMap->AddObject(Fog);
        // Counted only now, when all the level's records are on the map; an earlier count would
        // miss totems.
        Fog->SetTotemCount(CountOfType(*MainMap, K::kTotem));
        if (Factory) {
            MainMap->AddObject(Factory->Create("icon", "objectHintMarker"));
        }
        if (TestFlags[Game_Dump_Map_Statistics]) {
            LogPrintf("[cMap]objects amount -- %d", MainMap->Count());
        }
    }
    return false;
}

void ResetSectionPool()
{
    SectionPool& pool = Pool();
    pool.list.Load(nullptr);
    pool.cursor = -1;
}

int FillSectionPool(const char* iniPath)
{
    SectionPool& pool = Pool();
    pool.cursor = -1;
    pool.list.Load(iniPath);
    return pool.list.Count();
}

const char* NextSectionName()
{
    SectionPool& pool = Pool();
    // The cursor stops at the count, so calls past the end keep giving null. With two names it
    // runs 0, 1, 2, 2.
    if (pool.cursor < pool.list.Count()) {
        ++pool.cursor;
    }
    return pool.list.Name(pool.cursor);
}

} // namespace Map
