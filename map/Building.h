#pragma once

#include "core/anim/AnimScript.h"
#include "core/anim/Animation.h"
#include "core/anim/SoundScript.h"
#include "core/anim/TimedLoopSound.h"
#include "core/util/Timer.h"
#include "map/SubjectObject.h"

#include <cstdint>

namespace Map {

// The life of a building; key "state" in the map files.
enum BuildingState : int32_t {
    BuildingNormal = 0,
    BuildingSite = 1,
    BuildingConstructing = 2,
    BuildingUpgrading = 3,
    BuildingBroken = 4,
    BuildingRepairing = 5,
    BuildingBurning = 6,
    BuildingExtinguishing = 7,
    BuildingFrozen = 8,
    BuildingWarming = 9,
    BuildingUpgradeJoy = 10,
    BuildingBuildJoy = 11,
    BuildingWarmJoy = 12,
    // A new object's value; a file that holds it means Normal.
    BuildingInitial = 13,
};

constexpr const char* kBuildingsFile = "data/buildings/buildings.ini";
constexpr const char* kBuildingIconsFile = "data/buildings/icons.ini";

// Every building of a level map: a construction site that workers build, upgrades up to level 3,
// breakage and fire from strikes with repair and extinguishing, frost that workers warm, and the
// short joy that closes each of these. Its four layered scripts and its sound script come from
// "data/buildings/buildings.ini" by subType; only the building that last started working plays its
// operation sounds at full volume.
class cBuilding : public cSubjectObject {
public:
    static constexpr int kMaxUpgradeLevel = 3;
    static constexpr int kJoyMs = 2000;
    static constexpr int kFireDyingMs = 2000;
    static constexpr int kShakeMs = 300;
    static constexpr int kDustLift = 20;
    static constexpr int kLevelEndJoyMs = 1000000;
    // The animation slots of the building's looks; slots 1 to 5 are its kind's own.
    static constexpr int kBuiltSlot = 0;
    static constexpr int kBrokenSlot = 6;
    static constexpr int kSiteSlot = 7;
    static constexpr int kBurningSlot = 8;
    static constexpr int kUpgradeSlot = 9; // drawn under the building while it is upgraded

    cBuilding();
    ~cBuilding() override;

    void OnEvent(const Game::EventRecord& event) override;
    void DescribeFields(RecordFields& fields) override;
    int GetOperationStatus() override;
    int GetCursor() override;
    void UpdateAfterLevel(int ms) override;
    bool Update(int ms) override;
    void Draw(const DrawContext* context) override;
    void PostLoad() override;
    bool RequestViaChild(int childId, NameKey childSubTypeKey, bool byPlayer) override;
    void CancelOperation() override;
    void WriteChildScript(BinaryWriter& out) override;
    bool NeedsWorkerFromBarn() override;
    void GetProgress(bool& show, float& ratio, bool& flag) override;
    bool CheckCost(Game::ResourceSet& gain, Game::ResourceSet& cost) override;
    bool CanStart() override;
    const char* GetStateHintKey() override;
    const char* GetOperationHintKey() override;
    bool OnWorkerArrived(int workerId) override;
    bool OnOperationDone() override;
    int BeginOperation(bool byPlayer) override;

    // The building's own operations, in their numbered order.
    // Empties the four scripts first when clear is set; then reads them from the subType's
    // "animScript" key (with the workers skin + 1 appended for a skin above 0).
    virtual void LoadAnimScript(bool clear);
    virtual bool CanUpgrade(bool withCost);
    virtual bool CanBreak();
    virtual int GetOutputAtLevel(int level);
    virtual int GetProducedResource();
    virtual bool IsIdle();
    virtual void PlayJoy(int ms, bool silent);
    virtual void StopOperationAnims();
    virtual void OnBroken(bool loaded);
    virtual void OnRepaired();
    virtual void OnFire(bool loaded);
    virtual void OnFireOut();
    virtual void OnWarmed();
    virtual void OnWarmJoyDone();
    virtual void OnUpgradePrepare();
    virtual void OnUpgradeStart();
    virtual void Upgrade(bool silent);
    virtual void OnUpgradeJoyDone();
    virtual void OnBuilt(bool loaded);
    virtual void OnBuildJoyDone(bool loaded);

    // Moves to the new state and runs the steps of the (old, new) pair (kStateSteps).
    void SetState(int newState, bool loaded);
    // Lightning: shakes, then burns (burn set) or breaks.
    void Strike(bool burn);
    // As Strike, with the meteor animation.
    void MeteorStrike(bool burn);
    // The animation scripts (without clearing) and the sound script.
    void LoadScripts();

    // The building sound registry: only the sets of the focused building keep their volume.
    static void FocusSounds(const cBuilding* building);
    void RegisterSounds();
    static void UnregisterSounds(const cBuilding* building);

    int32_t state = BuildingInitial;
    int32_t upgradeLevel = 0;
    int32_t upgradeLevelMax = 0;
    // Upgrades are served at once by an extra worker instead of a barn worker from the queue.
    uint8_t extraWorkerUpgrade = 1;
    uint8_t isBreak = 1;
    int32_t fireSourcesOut = 0;
    int32_t fireSourcesMax = 0;
    uint8_t struck = 0;
    uint8_t isStateNormalAfterFire = 0;
    // Set by the first silent joy (the level-end celebration); production stops with it.
    uint8_t levelEndJoy = 0;
    Core::cAnimScript idleScript;
    Core::cAnimScript workerOperationScript;
    Core::cAnimScript fireScript;
    Core::cAnimScript workerJoyScript;
    Core::cAnimation buildDust;
    Core::cAnimation frozenBack;
    Core::cAnimation frozenFront;
    Core::cAnimation meteor;
    Timer shakeTimer{0, kShakeMs, Timer::kStopped};
    Core::cSoundScript soundScript;
    Core::TimedLoopSound fireSound;

protected:
    // The rounded position plus the context offset.
    IntPoint DrawPoint(const DrawContext& context) const;
    void PostBuildingEvent(int type, bool withSubType, int valueA) const;
    void ReplaceEffect(const char* effectName);

private:
    // A step of SetState: run when the state goes from `from` to `to` (kAnyState: whichever).
    static constexpr int kAnyState = -1;
    struct StateStep {
        int from, to;
        void (*run)(cBuilding& building, int old, bool loaded);
    };
    static const StateStep kStateSteps[];

    void ReadBuildingFields(int readState);
    void ApplyLoadedUpgrades();
    void EndJoy();
    void ArmOperationSound(int entry, int kind);
    void DrawConstructing(IntPoint point);
    void DrawUpgrading(IntPoint point);
    void DrawStanding(const DrawContext& context, IntPoint point);
    // The script drawn for the worker operation: the WorkerOperation one while its clock runs.
    const Core::cAnimScript& OperationOrIdleScript() const;
};

// A building, or null for any other object.
cBuilding* AsBuilding(cObject* object);

} // namespace Map
