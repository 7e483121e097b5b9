#pragma once

#include "core/anim/AnimScript.h"
#include "core/containers/InlineArray.h"
#include "core/util/Timer.h"
#include "map/Building.h"

#include <cstdint>

namespace Map {

// Cures ill workers. Its own orderly (not one of the barn workers) fetches the ill worker the
// player sends; the player then pays for each cure, which heals the patient brought in last.
class cHospital : public cBuilding {
public:
    static constexpr int kFetchMs = 1500;
    static constexpr int kCelebrateMs = 1500;
    // The orderly's walk to the ill worker, its pick-up and its walk back.
    static constexpr int kFetchSet = 2; // "move"
    static constexpr int kPickUpSet = 8; // "gather"
    static constexpr int kCarrySet = 4; // "moveWithBag"
    static constexpr int kHomeSet = 2;

    cHospital();

    void OnEvent(const Game::EventRecord& event) override;
    bool Update(int ms) override;
    void Draw(const DrawContext* context) override;
    void PostLoad() override;
    bool NeedsWorkerFromBarn() override;
    bool CheckCost(Game::ResourceSet& gain, Game::ResourceSet& cost) override;
    bool OnOperationDone() override;
    int BeginOperation(bool byPlayer) override;
    void LoadAnimScript(bool clear) override;

    uint8_t curing = 0;
    int32_t orderly = -1;
    InlineArray<int32_t, 5> patients;
    int32_t curedWorker = -1;
    int32_t fetching = -1;
    Timer cureTimer{0, 0, Timer::kStopped};
    Timer fetchTimer{0, kFetchMs, Timer::kStopped};
    Core::cAnimScript hospitalScript;

private:
    void OnIllWorkerOrdered(int workerId);
    void OnOrderlyArrived(int targetId);
    void StartCure();
};

} // namespace Map
