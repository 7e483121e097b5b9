#pragma once

#include "core/anim/SoundScript.h"
#include "core/containers/FixedString.h"
#include "core/util/Timer.h"
#include "gamedata/ResourceKind.h"
#include "map/SubjectObject.h"

#include <cstdint>

namespace Map {

// Something on the map a worker collects: it gives its worker a resource load, or score, or just
// goes away (an obstacle). A score bonus lingers for its "BonusEffectADD" animation; a bonus with
// a lifetime disappears when that runs out, but never while a worker is on the way to it.
class cBonus : public cSubjectObject {
public:
    static constexpr const char* kBonusesFile = "data/bonus/bonuses.ini";
    static constexpr const char* kChildScript = "data/bonus/icons.ini";
    static constexpr const char* kSoundsFile = "data/obstacles/sounds.ini";
    static constexpr int kSlotPicked = 11;
    static constexpr int kSoundKeySize = 100;

    cBonus();

    void DescribeFields(RecordFields& fields) override;
    int GetOperationStatus() override;
    bool Update(int ms) override;
    void PostLoad() override;
    void StartOperation() override;
    void WriteChildScript(BinaryWriter& out) override;
    bool CheckCost(Game::ResourceSet& gain, Game::ResourceSet& cost) override;
    bool CanStart() override;
    const char* GetOperationHintKey() override;
    void OnWorkerLost(int workerId) override;
    bool OnWorkerArrived(int workerId) override;
    int BeginOperation(bool byPlayer) override;
    bool PayAndStart(int kind) override;
    void OnStartRefused() override;
    // A collection that gives no score has ended: the bonus leaves the map. Kinds open, rise or
    // unlock instead.
    virtual bool OnDepleted();

    // Whether the level's stock lets workers collect this bonus's resource; false without a stock.
    bool IsHarvestable() const;
    bool HasResource() const { return Game::IsResourceKind(resource); }
    // The bonus leaves the map ms after its set-up; 0 keeps it until collected.
    void SetLifetime(int ms);

    int32_t resource = Game::kNoResource;
    int32_t resourceValue = 0;
    int32_t source = -1;
    int32_t lifeTime = 0;
    Timer lifeTimer{0, 0, Timer::kStopped};
    uint8_t picked = 0;
    int32_t score = 0;
    FixedString<kSoundKeySize> soundKey;
    Core::cSoundScript soundScript;

protected:
    // What a load leaves of a resource kind read from a file: a kind outside the table is none.
    static int CheckedKind(int kind, const char* name);
    // The events of a finished collection and what follows it.
    void OnCollected();
    // A copy of the named effect of the registry to own; null without the effects or the name.
    static FxManager::cSimpleEffect* CopyNamedEffect(const char* effectName);
};

// A bonus from "data/bonus/bonuses.ini" at the point, added to the level map: its id; -1 for an
// empty name, 0 without a level map or factory or when the section gives no bonus.
int SpawnBonus(const char* bonusSection, IntPoint point, cObject* source, int lifetimeMs);

} // namespace Map
