#pragma once

#include "core/anim/AnimScript.h"
#include "core/containers/FixedString.h"
#include "core/util/Timer.h"
#include "gamedata/ResourceAmount.h"
#include "map/Building.h"

#include <cstdint>

namespace Map {

enum SchoolState : int32_t {
    SchoolWaiting = 0, // the request timer runs, or the shaman is not yet satisfied
    SchoolRequesting = 1,
    SchoolWorking = 2,
    SchoolSucceeding = 3,
    SchoolGraduated = 4, // the student waits for a path to the factory
    SchoolGone = 5,
};

// Opens once its shaman is satisfied, then asks in turn for up to four deliveries; after the last
// one its student leaves for the factory.
class cSchool : public cBuilding {
public:
    static constexpr int kRequests = 4;
    static constexpr int kShamanNameSize = 100;
    static constexpr int kStudentSet = 4; // "moveWithBag"

    cSchool();

    void OnEvent(const Game::EventRecord& event) override;
    void DescribeFields(RecordFields& fields) override;
    int GetOperationStatus() override;
    void UpdateAnimation(int ms) override;
    bool Update(int ms) override;
    void Draw(const DrawContext* context) override;
    void PostLoad() override;
    void OnFocusLeave(IntPoint point) override;
    bool NeedsWorkerFromBarn() override;
    bool HintShowsGain() override;
    void GetProgress(bool& show, float& ratio, bool& flag) override;
    bool CheckCost(Game::ResourceSet& gain, Game::ResourceSet& cost) override;
    bool OnWorkerArrived(int workerId) override;
    bool OnOperationDone() override;
    int BeginOperation(bool byPlayer) override;
    void LoadAnimScript(bool clear) override;

    void StartRequest();
    void NextRequest();
    void Succeed();

    Timer requestTimer{0, 0, Timer::kStopped};
    int32_t periodMin = 0;
    int32_t periodMax = 0;
    Game::ResourceAmount requests[kRequests];
    int32_t currentRequest = 0;
    int32_t schoolState = SchoolWaiting;
    int32_t student = -1;
    Timer workTimer{0, 0, Timer::kStopped};
    FixedString<kShamanNameSize> shaman;
    Timer idle2Timer{0, 0, Timer::kStopped};
    Core::cAnimScript idle2Script;
    Core::cAnimScript resultScript;

private:
    void ArmIdle2();
    void DisableOrders();
    bool RequestHasWater() const;
};

} // namespace Map
