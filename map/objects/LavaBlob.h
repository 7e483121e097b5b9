#pragma once

#include "core/util/Timer.h"
#include "map/SubjectObject.h"

#include <cstdint>

namespace Map {

// A blob of lava a worker puts out with water: shortly before the work ends it fades out under
// its extinguishing animation (slot 1) and then leaves the map.
class cLavaBlob : public cSubjectObject {
public:
    static constexpr const char* kChildScript = "data/obstacles/icons.ini";
    static constexpr int kExtinguishSlot = 1;
    // The fade begins this long before the work ends.
    static constexpr int kFadeLeadMs = 300;

    void UpdateAnimation(int ms) override;
    bool Update(int ms) override;
    void Draw(const DrawContext* context) override;
    void DescribeFields(RecordFields& fields) override;
    void WriteChildScript(BinaryWriter& out) override;
    bool NeedsWorkerFromBarn() override;
    bool CheckCost(Game::ResourceSet& gain, Game::ResourceSet& cost) override;
    const char* GetOperationHintKey() override;
    void OnWorkerLost(int workerId) override;
    bool OnWorkerArrived(int workerId) override;
    bool OnOperationDone() override;
    int BeginOperation(bool byPlayer) override;

    uint8_t active = 1;
    Timer fadeDelay{0, 0, Timer::kStopped};
    Timer removalTimer{0, 0, Timer::kStopped};
};

} // namespace Map
