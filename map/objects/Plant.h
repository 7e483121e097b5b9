#pragma once

#include "map/Building.h"

#include <cstdint>

namespace Map {

// The factory: it builds a vehicle (balloon, ship or sledge) part by part, each part one paid
// worker operation. It opens when the school's student arrives; after the last part every worker
// gathers at it and the vehicle is launched.
class cPlant : public cBuilding {
public:
    static constexpr int kLastPartCotton = 15;

    cPlant();

    void OnEvent(const Game::EventRecord& event) override;
    void DescribeFields(RecordFields& fields) override;
    int GetOperationStatus() override;
    bool Update(int ms) override;
    void Draw(const DrawContext* context) override;
    void SetSupportPoint(IntPoint point, char key) override;
    void OnFocusLeave(IntPoint point) override;
    bool NeedsWorkerFromBarn() override;
    bool HintShowsGain() override;
    bool CheckCost(Game::ResourceSet& gain, Game::ResourceSet& cost) override;
    bool OnWorkerArrived(int workerId) override;
    bool OnOperationDone() override;
    int BeginOperation(bool byPlayer) override;
    void OnBuilt(bool loaded) override;

    int32_t stage = 0;
    int32_t stageMax = 0;
    uint8_t built = 0;
    uint8_t gatheredAll = 0;
    int32_t gathered = 0;
    // Workers sent here after the last part: only they can arrive to gather.
    int32_t summoned = 0;
    uint8_t isBaloon = 0;
    uint8_t isShip = 0;

private:
    void OnGatheringArrival();
};

} // namespace Map
