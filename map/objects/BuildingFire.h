#pragma once

#include "core/util/Timer.h"
#include "map/SubjectObject.h"

namespace Map {

// One separate fire source on a burning building (its parent). Workers from the barn put the
// sources out one by one; the building fire itself can be ordered once all of them are out.
class cBuildingFire : public cSubjectObject {
public:
    static constexpr const char* kIconsFile = "data/obstacles/icons.ini";

    void DescribeFields(RecordFields& fields) override;
    bool Update(int ms) override;
    void Draw(const DrawContext* context) override;
    void PostLoad() override;
    void WriteChildScript(BinaryWriter& out) override;
    bool NeedsWorkerFromBarn() override;
    bool CheckCost(Game::ResourceSet& gain, Game::ResourceSet& cost) override;
    bool OnWorkerArrived(int workerId) override;
    bool OnOperationDone() override;
    int BeginOperation(bool byPlayer) override;

    float scaleX = 1.0f;
    float scaleY = 1.0f;
    // Runs for the dying animation's period once the fire is out.
    Timer dyingTimer{0, 0, Timer::kStopped};

private:
    bool putOut_ = false; // a worker put it out: it dies when the dying timer stops
    void DefaultScales();
};

} // namespace Map
