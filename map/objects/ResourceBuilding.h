#pragma once

#include "core/anim/AnimScript.h"
#include "core/util/Timer.h"
#include "gamedata/ResourceKind.h"
#include "gamedata/ResourceValueLevels.h"
#include "map/Building.h"

#include <cstdint>

namespace Map {

// Where a resource building's production cycle stands.
enum ProductionState : int32_t {
    Producing = 0,
    HarvestReady = 1,
    HarvestOrdered = 2,
};

// A building that makes a resource on a timer: each period ends with a bonus of the resource at
// the building's resource point, which a worker carries home; the next period starts when it has
// been collected. Every harvest period it may stop and wait for a paid harvest before it goes on.
class cResourceBuilding : public cBuilding {
public:
    static constexpr int kOrderPendingMs = 2000;
    static constexpr IntPoint kProductSupport{0, 20};

    cResourceBuilding();

    void OnEvent(const Game::EventRecord& event) override;
    void DescribeFields(RecordFields& fields) override;
    void OnReachable() override;
    int GetOperationStatus() override;
    void UpdateAfterLevel(int ms) override;
    void UpdateAnimation(int ms) override;
    bool Update(int ms) override;
    void Draw(const DrawContext* context) override;
    void PostLoad() override;
    void CancelOperation() override;
    void SetSupportPoint(IntPoint point, char key) override;
    void DrawDebug(const DrawContext* context) override;
    bool OnFocusEnter(IntPoint point) override;
    void OnFocusLeave(IntPoint point) override;
    bool NeedsWorkerFromBarn() override;
    bool HintShowsGain() override;
    void GetProgress(bool& show, float& ratio, bool& flag) override;
    void SetOrderPending(uint8_t pending) override;
    bool CheckCost(Game::ResourceSet& gain, Game::ResourceSet& cost) override;
    bool OnWorkerArrived(int workerId) override;
    bool OnOperationDone() override;
    int BeginOperation(bool byPlayer) override;
    void LoadAnimScript(bool clear) override;
    bool CanUpgrade(bool withCost) override;
    int GetOutputAtLevel(int level) override;
    int GetProducedResource() override;
    bool IsIdle() override;
    void PlayJoy(int ms, bool silent) override;
    void StopOperationAnims() override;
    void OnBroken(bool loaded) override;
    void OnRepaired() override;
    void OnFire(bool loaded) override;
    void OnFireOut() override;
    void OnWarmJoyDone() override;
    void OnUpgradePrepare() override;
    void OnUpgradeStart() override;
    void Upgrade(bool silent) override;
    void OnUpgradeJoyDone() override;
    void OnBuilt(bool loaded) override;
    void OnBuildJoyDone(bool loaded) override;

    // A new production period, or (resume) the paused one going on.
    void StartProduction(bool resume);
    // The product bonus of the resource's section of the bonuses file at the resource point.
    void SpawnProduct();
    void StartWaitAnim();
    void PlaceResourcePoint();

    uint8_t reachable = 0;
    int32_t resource = Game::kNoResource;
    int32_t resourceValue = 0;
    Game::ResourceValueLevels levels;
    Timer productionTimer{0, 0, Timer::kStopped};
    Timer harvestTimer{0, 0, Timer::kStopped};
    IntPoint resourcePoint;
    int32_t product = -1;
    int32_t productionState = Producing;
    Timer orderPendingTimer{0, kOrderPendingMs, Timer::kStopped};
    int32_t waitState = 0;
    int32_t waitCount = 0;
    int32_t waitTarget = 0;
    Core::cAnimScript waitScript;

private:
    void PauseOperationScript(bool hide);
    void ResumeAfterDamage();
    void OnHarvestDue();
};

} // namespace Map
