#pragma once

#include "game/LevelTask.h"
#include "gamedata/ResourceKind.h"

namespace Task {

// Completed while the stock holds the amount of one resource; the only kind that can become
// undone again (when the stock falls below).
class cCollectResource : public cLevelTask {
public:
    void OnEvent(const Game::EventRecord& event) override;
    bool Load(const char* iniPath, const char* section) override;
    void Save(const char* iniPath) override;
    bool IsValid() override;

    // What the stock still lacks: amount - stock when positive, else 0 (0 without a stock).
    int GetShortfall() const;

    int32_t resource = Game::kNoResource;
    int32_t amount = 0;
};

// Counts the repairs of objects (event 13).
class cRepairObject : public cLevelTask {
public:
    void OnEvent(const Game::EventRecord& event) override;
};

// Counts buildings of one kind being built (event 18).
class cBuildBuilding : public cLevelTask {
public:
    void OnEvent(const Game::EventRecord& event) override;
    bool Load(const char* iniPath, const char* section) override;
    void Save(const char* iniPath) override;
    bool IsValid() override { return true; }

    TaskText building;
};

// Counts obstacles picked or removed and bonuses collected (events 66, 70, 71).
class cRemoveObstacle : public cLevelTask {
public:
    void OnEvent(const Game::EventRecord& event) override;
    bool Load(const char* iniPath, const char* section) override;
    void Save(const char* iniPath) override;

    uint8_t pick = 1;
};

// Counts fires lit (event 31).
class cBurnFire : public cLevelTask {
public:
    void OnEvent(const Game::EventRecord& event) override;
    bool IsValid() override { return objectsMax > 0; }
};

// Counts people warmed (event 58).
class cWarmPersons : public cLevelTask {
public:
    void OnEvent(const Game::EventRecord& event) override;
    bool IsValid() override { return objectsMax > 0; }
};

// A vehicle built of parts: every produced part (event 27) is progress, the vehicle's built
// event completes the task.
class cBuildVehicle : public cLevelTask {
public:
    explicit cBuildVehicle(int builtEvent)
        : builtEvent_(builtEvent)
    {
    }
    void OnEvent(const Game::EventRecord& event) override;
    bool IsValid() override { return true; }

private:
    int builtEvent_;
};

class cBuildBaloon : public cBuildVehicle {
public:
    cBuildBaloon();
};

class cBuildSledge : public cBuildVehicle {
public:
    cBuildSledge();
};

class cBuildShip : public cBuildVehicle {
public:
    cBuildShip();
};

} // namespace Task
