#pragma once

#include "map/SubjectObject.h"

#include <cstdint>

namespace Map {

// A frozen villager. A worker warms it, a warming fire is lit beside it, and when that fire has
// burnt out the villager becomes a new worker, celebrates and walks to the barn.
class cFrozenPerson : public cSubjectObject {
public:
    static constexpr const char* kChildScript = "data/person/icons.ini";
    static constexpr const char* kFireFile = "data/bonus/bonuses.ini";
    static constexpr const char* kFireSection = "Fire";
    static constexpr int kCelebrateMs = 1000;

    void OnEvent(const Game::EventRecord& event) override;
    void DescribeFields(RecordFields& fields) override;
    void Draw(const DrawContext* context) override;
    void WriteChildScript(BinaryWriter& out) override;
    bool CheckCost(Game::ResourceSet& gain, Game::ResourceSet& cost) override;
    const char* GetStateHintKey() override;
    bool OnWorkerArrived(int workerId) override;
    bool OnOperationDone() override;
    int BeginOperation(bool byPlayer) override;

    int32_t firePeriod = 0;
    uint8_t isAddWorkerToBarn = 0;
    int32_t newWorker = -1;
    int32_t warmingFire = -1;

private:
    void LightWarmingFire();
    void Thaw();
    void GoToBarn();
};

} // namespace Map
