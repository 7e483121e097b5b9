#pragma once

#include "map/Building.h"

#include <cstdint>

namespace Map {

// The workers' home: workers live in it, leave it for jobs and come back to it; every upgrade
// adds one worker. Storms never break it and its upgrades wait in the operations queue for a barn
// worker.
class cBarn : public cBuilding {
public:
    cBarn();

    void DescribeFields(RecordFields& fields) override;
    void PostLoad() override;
    // A click on the barn orders nothing.
    bool RequestOperation(bool byPlayer) override;
    bool OnWorkerArrived(int workerId) override;
    int GetOutputAtLevel(int level) override;
    int GetProducedResource() override;
    // The barn takes no part in the level-end joy.
    bool IsIdle() override;
    void Upgrade(bool silent) override;

    // Offset of the "barnWorkers" and "upgradeLevel" icons.
    int32_t iconsX = 0;
    int32_t iconsY = 0;
};

} // namespace Map
