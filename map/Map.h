#pragma once

#include "core/containers/HeapArray.h"
#include "core/util/NameKey.h"
#include "core/util/Timer.h"
#include "engine/util/Point.h"
#include "map/DrawContext.h"

#include <cstdint>
#include <vector>

class BinaryReader;

namespace Map {

class cObject;
class cPathFinder;

using ObjectPointerList = HeapArray<cObject*>;

// HitTest options.
enum HitTestOptions : int {
    HitSkipHidden = 1,
    HitOperableOnly = 2,
    HitSelectableOnly = 4,
};

constexpr int kMapWidth = 1024;
constexpr int kMapHeight = 768;

// The objects of one map, kept in draw order: updated every game step, drawn with the screen
// shake and the meteor ring wave, searched under the mouse, by id, name, type and parent.
class cMap {
public:
    static constexpr int kInitialCapacity = 300;
    static constexpr int kShakePeriod = 300;
    static constexpr int kWavePeriod = 1200;
    static constexpr float kWaveEndRadius = 1024.0f;

    cMap();
    ~cMap();
    cMap(const cMap&) = delete;
    cMap& operator=(const cMap&) = delete;

    // The object's id, -1 for null.
    int AddObject(cObject* object);
    void Update(int ms);
    void Draw();
    void UpdateAnimations(int ms);
    void UpdateAfterLevel(int ms);
    void SetSoundsEnabled(bool enabled);
    // Topmost first; options of HitTestOptions.
    cObject* HitTest(int options, IntPoint point) const;
    cObject* FindObjectById(int id) const;
    cObject* FindObjectByType(const char* typeName, const char* subTypeName) const;
    cObject* FindObjectByTag(NameKey tag) const;
    // Marks the object and, depth first, its children and their children as removed; they stay
    // in the list until PurgeRemoved.
    void RemoveObject(int id);
    // Index - 1 of the dropped object, -1 when the id is -1 or absent.
    int DeleteObject(int id);
    void PurgeRemoved();
    void Clear();
    void MarkObstacle(int id, bool set);
    void MarkAllObstacles();
    void StartQuake(IntPoint point);
    void Sort();

    // The menu and world maps in one call: objects (map.bin, or map.ini under the no-binary test
    // switch), then the path grid when a path finder is given, then PostLoad. False when the map
    // file held no usable data (the map then stays empty and the grid free).
    static bool Load(int level, cMap* map, cPathFinder* pathFinder);
    // One record of the stream: the object and its icon children are added. False, with nothing
    // added, when the record could not be read whole.
    static bool LoadObjectFromBin(cMap* map, BinaryReader& stream);
    static void LoadObjectFromIni(const char* section, cMap* map, const char* iniPath);
    // After a whole map: obstacles marked, each object's PostLoad, the barn and the buildings
    // watched for reachability handed to the level's path finder.
    static void PostLoad(cMap* map);

    const ObjectPointerList& Objects() const { return objects_; }
    int Count() const { return objects_.Count(); }
    cObject* At(int index) const { return objects_.At(index); }

    // Game screen: the shake offset is applied only while this is set.
    uint8_t shakeEnabled = 1;

    // Read by tests and the effects.
    const Timer& ShakeTimer() const { return shake_; }
    const Interpolator& Wave() const { return wave_; }
    IntPoint WaveCentre() const { return waveCentre_; }
    bool NeedsResort() const { return resort_ != 0; }

private:
    void RemoveTree(int id);
    // Unsubscribes and destroys the object at index by its flags and drops its pointer.
    void DropAt(int index);
    DrawContext ObjectContext(const DrawContext& base, const cObject& object) const;

    ObjectPointerList objects_;
    uint8_t resort_ = 0;
    Timer shake_;
    IntPoint waveCentre_;
    Interpolator wave_;
    // Ids of the removal under way, outermost first: a parent cycle from the files stops here.
    std::vector<int> removing_;
};

// Unsubscribes the object and destroys it by its flags (DeleteOnRemove: destroyed and freed;
// DestroyOnRemove: destroyed only; neither: left alone).
void DestroyObject(cObject* object);

// The draw order: true when a is drawn before b.
bool DrawsBefore(const cObject* a, const cObject* b);

// The running level's map and path finder; null between levels.
extern cMap* MainMap;
extern cPathFinder* MainPathFinder;

// Keys of the building subTypes that are not production buildings, and of "null".
constexpr NameKey kNullNameKey = NameKeyOf("null");
constexpr NameKey kBarnKey = NameKeyOf("barn");
constexpr NameKey kSchoolKey = NameKeyOf("school");
constexpr NameKey kFactoryKey = NameKeyOf("factory");
constexpr NameKey kHospitalKey = NameKeyOf("hospital");

IntPoint ClampToScreen(IntPoint point);
// The height of the first visible "brokenPath" object of the level map under the point; 0.
float GetBridgeHeightAt(IntPoint point);
IntPoint ToScreenPoint(float x, float y, const DrawContext& context);
bool IsProductionBuilding(const cObject* object);

// The children of one parent on the level map.
struct ChildIterator {
    int32_t parentId = -1;
    int32_t next = 0;

    explicit ChildIterator(int32_t parent)
        : parentId(parent)
    {
    }
    cObject* Next();
};

// The level map's objects of one type (and subType, 0 = any).
struct ObjectIterator {
    NameKey type = 0;
    NameKey subType = 0;
    int32_t next = 0;

    void Init(const char* typeName, const char* subTypeName);
    cObject* Next();
    // As Next, skipping the barn, school, factory and hospital.
    cObject* NextProductionBuilding();
};

} // namespace Map
