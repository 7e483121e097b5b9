#pragma once

#include "core/containers/InlineArray.h"
#include "core/util/Timer.h"
#include "gamedata/ResourceSet.h"
#include "gamedata/WorkerOperationKind.h"

#include <cstdint>

namespace Map {
class cObject;
}

namespace Game {

// The one running operation of a subject object: paid for, given a worker by the workers
// controller, timed, and ended by handing the worker's load to the stock and releasing the
// worker. The owner fills kind, the three animation sets and the three flags before it asks for
// payment, and calls Update every step.
class WorkerOperation {
public:
    enum State : int32_t {
        STATE_IDLE = 0,
        STATE_KEPT = 1, // finished; the worker stays at the object
        STATE_PAID = 2,
        STATE_WORKER_ON_WAY = 3,
        STATE_STARTED = 4,
        STATE_WORKING = 5,
        STATE_FINISHED = 6, // for exactly one step
    };

    static constexpr int kDefaultDuration = 2000;
    static constexpr int kWaitAfterWork = 3000;
    static constexpr int kStandingAnimation = 1;

    WorkerOperation();

    // Refused unless idle. Stores kind and cost, the duration (2000 ms when not above 0), state
    // paid; the cost's positive entries are spent from the level's stock when there is one.
    bool Request(int operationKind, int durationMs, const ResourceSet& operationCost);
    // Asks the workers controller for a worker: an extra worker when the extra-worker flag is set,
    // else one of the barn's (only those standing in it with fromBarn). False for a null subject
    // or without a controller. When no worker can be had the payment is refunded and the
    // operation is idle again; else the operation belongs to the subject, of that id.
    bool AssignWorker(Map::cObject* subject, int subjectObjectId, bool fromBarn);
    // The worker arrived: the work timer runs for the duration, the worker works in the work
    // animation set.
    void Start(int workerId, int durationMs);
    void Update(int ms);
    // The first worker will carry the load back (kind kNoResource: nothing).
    void SetWorkerLoad(int resourceKind, int amount);
    // Refunds what is still paid and not yet worked for, drops the workers, state idle. True when
    // there were workers.
    bool Cancel();
    // Releases the first worker: an extra worker goes back to the owner, a loaded worker delivers
    // its load to the stock and walks home, an empty one walks home with the go-home flag or
    // waits 3000 ms where it stands. The workers list is empty afterwards.
    void Finish();

    // The work timer's value over its period; 0 for a zero period.
    float Progress() const { return workTimer.GetProgress(); }
    // The first assigned worker, -1 when there is none.
    int FirstWorker() const { return workers.Empty() ? -1 : workers[0]; }
    // Whether a refund would give anything back.
    bool HasRefundablePayment() const { return refundable_ != 0; }

    int32_t subjectId = -1;
    int32_t state = STATE_IDLE;
    Timer workTimer;
    InlineArray<int32_t, 3> workers;
    uint8_t extraWorker = 0;
    uint8_t goHome = 0;
    uint8_t keep = 0;
    int32_t kind = OPERATION_NONE;
    int32_t duration = 0;
    int32_t walkAnimation = 0;
    int32_t workAnimation = 0;
    int32_t returnAnimation = 0;
    ResourceSet cost;

private:
    void Refund();

    // The cost was taken from the stock and neither refunded nor worked for yet.
    uint8_t refundable_ = 0;
};

} // namespace Game
