/*
 * Runs a building that makes one kind of resource in a cycle of two timers. The production timer
 * ends in SpawnProduct, which puts a bonus on the map; production then waits until OnEvent sees
 * that bonus collected. The harvest timer adds up producing time across products; when it ends,
 * OnHarvestDue halts production until a worker operation has been paid and done, unless it costs
 * nothing. productionState follows this from Producing through HarvestReady and HarvestOrdered and
 * back. Update advances both timers only in the normal state, so damage freezes them, while an
 * upgrade stops them and begins a new cycle.
 */
#include "map/objects/ResourceBuilding.h"

#include "core/events/EventManager.h"
#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "core/util/Random.h"
#include "engine/debug/ErrorLog.h"
#include "engine/ini/Ini.h"
#include "engine/render/Renderer.h"
#include "gamedata/ResourceIo.h"
#include "gamedata/ResourceNames.h"
#include "gamedata/ResourceStore.h"
#include "map/Factory.h"
#include "map/Map.h"
#include "map/RecordFields.h"
#include "map/RecordValue.h"
#include "map/WorkersQuery.h"
#include "map/objects/Bonus.h"
#include "map/objects/PersonAnimSets.h"
#include "map/objects/ResourceFields.h"

namespace Map {

namespace {

constexpr const char* kFocusMarker = "focusMarker";
constexpr const char* kResourcePoint = "resourcePoint";
constexpr PackedColor kResourcePointColor = PackedColor::FromArgb(0xFF00FF00);
constexpr int kResourcePointHalf = 4;

// Lets through "none" and the known kinds; any other number from a record is logged and becomes
// none, because the kind is later used as an array index.
int CheckedKind(int kind, const char* name)
{
    if (kind == Game::kNoResource || Game::IsResourceKind(kind)) {
        return kind;
    }
    dbgPrintf("[cResourceBuilding] %s: resource kind %d is not a resource, read as none\n", name, kind);
    return Game::kNoResource;
}

void PostPlain(int type)
{
    if (Game::EventManager) {
        Game::EventManager->Post(Game::EventRecord(type));
    }
}

} // namespace

cResourceBuilding::cResourceBuilding()
{
    hideHintOnWork = 0;
    // UpdateAnimation updates this script at every call, so its clock stands still until
    // StartWaitAnim plays a state.
    waitScript.clock.Stop();
}

// --- forms
// -----------------------------------------------------------------------------------------

void cResourceBuilding::DescribeFields(RecordFields& fields)
{
    // The calls below also fix the order of the fields in the binary record, so a field moved or
    // inserted here changes the format.
    cBuilding::DescribeFields(fields);
    ResourceAmountField(
        fields, resource, resourceValue, [&](int kind) { return CheckedKind(kind, name.c_str()); },
        NoResourceSaved::WithValue);
    // Level 0 is "resourceValue" too: the level table has the last word on it.
    fields.Custom([&](BinaryReader& in) { levels = Game::ReadResourceValueLevelsBin(in); },
        [&](const char* iniPath, const char* section) {
            levels = Game::ReadResourceValueLevels(iniPath, section);
        },
        [&](BinaryWriter& out) { Game::WriteResourceValueLevelsBin(out, levels); },
        [&](const char* iniPath, const char* section) {
            Game::WriteResourceValueLevels(iniPath, section, levels);
        });
    fields.Int32("resourcePeriod", productionTimer.period);
    fields.Int32("resourcePeriod2", harvestTimer.period);
    fields.Int32("resourceDeltaX", resourcePoint.x);
    fields.Int32("resourceDeltaY", resourcePoint.y);
    // The bounds apply to values just read, before PostLoad copies from the level table or starts
    // a timer with them.
    if (fields.Loading()) {
        BoundValueLevels(*this, levels);
        BoundPeriod(*this, "resourcePeriod", productionTimer.period);
        BoundPeriod(*this, "resourcePeriod2", harvestTimer.period);
        BoundOffset(*this, "resourceDeltaX", resourcePoint.x);
        BoundOffset(*this, "resourceDeltaY", resourcePoint.y);
    }
}

void cResourceBuilding::PostLoad()
{
    // Before the building's set-up: a building standing at load starts producing in it.
    if (harvestTimer.period == 0) {
        harvestTimer.period = productionTimer.period;
    }
    resourceValue = levels.At(upgradeLevel);
    cBuilding::PostLoad();
    // Its sounds stay off until workers can reach it.
    workerOperationScript.soundsOn = reachable;
    resourceValue = levels.At(upgradeLevel);
    PlaceResourcePoint();
}

void cResourceBuilding::OnReachable()
{
    cBuilding::OnReachable();
    // Besides the script's sounds, this lets StartProduction play the building's own sound from
    // now on.
    reachable = 1;
    workerOperationScript.soundsOn = 1;
}

void cResourceBuilding::LoadAnimScript(bool clear)
{
    cBuilding::LoadAnimScript(clear);
    if (clear) {
        waitScript.Clear();
    }
    // The two waiting states come from the same ini file as the work script, so this has to follow
    // the base call; without a path the wait script gets no states.
    if (!workerOperationScript.iniPath.Empty()) {
        waitScript.LoadState(workerOperationScript.iniPath.c_str(), "WorkerWait1");
        waitScript.LoadState(workerOperationScript.iniPath.c_str(), "WorkerWait2");
    }
}

// --- production
// ------------------------------------------------------------------------------------

void cResourceBuilding::StartProduction(bool resume)
{
    // Once the level's closing joy has begun, no new cycle starts, whoever asks.
    if (levelEndJoy) {
        return;
    }
    // Resuming lets the production timer go on from where it was paused: with 4000 ms left, the
    // product still needs 4000 ms. A fresh start begins at zero and plays the work script over one
    // whole period.
    if (resume) {
        productionTimer.SetFlag(Timer::kPaused, false);
        workerOperationScript.clock.SetFlag(Timer::kPaused, false);
    } else {
        RestartTimer(productionTimer);
        workerOperationScript.hidden = 0;
        workerOperationScript.soundX = RoundCoord(x);
        workerOperationScript.Play("WorkerOperation", productionTimer.period);
    }
    if (reachable) {
        soundScript.Play(1, RoundCoord(x), 0);
    }
    FocusSounds(this);
    harvestTimer.SetFlag(Timer::kPaused, false);
    // The harvest timer starts from zero in both cases, as each harvest opens a new interval. Its
    // pause is lifted first, since a waiting product may have left it paused.
    RestartTimer(harvestTimer);
    productionState = Producing;
}

void cResourceBuilding::SpawnProduct()
{
    const char* section = Game::ResourceNames::GetName(resource);
    // Without a map, a factory or a name for the resource there is nothing to create; the
    // resource's name is also the section in the bonuses file.
    if (!MainMap || !Factory || !section || !*section) {
        return;
    }
    IntPoint at = RoundedPosition();
    at.x += resourcePoint.x;
    at.y += resourcePoint.y;
    ObjectList created;
    Factory->CreateFromIni(cBonus::kBonusesFile, section, created, -1, at);
    auto* bonus = dynamic_cast<cBonus*>(created.At(0));
    if (!bonus) {
        // Used as a bonus, anything else would be written through the wrong layout.
        if (created.Count() > 0) {
            dbgPrintf("[cResourceBuilding] %s: section %s of %s is not a bonus\n", name.c_str(), section,
                cBonus::kBonusesFile);
        }
        // These objects were never put on the map, so nobody else would destroy them.
        for (cObject* object : created) {
            DestroyObject(object);
        }
        return;
    }
    // The bonus gets its amount, source and place before PostLoad and before it joins the map.
    bonus->resourceValue = resourceValue;
    bonus->source = id;
    bonus->SetPosition(at);
    bonus->SetSupport(0, kProductSupport);
    bonus->PostLoad();
    bonus->PlaceEffect();
    MainMap->AddObject(bonus);
    // OnEvent recognises the collection of the product by this id; until then, a value other than
    // -1 means that a product is waiting.
    product = bonus->id;
    // A section may create more than the bonus; its other objects join the map as well but are not
    // tracked.
    for (int i = 1; i < created.Count(); ++i) {
        MainMap->AddObject(created.At(i));
        created.At(i)->PostLoad();
    }
}

void cResourceBuilding::OnHarvestDue()
{
    Game::ResourceSet cost;
    cost.Assign(operationTable.Cost(Game::OPERATION_GET_RESOURCE));
    FillOperationCost(Game::OPERATION_GET_RESOURCE, cost, true);
    // An operation without a positive cost needs no order: production goes on, and only the
    // harvest timer starts again.
    if (Game::ResourceSet::CountPositive(cost) == 0) {
        StartProduction(true);
        return;
    }
    // Paused, not stopped, so that the unfinished product keeps its progress until the harvest is
    // done. The work script is hidden to make room for the waiting animation.
    productionTimer.SetFlag(Timer::kPaused, true);
    PauseOperationScript(true);
    productionState = HarvestReady;
    StartWaitAnim();
    // Shown only if it is hidden now, so a hint already on screen is left as it is.
    if (cObject* hint = FindChild(GetHintChildName()); hint && hint->HasFlag(Hidden)) {
        hint->SetHidden(false);
    }
    PostPlain(Game::EV_HARVEST_READY);
}

bool cResourceBuilding::Update(int ms)
{
    bool removed = cBuilding::Update(ms);
    // The script reports its end, and restarting it at once makes the work animation loop.
    if (state == BuildingNormal && workerOperationScript.Update(ms)) {
        workerOperationScript.Restart();
    }
    needsWorkers = state != BuildingNormal || productionState == HarvestReady ? 1 : 0;
    if (state == BuildingNormal) {
        // A value of 0 means that production has just started over, so the work script's clock is
        // set back with it and both run in step.
        if (!productionTimer.IsStopped() && !productionTimer.IsPaused() && productionTimer.value == 0) {
            RestartTimer(workerOperationScript.clock);
        }
        // Production comes before harvest, and its end pauses the harvest timer before that one is
        // updated. With equal periods, as PostLoad sets them when the second is 0, the product
        // therefore appears first and the harvest falls due after its collection. With periods of
        // 10000 and 25000 ms, two products are collected and the third is about half done when the
        // harvest is due.
        if (productionTimer.Update(ms)) {
            SpawnProduct();
            productionTimer.Stop();
            harvestTimer.SetFlag(Timer::kPaused, true);
        }
        if (harvestTimer.Update(ms)) {
            OnHarvestDue();
        }
    }
    // Outside the check of the state, so a pending order also runs out while the building is
    // damaged.
    if (orderPendingTimer.Update(ms)) {
        SetOrderPending(0);
    }
    return removed;
}

void cResourceBuilding::OnEvent(const Game::EventRecord& event)
{
    cBuilding::OnEvent(event);
    // Other bonuses on the map post the same event; only the one this building made last counts.
    if (event.type != Game::EV_BONUS_RESOURCE || product == -1 || event.objectId != product) {
        return;
    }
    product = -1;
    if (state == BuildingNormal && harvestTimer.IsStopped() && !levelEndJoy) {
        // The upgrade joy ended while this product waited and left the start of production to its
        // collection: the upgrade had stopped the harvest timer too.
        StartProduction(false);
        return;
    }
    // The usual case: the next product starts from zero, while the harvest timer goes on from
    // where the waiting product had paused it.
    RestartTimer(productionTimer);
    harvestTimer.SetFlag(Timer::kPaused, false);
    soundScript.Play(1, RoundCoord(x), 0);
}

void cResourceBuilding::StartWaitAnim()
{
    waitScript.Play("WorkerWait1", 0);
    waitState = 1;
    waitCount = 0;
    // The first animation plays once more than this number: with 2, its first and second ends
    // restart it, and at the third the count of 3 is above 2 and "WorkerWait2" follows. After that
    // a new round begins with a new draw.
    waitTarget = RandomInt(4);
}

void cResourceBuilding::UpdateAnimation(int ms)
{
    if (waitScript.Update(ms)) {
        if (waitState == 1) {
            ++waitCount;
            if (waitCount > waitTarget) {
                waitState = 0;
                waitScript.Play("WorkerWait2", 0);
            } else {
                waitScript.Restart();
            }
        } else {
            StartWaitAnim();
        }
    }
    cBuilding::UpdateAnimation(ms);
}

// Moves only animations and scripts. The production and harvest timers are not touched here, so
// nothing is produced or falls due.
void cResourceBuilding::UpdateAfterLevel(int ms)
{
    UpdateAnimation(ms);
    workerJoyScript.Update(ms);
    workerOperationScript.Update(ms);
}

void cResourceBuilding::Draw(const DrawContext* context)
{
    cBuilding::Draw(context);
    if (!context || !context->map || levelEndJoy) {
        return;
    }
    // The waiting figure stays after the order while the worker is still on its way, and goes once
    // the work begins.
    bool waiting = productionState == HarvestReady
        || (productionState == HarvestOrdered && operation.state != Game::WorkerOperation::STATE_WORKING);
    if (waiting) {
        waitScript.DrawLayers(DrawPoint(*context), 0, 255, false, highlightMode, highlightColor);
    }
}

// --- harvest orders
// --------------------------------------------------------------------------------

int cResourceBuilding::BeginOperation(bool byPlayer)
{
    // Only a due harvest in the normal state is handled here; repairs, upgrades and the rest
    // belong to the base class.
    if (state != BuildingNormal || productionState != HarvestReady) {
        return cBuilding::BeginOperation(byPlayer);
    }
    if (!byPlayer) {
        return BeginBusy;
    }
    if (!CanAfford(Game::OPERATION_GET_RESOURCE)) {
        return BeginRefused;
    }
    const Game::ResourceSet& cost = operationTable.Cost(Game::OPERATION_GET_RESOURCE);
    operation.walkAnimation = cost[Game::RES_WATER] < 1 ? SetMoveWithBag : SetMoveWithWater;
    operation.workAnimation = SetNone;
    operation.returnAnimation = SetMove;
    if (!PayAndStart(Game::OPERATION_GET_RESOURCE)) {
        return BeginRefused;
    }
    // Set only after the payment went through. A refused order leaves the harvest due and its hint
    // in place, so the player can try again.
    productionState = HarvestOrdered;
    HideHintWhenFocused();
    return BeginStarted;
}

bool cResourceBuilding::OnOperationDone()
{
    // Both tests are needed: a changed state means that another operation ended, and without an
    // ordered harvest there is no production to resume.
    int before = state;
    cBuilding::OnOperationDone();
    if (state != before || productionState != HarvestOrdered) {
        return false;
    }
    // Resumes the product that OnHarvestDue had paused instead of starting a new one.
    StartProduction(true);
    PostPlain(Game::EV_HARVESTED);
    return true;
}

void cResourceBuilding::CancelOperation()
{
    cBuilding::CancelOperation();
    // The harvest is still due after the order is dropped, so it becomes open for a new one.
    if (productionState == HarvestOrdered) {
        productionState = HarvestReady;
    }
}

bool cResourceBuilding::OnWorkerArrived(int workerId)
{
    if (workerId == -1) {
        return false;
    }
    return !cBuilding::OnWorkerArrived(workerId);
}

bool cResourceBuilding::NeedsWorkerFromBarn()
{
    return cBuilding::NeedsWorkerFromBarn() || productionState == HarvestReady;
}

int cResourceBuilding::GetOperationStatus()
{
    int opState = operation.state;
    // An operation past the paid state leaves no room for another. The later tests go from
    // resources to workers, so a building short of both reports the lack of resources.
    if (opState != Game::WorkerOperation::STATE_IDLE && opState != Game::WorkerOperation::STATE_PAID) {
        return kOperationImpossible;
    }
    if (!WorkersQuery()) {
        return kOperationReady;
    }
    if (state != BuildingNormal) {
        return cBuilding::GetOperationStatus();
    }
    if (!CanAfford(Game::OPERATION_GET_RESOURCE)) {
        return kOperationLacking;
    }
    return WorkersQuery()->CountFreeWorkers(true) == 0 ? kOperationBusy : kOperationReady;
}

bool cResourceBuilding::CheckCost(Game::ResourceSet& gain, Game::ResourceSet& cost)
{
    if (!cBuilding::CheckCost(gain, cost)) {
        return false;
    }
    if (state != BuildingNormal) {
        return true;
    }
    // A building without a resource adds no gain, since its kind is no valid index into the
    // amounts.
    if (Game::IsResourceKind(resource)) {
        gain.amounts[resource] = resourceValue;
    }
    // While producing, only the gain is of interest; a cost arises once the harvest is due.
    if (productionState == Producing) {
        return true;
    }
    bool covered = FillOperationCost(Game::OPERATION_GET_RESOURCE, cost, true);
    if (!covered) {
        return false;
    }
    // Nothing is missing any more: the hint goes back to the full cost.
    SetOrderPending(0);
    return FillOperationCost(Game::OPERATION_GET_RESOURCE, cost, true);
}

// With no order pending, a due harvest makes the hint show its cost. While the pending timer runs,
// or in any other state, it shows the gain side.
bool cResourceBuilding::HintShowsGain()
{
    if (orderPendingTimer.IsStopped() && state == BuildingNormal) {
        return productionState != HarvestReady;
    }
    return true;
}

void cResourceBuilding::SetOrderPending(uint8_t pending)
{
    orderPending = pending;
    // The timer starts only from the view of the cost. While it runs, HintShowsGain is true, so a
    // repeated call does not prolong it.
    if (pending && !HintShowsGain()) {
        RestartTimer(orderPendingTimer);
    }
}

void cResourceBuilding::GetProgress(bool& show, float& ratio, bool& flag)
{
    // The early returns leave all three outputs untouched, so the caller has to set them
    // beforehand.
    if (productionState == HarvestReady || productionState == HarvestOrdered || orderPending) {
        return;
    }
    if (state != BuildingNormal) {
        cBuilding::GetProgress(show, ratio, flag);
        return;
    }
    // Stopped in the normal state means that a finished product waits to be collected, and there
    // is no progress to show.
    if (productionTimer.IsStopped()) {
        return;
    }
    show = true;
    ratio = productionTimer.GetProgress();
}

// --- focus and editor
// ------------------------------------------------------------------------------

bool cResourceBuilding::OnFocusEnter(IntPoint point)
{
    bool took = cBuilding::OnFocusEnter(point);
    if (took && state == BuildingNormal) {
        // The marker appears only when there is a harvest to order; during production the building
        // takes the focus without it.
        SetChildHidden(kFocusMarker, productionState != HarvestReady);
    }
    return took;
}

void cResourceBuilding::OnFocusLeave(IntPoint point)
{
    if (state == BuildingNormal && productionState == HarvestReady) {
        SetChildHidden(kFocusMarker, true);
        return;
    }
    cBuilding::OnFocusLeave(point);
}

void cResourceBuilding::PlaceResourcePoint()
{
    cObject* child = FindChild(kResourcePoint);
    if (!child) {
        return;
    }
    IntPoint at = RoundedPosition();
    child->SetPosition(IntPoint{at.x + resourcePoint.x, at.y + resourcePoint.y});
    // The child only marks the spot, so it must not be picked in place of the building.
    child->SetFlag(Selectable, false);
}

void cResourceBuilding::SetSupportPoint(IntPoint point, char key)
{
    cBuilding::SetSupportPoint(point, key);
    if (key == '0') {
        IntPoint at = RoundedPosition();
        // Stored relative to the building: a click at (120, 80) on a building at (100, 50) gives
        // (20, 30), and products keep that distance wherever the building stands.
        resourcePoint = IntPoint{point.x - at.x, point.y - at.y};
        PlaceResourcePoint();
    }
}

void cResourceBuilding::DrawDebug(const DrawContext* context)
{
    cBuilding::DrawDebug(context);
    if (!context || !(debugBits & 1)) {
        return;
    }
    IntPoint at = DrawPoint(*context);
    int cx = at.x + resourcePoint.x;
    int cy = at.y + resourcePoint.y;
    // A square reaching 4 pixels from the product's spot to each side, drawn only with the lowest
    // debug bit set.
    grDrawRect(cx - kResourcePointHalf, cy - kResourcePointHalf, cx + kResourcePointHalf,
        cy + kResourcePointHalf, kResourcePointColor);
}

// --- building hooks
// --------------------------------------------------------------------------------

void cResourceBuilding::PauseOperationScript(bool hide)
{
    // The clock keeps its position, so lifting the pause later continues the animation where it
    // stood.
    workerOperationScript.clock.SetFlag(Timer::kPaused, true);
    if (hide) {
        workerOperationScript.hidden = 1;
    }
}

void cResourceBuilding::ResumeAfterDamage()
{
    // With a harvest due or ordered, the work script must stay hidden behind the waiting
    // animation, and production stays paused.
    if (productionState != Producing) {
        return;
    }
    // A stopped harvest timer means that no cycle is under way, so one starts from zero. Otherwise
    // the timers go on from where the damage froze them.
    if (harvestTimer.IsStopped()) {
        StartProduction(false);
    }
    workerOperationScript.hidden = 0;
    workerOperationScript.clock.SetFlag(Timer::kPaused, false);
}

void cResourceBuilding::OnBuilt(bool loaded)
{
    cBuilding::OnBuilt(loaded);
    resourceValue = levels.At(upgradeLevel);
    // A building standing at load produces at once; a newly built one waits for OnBuildJoyDone,
    // which tests the opposite, so just one of the two starts production.
    if (loaded) {
        StartProduction(false);
    }
}

void cResourceBuilding::OnBuildJoyDone(bool loaded)
{
    cBuilding::OnBuildJoyDone(loaded);
    if (!loaded) {
        StartProduction(false);
    }
}

void cResourceBuilding::OnBroken(bool loaded)
{
    cBuilding::OnBroken(loaded);
    // The timers need no pause here, because Update leaves them alone outside the normal state;
    // only the script has to be halted.
    if (!loaded) {
        PauseOperationScript(true);
    }
}

void cResourceBuilding::OnFire(bool loaded)
{
    cBuilding::OnFire(loaded);
    if (!loaded) {
        PauseOperationScript(true);
    }
}

void cResourceBuilding::OnRepaired()
{
    cBuilding::OnRepaired();
    ResumeAfterDamage();
}

void cResourceBuilding::OnFireOut()
{
    cBuilding::OnFireOut();
    ResumeAfterDamage();
}

void cResourceBuilding::OnWarmJoyDone()
{
    ResumeAfterDamage();
}

void cResourceBuilding::OnUpgradePrepare()
{
    productionTimer.Stop();
    // Stopping this timer is also a sign for OnEvent: if a product is collected later and the
    // timer is still stopped, a whole new cycle has to start.
    harvestTimer.Stop();
    workerOperationScript.clock.Stop();
}

void cResourceBuilding::OnUpgradeStart()
{
    OnUpgradePrepare();
}

void cResourceBuilding::Upgrade(bool silent)
{
    cBuilding::Upgrade(silent);
    // resourceValue must follow each change of level, or the next product would carry the old
    // amount.
    resourceValue = levels.At(upgradeLevel);
}

void cResourceBuilding::OnUpgradeJoyDone()
{
    cBuilding::OnUpgradeJoyDone();
    // With a product still waiting, a start now would make a second one and lose the first one's
    // id; its collection starts production instead.
    if (product != -1) {
        return;
    }
    // Stopping does not clear a pause set earlier, so the flags are lifted before the new cycle
    // begins.
    productionTimer.SetFlag(Timer::kPaused, false);
    workerOperationScript.clock.SetFlag(Timer::kPaused, false);
    StartProduction(false);
}

bool cResourceBuilding::CanUpgrade(bool withCost)
{
    // An upgrade ends in a new cycle in the Producing state, which would drop a harvest that is
    // due or ordered.
    return cBuilding::CanUpgrade(withCost) && productionState == Producing;
}

int cResourceBuilding::GetOutputAtLevel(int level)
{
    return levels.At(level);
}

int cResourceBuilding::GetProducedResource()
{
    return resource;
}

bool cResourceBuilding::IsIdle()
{
    // Stopped stands for a product waiting to be collected, paused for a harvest not yet done.
    return cBuilding::IsIdle() && (productionTimer.IsStopped() || productionTimer.IsPaused());
}

void cResourceBuilding::StopOperationAnims()
{
    cBuilding::StopOperationAnims();
    workerOperationScript.clock.Stop();
    waitScript.clock.Stop();
    // Hidden as well as stopped, since a stopped script could still be drawn with its last
    // picture.
    waitScript.hidden = 1;
    SetChildHidden(GetHintChildName(), true);
}

void cResourceBuilding::PlayJoy(int ms, bool silent)
{
    if (silent) {
        // Before the base call, so the work and waiting animations are already off when the joy
        // starts.
        StopOperationAnims();
    }
    cBuilding::PlayJoy(ms, silent);
}

} // namespace Map
