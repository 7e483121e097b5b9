#pragma once

// A small running level for scenario tests of the map objects: the level's bus, the factory with
// every object kind registered, a free path grid, a barn with workers, the workers controller,
// the operations queue and the stock. Objects come from ini sections written into a temporary
// folder, and Step advances everything by one 25 ms game step in the order the game model uses.

#include "core/events/EventIds.h"
#include "engine/ini/Ini.h"
#include "gamedata/ResourceNames.h"
#include "gamedata/ResourceStore.h"
#include "map/MapGlobals.h"
#include "map/ObjectClass.h"
#include "map/objects/Person.h"
#include "map/objects/PersonAccess.h"
#include "support/EventRecorder.h"
#include "support/LevelWorld.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace map_test {

// Stands in for the barn: a worker ending its walk home at it is at home again.
class FixtureBarn : public Map::cObject {
public:
    void OnEvent(const Game::EventRecord& event) override
    {
        Map::cObject::OnEvent(event);
        if (event.type != Game::EV_WORKER_ARRIVED || event.otherId != id) {
            return;
        }
        if (Map::cPerson* worker = Map::FindPerson(event.objectId)) {
            worker->inBarn = 1;
            worker->StartBarnTimer();
        }
    }
};

class LevelScenario : public testing_support::EventRecorder, public testing_support::LevelWorld {
public:
    static constexpr int kStep = kStepMs;
    static constexpr IntPoint kBarnAt{100, 600};
    static constexpr IntPoint kBarnDoor{0, 40};

    // The files map.ini and the data files the objects read, as (relative path, text).
    using Files = std::vector<std::pair<std::string, std::string>>;

    // The effects are the game's own unless the test stands in for them.
    explicit LevelScenario(const Files& files, std::initializer_list<int> recorded, int workers = 1,
        FxManager::cEffects& effects = GameEffects())
        : LevelWorld(Folder::Temporary, effects)
    {
        iniFreeCache();
        Write("data/person/persons.ini", "[Worker1]\ntype=person\nsubType=worker\n");
        for (const auto& [path, text] : files) {
            Write(path, text);
        }
        Game::ResourceNames::Create();
        Game::ResourceStore::Create();
        Map::RegisterPersonClass();
        Map::RegisterObjectKinds();
        OpenMap();
        // A stand-in barn: the scenarios are about the objects the workers serve.
        barn = new FixtureBarn();
        barn->id = factory->NextId();
        factory->SetNextId(barn->id + 1);
        barn->SetType("building");
        barn->SetSubType("barn");
        barn->SetPosition(kBarnAt);
        barn->SetSupport(0, kBarnDoor);
        map->AddObject(barn);
        bus.Subscribe(Game::EV_WORKER_ARRIVED, barn);
        StartWorkers(true);
        for (int type : recorded) {
            bus.Subscribe(type, this);
        }
        for (int i = 0; i < workers; ++i) {
            controller->SpawnWorkerAtBarn();
        }
    }
    ~LevelScenario() override
    {
        bus.UnsubscribeEverywhere(this);
        Close();
        Game::ResourceStore::Destroy();
        Game::ResourceNames::Destroy();
        iniFreeCache();
    }

    // The section's object and its children added to the map and set up, as a level load does.
    Map::cObject* Load(const char* iniPath, const char* section)
    {
        Map::ObjectList created;
        Map::cObject* object = factory->CreateFromIni(iniPath, section, created, -1, IntPoint{0, 0});
        for (Map::cObject* each : created) {
            map->AddObject(each);
        }
        for (Map::cObject* each : created) {
            each->PostLoad();
        }
        return object;
    }

    // A click on the object: the game model queues what the object takes.
    bool Order(Map::cObject* object)
    {
        bool queued = object->RequestOperation(true);
        if (queued) {
            queue->Enqueue(object->id);
        }
        return queued;
    }

    // Steps until the event was recorded or the limit ran out; the steps taken, -1 at the limit.
    int StepUntil(int type, int limit)
    {
        for (int step = 1; step <= limit; ++step) {
            Step();
            if (CountOf(type) > 0) {
                return step;
            }
        }
        return -1;
    }

    // Steps until one more such event was recorded; the steps taken, -1 at the limit.
    int StepUntilNext(int type, int limit)
    {
        int seen = CountOf(type);
        for (int step = 1; step <= limit; ++step) {
            Step();
            if (CountOf(type) > seen) {
                return step;
            }
        }
        return -1;
    }

    Game::ResourceStore& Store() { return *Game::ResourceStore::Instance(); }

    Map::cObject* barn = nullptr;
};

// The level's map file and a bonus catalogue ("data/bonus/bonuses.ini") for the objects that
// name bonuses.
inline LevelScenario::Files WithBonuses(
    const char* mapPath, const std::string& mapIni, const char* bonusesIni)
{
    return {{mapPath, mapIni}, {"data/bonus/bonuses.ini", bonusesIni}};
}

template <typename T> T* As(Map::cObject* object)
{
    return dynamic_cast<T*>(object);
}

} // namespace map_test
