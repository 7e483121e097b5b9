/*
 * Waits out a period, spawns a bonus at its own point and remembers the bonus's id so that it can
 * tell when that bonus leaves the map. Update does the spawning, and OnEvent frees the place and
 * starts the next period. The field bonus links the two: -1 means free, and any other value blocks
 * a new spawn. A place marked isOnce skips this cycle and removes itself after its first period.
 */
#include "map/objects/BonusPlace.h"

#include "core/debug/TestFlags.h"
#include "core/events/EventManager.h"
#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "engine/debug/ErrorLog.h"
#include "engine/ini/Ini.h"
#include "engine/render/Renderer.h"
#include "gamedata/ResourceIo.h"
#include "gamedata/ResourceNames.h"
#include "map/Factory.h"
#include "map/Map.h"
#include "map/RecordFields.h"
#include "map/RecordValue.h"
#include "map/objects/Bonus.h"
#include "map/objects/ResourceFields.h"

namespace Map {

namespace {

constexpr PackedColor kMarkerColor = PackedColor::FromArgb(0xFF00FF00);

// A bad kind becomes none instead of failing the load, so Update then falls back to scoreBonus if
// one is set.
int CheckedKind(int kind, const char* name)
{
    if (kind == Game::kNoResource || Game::IsResourceKind(kind)) {
        return kind;
    }
    dbgPrintf("[cBonusPlace] %s: resource kind %d is not a resource, read as none\n", name, kind);
    return Game::kNoResource;
}

} // namespace

cBonusPlace::cBonusPlace()
{
    flags |= Hidden;
}

void cBonusPlace::StartPeriod(int period)
{
    periodTimer.period = period;
    RestartTimer(periodTimer);
}

void cBonusPlace::DescribeFields(RecordFields& fields)
{
    cObject::DescribeFields(fields);
    ResourceAmountField(
        fields, resource, resourceValue, [&](int kind) { return CheckedKind(kind, name.c_str()); },
        NoResourceSaved::AsEmptyName);
    fields.Text("scoreBonus", scoreBonus);
    int period = periodTimer.period;
    fields.Int32("period", period);
    if (fields.Loading()) {
        BoundAmount(*this, "resourceValue", resourceValue);
        // The period is bounded in the local copy first, since StartPeriod hands it to the timer
        // and starts it at once. A loaded place therefore waits a full period again.
        BoundPeriod(*this, "period", period);
        StartPeriod(period);
    }
    fields.Flag32("isOnce", isOnce);
}

bool cBonusPlace::Update(int ms)
{
    if (periodTimer.Update(ms)) {
        if (bonus == -1) {
            // A valid resource wins over scoreBonus when both are set. A spawn that fails stores
            // 0, which counts as occupied just as a real id does.
            if (Game::IsResourceKind(resource)) {
                bonus = SpawnResourceBonus(resource, resourceValue);
            } else if (!scoreBonus.Empty()) {
                bonus = SpawnScoreBonus();
            }
        }
        // A one-time place goes as soon as its period ends, while the bonus it spawned stays on
        // the map.
        SetFlag(Removed, isOnce != 0);
    }
    return HasFlag(Removed);
}

int cBonusPlace::SpawnResourceBonus(int kind, int amount)
{
    if (!MainMap || !Factory) {
        return 0;
    }
    IntPoint at = RoundedPosition();
    ObjectList created;
    Factory->CreateFromIni(cBonus::kBonusesFile, Game::ResourceNames::GetName(kind), created, -1, at);
    auto* spawned = dynamic_cast<cBonus*>(created.At(0));
    if (!spawned) {
        // A section that makes something else than a bonus: nothing of it may reach the map.
        if (created.Count() > 0) {
            dbgPrintf("[cBonusPlace] %s: section %s of %s is not a bonus\n", name.c_str(),
                Game::ResourceNames::GetName(kind), cBonus::kBonusesFile);
        }
        // None of these objects has been added to the map yet, so they still have to be destroyed
        // here.
        for (cObject* object : created) {
            DestroyObject(object);
        }
        return 0;
    }
    spawned->resourceValue = amount;
    spawned->SetPosition(at);
    for (int i = 0; i < kMaxSupports; ++i) {
        spawned->SetSupport(i, GetSupport(i));
    }
    spawned->CopyFogArea(*this);
    for (cObject* object : created) {
        MainMap->AddObject(object);
    }
    // A second loop, so that each PostLoad runs with all objects of the section already on the map
    // and the bonus's amount and position set.
    for (cObject* object : created) {
        object->PostLoad();
    }
    spawned->PlaceEffect();
    return spawned->id;
}

int cBonusPlace::SpawnScoreBonus()
{
    return SpawnBonus(scoreBonus.c_str(), RoundedPosition(), this, 0);
}

void cBonusPlace::OnEvent(const Game::EventRecord& event)
{
    cObject::OnEvent(event);
    // The test for -1 keeps a removal event without an object id from matching a place that is
    // already free.
    if (event.type != Game::EV_OBJECT_REMOVED || event.objectId != bonus || bonus == -1 || isOnce) {
        return;
    }
    bonus = -1;
    RestartTimer(periodTimer);
    if (Game::EventManager) {
        Game::EventManager->Post(Game::EventRecord(Game::EV_BONUS_PLACE_FREED));
    }
}

void cBonusPlace::DrawDebug(const DrawContext* context)
{
    cObject::DrawDebug(context);
    if (!context || !TestFlags[Game_Map_Show_Bonus_Place]) {
        return;
    }
    IntPoint at{RoundCoord(x) + context->offsetX, RoundCoord(y) + context->offsetY};
    grFillRect(at.x - kMarkerHalf, at.y - kMarkerHalf, at.x + kMarkerHalf, at.y + kMarkerHalf, kMarkerColor);
}

} // namespace Map
