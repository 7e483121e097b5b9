#pragma once

#include "core/util/Timer.h"
#include "map/objects/Person.h"

#include <cstdint>

namespace Map {

class cMap;
class cPathFinder;

// A villager of the main-menu maps: it stands about, walks to an idle menu building and makes it
// work, or goes inside for a while. Every few seconds it decides anew; the main menu hands it the
// map and path grid it walks.
class cPersonForMenuMap : public cPerson {
public:
    enum Action : int32_t {
        ActionIdle = 0,
        ActionHide = 1,
        ActionWork = 2,
    };
    static constexpr const char* kWorkState = "WorkerOperation";
    static constexpr int kWorkMinMs = 10000;
    static constexpr int kWorkMaxMs = 15000;

    cPersonForMenuMap();

    void DescribeFields(RecordFields& fields) override;
    bool LoadIni(const char* iniPath, const char* section) override;
    bool Update(int ms) override;
    void PostLoad() override;
    bool LoadAnimsBin(BinaryReader& in) override;
    bool LoadAnimsIni(const char* iniPath, const char* section) override;
    void SaveAnimsBin(BinaryWriter& out) override;
    void SaveAnimsIni(const char* iniPath, const char* section) override;

    // The map the villager lives on and its path grid, for its walks.
    void Attach(cMap* homeMap, cPathFinder* grid);
    // An inactive villager (not shown at the menu's level) does nothing at all.
    void SetInactive(bool on) { inactive = on ? 1 : 0; }

    // 2000 .. 15000 ms from one generator step.
    static int DrawDecisionDelay();
    // A shown, idle menu building of the map, chosen at random; -1 for none.
    int PickBuilding();
    void StandIdle();
    void Hide();
    void WalkTo(int buildingId);
    void WorkAt(int buildingId);

    int32_t level = 0;
    int32_t episode = 0;
    cMap* homeMap = nullptr;
    cPathFinder* grid = nullptr;
    int32_t action = ActionIdle;
    uint8_t walkStarted = 0;
    Timer decision{0, 0, Timer::kStopped};
    uint8_t inactive = 0;

private:
    void LoadWalkSets();
    void Decide();
};

} // namespace Map
