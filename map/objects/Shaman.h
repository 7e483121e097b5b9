#pragma once

#include "core/util/Timer.h"
#include "map/objects/ObstacleCreature.h"

#include <cstdint>

namespace Map {

// A shaman in the way who has a wish. A worker talks to it first (its quest window opens half-way
// through the talk); then it wants a payment or two fully grown fields. Satisfied, it mends its
// bridge, sends its magic there, shows the bonus it kept hidden, announces itself and fades away.
class cShaman : public cObstacleCreature {
public:
    enum ShamanState : int32_t {
        Waiting = 0,
        WantsPayment = 1,
        WantsFields = 2,
        Leaving = 3,
    };
    // The wish after the talk.
    enum Wish : int32_t {
        WishPayment = 1,
        WishFields = 0,
        WishNone = 2,
        WishPaymentWithoutTalk = 3,
    };
    static constexpr int kFadeMs = 2000;
    static constexpr int kFieldsWanted = 2;
    // The magic of a shaman standing left of the screen curves in from its right edge.
    static constexpr float kFarControlX = 1024.0f;

    void OnEvent(const Game::EventRecord& event) override;
    void DescribeFields(RecordFields& fields) override;
    int GetOperationStatus() override;
    bool Update(int ms) override;
    void Draw(const DrawContext* context) override;
    void PostLoad() override;
    void SetSupportPoint(IntPoint point, char key) override;
    bool CheckCost(Game::ResourceSet& gain, Game::ResourceSet& cost) override;
    const char* GetOperationHintKey() override;
    void OnWorkerLost(int workerId) override;
    bool OnWorkerArrived(int workerId) override;
    bool OnOperationDone() override;
    int BeginOperation(bool byPlayer) override;
    bool OnDepleted() override;

    void ShowQuest();
    void Leave();

    int32_t shamanState = Waiting;
    // Stopped until the shaman leaves: a running timer of period 0 would fire at once.
    Interpolator fade{Timer{0, 0, Timer::kStopped}};
    Timer talkTimer{0, 0, Timer::kStopped};
    int32_t bridge = 0;
    int32_t bonus = 0;
    int32_t quest = 0;
    int32_t isPayment = WishPayment;
    int32_t grownFields = 0;

private:
    void RepairBridge();
    cObject* BonusObject() const;
};

} // namespace Map
