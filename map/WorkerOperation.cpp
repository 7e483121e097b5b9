/*
 * Carries one operation from payment to its end. Request takes it from idle to paid, AssignWorker
 * puts a worker on the way, Start runs the timer, and Update leads it through working and finished
 * to idle or kept. The flag refundable_ follows the payment: Request sets it when something is
 * spent and the end of the work clears it, so a cancelled or unassigned order is paid back at most
 * once.
 */
#include "map/WorkerOperation.h"

#include "gamedata/ResourceStore.h"
#include "map/WorkerServices.h"

namespace Game {

WorkerOperation::WorkerOperation()
{
    workTimer.Stop();
}

bool WorkerOperation::Request(int operationKind, int durationMs, const ResourceSet& operationCost)
{
    if (state != STATE_IDLE) {
        return false;
    }
    kind = operationKind;
    cost = operationCost;
    // A time of zero or less becomes kDefaultDuration.
    duration = durationMs > 0 ? durationMs : kDefaultDuration;
    state = STATE_PAID;
    refundable_ = 0;
    ResourceStore* store = ResourceStore::Instance();
    // A cost with no positive amount is neither spent nor marked, so a later Refund does nothing.
    if (store && ResourceSet::CountPositive(cost) > 0) {
        store->SpendSet(cost);
        refundable_ = 1;
    }
    return true;
}

bool WorkerOperation::AssignWorker(Map::cObject* subject, int subjectObjectId, bool fromBarn)
{
    cWorkerDispatch* dispatch = WorkerDispatch();
    if (!subject || !dispatch) {
        return false;
    }
    int worker = extraWorker ? dispatch->TakeExtraWorker(subject, walkAnimation)
                             : dispatch->AssignWorker(subject, walkAnimation, fromBarn);
    if (worker == -1) {
        // The order has left the queue by now: keeping the payment would lose it for good.
        Refund();
        state = STATE_IDLE;
        return false;
    }
    workers.PushBack(worker);
    state = STATE_WORKER_ON_WAY;
    subjectId = subjectObjectId;
    return true;
}

void WorkerOperation::Start(int workerId, int durationMs)
{
    workTimer.period = durationMs;
    RestartTimer(workTimer);
    // The next Update turns this into working before it tests the timer, so work shorter than one
    // step can still finish in that step.
    state = STATE_STARTED;
    if (WorkerAccess && WorkerAccess->HasWorker(workerId)) {
        WorkerAccess->SetAnimationSet(workerId, workAnimation);
        WorkerAccess->StartWork(workerId, durationMs);
    }
}

void WorkerOperation::Update(int ms)
{
    if (state == STATE_STARTED) {
        state = STATE_WORKING;
    } else if (state == STATE_FINISHED) {
        if (keep) {
            state = STATE_KEPT;
            int worker = FirstWorker();
            if (WorkerAccess && WorkerAccess->HasWorker(worker)) {
                WorkerAccess->SetAnimationSet(worker, kStandingAnimation);
            }
        } else {
            state = STATE_IDLE;
        }
    }
    if (workTimer.Update(ms) && state == STATE_WORKING) {
        // The work is done: the payment is spent for good.
        refundable_ = 0;
        // A kept worker stays in the list, where the next Update finds it to set its standing
        // animation.
        if (!workers.Empty() && !keep) {
            Finish();
        }
        state = STATE_FINISHED;
        // Cleared only after Finish, which reads it to choose where the worker goes.
        extraWorker = 0;
    }
}

void WorkerOperation::SetWorkerLoad(int resourceKind, int amount)
{
    int worker = FirstWorker();
    if (WorkerAccess && WorkerAccess->HasWorker(worker)) {
        WorkerAccess->SetLoad(worker, ResourceAmount{resourceKind, amount});
    }
}

bool WorkerOperation::Cancel()
{
    Refund();
    bool hadWorkers = !workers.Empty();
    // Without a worker the timer was not started by this operation. The worker gets no command
    // here; only its id is dropped.
    if (hadWorkers) {
        workTimer.Stop();
        workers.Release();
    }
    state = STATE_IDLE;
    return hadWorkers;
}

void WorkerOperation::Finish()
{
    int worker = FirstWorker();
    cWorkerDispatch* dispatch = WorkerDispatch();
    if (dispatch && WorkerAccess && WorkerAccess->HasWorker(worker)) {
        ResourceAmount load = WorkerAccess->GetLoad(worker);
        // The first match decides: an extra worker is sent on, a loaded one delivers and goes
        // home, and an empty-handed one goes home or waits, depending on goHome.
        if (extraWorker) {
            dispatch->SendWorker(worker, subjectId, returnAnimation);
        } else if (load.kind != kNoResource && load.amount > 0) {
            if (ResourceStore* store = ResourceStore::Instance()) {
                store->Add(load.kind, load.amount, true, WorkerAccess->GetPosition(worker));
            }
            dispatch->SendWorkerHome(worker, returnAnimation, false);
        } else if (goHome) {
            dispatch->SendWorkerHome(worker, returnAnimation, false);
        } else {
            WorkerAccess->Wait(worker, kWaitAfterWork);
        }
    }
    // Also without a worker on the map: a stale id must not be released twice.
    workers.Release();
}

void WorkerOperation::Refund()
{
    if (!refundable_) {
        return;
    }
    // Cleared before the stock is touched, so a second call adds nothing.
    refundable_ = 0;
    if (ResourceStore* store = ResourceStore::Instance()) {
        store->AddSet(cost, IntPoint{});
    }
}

} // namespace Game
