#pragma once

#include "core/util/Timer.h"
#include "gamedata/ResourceKind.h"
#include "map/SubjectObject.h"

#include <cstdint>

namespace Map {

// An exchanger: a worker pays the exchange cost and carries one resource home. Between
// operations it idles on slot 0 for a random number of loops, then plays slot 1 or 2 once.
class cMoneyChanger : public cSubjectObject {
public:
    static constexpr const char* kChildScript = "data/bonus/icons.ini";
    static constexpr int kIdleLoopsDrawn = 6;
    static constexpr int kIdleSlot = 0; // the variants' slots follow it

    void DescribeFields(RecordFields& fields) override;
    void UpdateAnimation(int ms) override;
    void Draw(const DrawContext* context) override;
    void PostLoad() override;
    void WriteChildScript(BinaryWriter& out) override;
    bool NeedsWorkerFromBarn() override;
    bool IsExchange() override;
    bool CheckCost(Game::ResourceSet& gain, Game::ResourceSet& cost) override;
    bool OnWorkerArrived(int workerId) override;
    int BeginOperation(bool byPlayer) override;

    int32_t resource = Game::kNoResource;
    int32_t resourceValue = 0;
    Timer idleTimer{0, 0, Timer::kStopped};

private:
    bool HasOutput() const { return Game::IsResourceKind(resource); }
};

} // namespace Map
