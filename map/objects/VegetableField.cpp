/*
 * Runs a field through repeated watering operations, each of which raises stage by one. Orders
 * start disabled and are enabled by a quest event; BeginOperation then checks and pays for a
 * watering, and Update calls Grow when it finds the operation finished. At stageMax, Grow closes
 * the field to orders again.
 */
#include "map/objects/VegetableField.h"

#include "core/events/EventManager.h"
#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "engine/ini/Ini.h"
#include "map/RecordFields.h"
#include "map/objects/PersonAnimSets.h"
#include "map/objects/PositionedEvent.h"

namespace Map {

namespace {

constexpr int kWaterKind = Game::OPERATION_GET_RESOURCE;

} // namespace

void cVegetableField::DescribeFields(RecordFields& fields)
{
    cSubjectObject::DescribeFields(fields);
    fields.Int32("stageMax", stageMax);
    fields.IniConstant("childScript", kChildScript);
    if (fields.Loading()) {
        // The section name is subType, so this has to follow the base call that reads the fields.
        soundScript.Load(subType.c_str(), kSoundsFile);
    }
}

void cVegetableField::WriteChildScript(BinaryWriter& out)
{
    out.WriteString(kChildScript);
}

void cVegetableField::PostLoad()
{
    cObject::PostLoad();
    ordersDisabled = 1;
    HideHintWhenFocused();
}

void cVegetableField::OnEvent(const Game::EventRecord& event)
{
    cSubjectObject::OnEvent(event);
    // The event's valueA is the quest number, as in the event cTreasure posts when it is dug up.
    if (event.type == Game::EV_SHOW_QUEST && event.valueA == kUnlockQuest) {
        ordersDisabled = 0;
    }
}

bool cVegetableField::NeedsWorkerFromBarn()
{
    return true;
}

bool cVegetableField::CanStart()
{
    return stage < stageMax;
}

bool cVegetableField::CheckCost(Game::ResourceSet&, Game::ResourceSet& cost)
{
    if (stage >= stageMax) {
        return false;
    }
    return FillOperationCost(kWaterKind, cost, true);
}

int cVegetableField::BeginOperation(bool byPlayer)
{
    if (operation.state != Game::WorkerOperation::STATE_IDLE) {
        return BeginRefused;
    }
    if (!byPlayer) {
        return BeginBusy;
    }
    // The stage is tested here as well as through ordersDisabled, because a repeated quest event
    // would enable orders on a grown field.
    if (!CanStart() || !CanAfford(kWaterKind)) {
        return BeginRefused;
    }
    // The worker carries water on the way out only, and walks back with the plain movement.
    operation.walkAnimation = SetMoveWithWater;
    operation.workAnimation = SetPour;
    operation.returnAnimation = SetMove;
    return PayAndStart(kWaterKind) ? BeginStarted : BeginRefused;
}

bool cVegetableField::OnWorkerArrived(int workerId)
{
    bool taken = cSubjectObject::OnWorkerArrived(workerId);
    soundScript.Play(0, RoundCoord(x), operationTable.Time(kWaterKind));
    return taken;
}

const char* cVegetableField::GetOperationHintKey()
{
    return operation.state == Game::WorkerOperation::STATE_WORKING ? "#OBJECT_HINT_POUR" : "";
}

void cVegetableField::Grow()
{
    ++stage;
    SetCurrentAnimation(StageSlot(stage));
    Game::EventRecord watered = PositionedEvent(Game::EV_FIELD_WATERED, *this);
    // Tells listeners whether this was the last watering: with stageMax 3 the events carry 0, 0
    // and 1.
    watered.valueA = stage == stageMax ? 1 : 0;
    Game::PostEvent(watered);
    if (stage == stageMax) {
        // No growing time and no delay, unlike the totem's 850 and 50 ms.
        RevealFogArea(0, 0);
        ordersDisabled = 1;
        HideHintWhenFocused();
    }
}

bool cVegetableField::Update(int ms)
{
    // Checked before the base update. Grow runs on each update that finds the operation finished,
    // so that state must have passed by the next one or a single watering would count twice.
    if (operation.state == Game::WorkerOperation::STATE_FINISHED && operation.kind == kWaterKind) {
        Grow();
    }
    soundScript.Update(ms);
    return cSubjectObject::Update(ms);
}

void cVegetableField::Draw(const DrawContext* context)
{
    if (context) {
        cSubjectObject::Draw(context);
    }
}

} // namespace Map
