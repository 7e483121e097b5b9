/*
 * Runs an empty lot from its option list to a finished building. The options come from the binary
 * record or numbered ini sections; a click refreshes their flags and asks for the build menu by
 * event. BuildBuilding then hides the lot, creates the site, sets it up from the matching option
 * and places the order. The site's id, kept in building, lets OnEvent remove the lot when the work
 * is done or bring it back when the work is cancelled.
 */
#include "map/objects/BuildingPlace.h"

#include "core/events/EventManager.h"
#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "engine/debug/ErrorLog.h"
#include "engine/ini/Ini.h"
#include "engine/render/Sprite.h"
#include "gamedata/LevelBalance.h"
#include "gamedata/ResourceStore.h"
#include "map/Building.h"
#include "map/Factory.h"
#include "map/Map.h"
#include "map/RecordFields.h"
#include "map/RecordValue.h"
#include "map/objects/ProductionKinds.h"

#include <cstdio>
#include <strings.h>

namespace Map {

// These names also serve as section names in the buildings file and are matched with option ids
// regardless of case. The size is fixed in the header: with fewer names the array would end in
// null pointers, which FindBuildableKind would pass to NameKeyOf.
const char* const BuildableKinds[kBuildableKindCount]
    = {"sawMill", "waterTower", "quarry", "barn", "beeGarden", "cottonFarm", "grainFarm", "cowFarm", "school",
        "factory", "hospital", "weavery", "goatFarm", "sheepFarm"};

namespace {

// The smallest binary option record: an empty id, the 73 table values and 14 int32.
constexpr int kMinOptionBytes = 1 + Game::WorkerOperationTable::kBinarySize + 14 * 4;

const char* FindBuildableKind(NameKey key)
{
    for (const char* kind : BuildableKinds) {
        if (NameKeyOf(kind) == key) {
            return kind;
        }
    }
    return nullptr;
}

// Section "Lot" with number 3 gives "Lot_B3". Reading and writing both build the name here and
// count from 1, so they agree on it.
void OptionSection(char* out, int size, const char* section, int number)
{
    std::snprintf(out, static_cast<std::size_t>(size), "%s_B%d", section, number);
}

} // namespace

int CountBuildingsPlusOne(const char* subTypeName)
{
    // Starts at one to include the building about to be built: two on the map give 3. Without a
    // map or a name the result is 1.
    int count = 1;
    if (!MainMap || !subTypeName || !*subTypeName) {
        return count;
    }
    ObjectIterator iterator;
    iterator.Init("building", subTypeName);
    while (iterator.Next()) {
        ++count;
    }
    return count;
}

// --- files
// ---------------------------------------------------------------------------------------

bool cBuildingPlace::LoadAnimsBin(BinaryReader&)
{
    // The reader is not touched, which matches SaveAnimsBin writing nothing: no bytes of the
    // record belong to the animations.
    return cObject::LoadAnimsIni(kPlaceFile, kPlaceSection);
}

bool cBuildingPlace::LoadAnimsIni(const char*, const char*)
{
    return cObject::LoadAnimsIni(kPlaceFile, kPlaceSection);
}

// The lot's animations belong to the place file, which the game's data ships; map writers leave
// both the record and that file alone.
void cBuildingPlace::SaveAnimsBin(BinaryWriter&) { }

void cBuildingPlace::SaveAnimsIni(const char*, const char*) { }

void cBuildingPlace::DescribeFields(RecordFields& fields)
{
    cSubjectObject::DescribeFields(fields);
    fields.IniConstant("childScript", kBuildingIconsFile);
    // The four callbacks read binary, read ini, write binary and write ini. A change to the layout
    // of one form has to be made in both its reader and its writer.
    fields.Custom(
        [&](BinaryReader& in) {
            if (!ReadOptionsBin(in)) {
                fields.Fail();
            }
        },
        [&](const char* iniPath, const char* section) { ReadOptionsIni(iniPath, section); },
        [&](BinaryWriter& out) {
            out.WriteInt32(options.Count());
            for (const Game::BuildingSettings& option : options) {
                option.SaveBin(out);
            }
        },
        [&](const char* iniPath, const char* section) {
            for (int i = 0; i < options.Count(); ++i) {
                char optionSection[160];
                OptionSection(optionSection, sizeof optionSection, section, i + 1);
                options.At(i).SaveIni(iniPath, optionSection);
            }
        });
}

bool cBuildingPlace::ReadOptionsBin(BinaryReader& in)
{
    options.Release();
    const int count = in.ReadInt32();
    if (in.Failed()) {
        return false;
    }
    // Dividing the bytes left, instead of multiplying the count, keeps a huge count from
    // overflowing the test. A count that passes could still fit if each option had its smallest
    // size; LoadBin finds the records that are cut short later.
    if (count < 0 || count > in.Remaining() / kMinOptionBytes) {
        dbgPrintf("[cBuildingPlace] %s: option count %d refused, %d bytes left\n", name.c_str(), count,
            in.Remaining());
        // Going to the end and reading one byte more runs the reader out of data, so nothing after
        // a refused count is parsed from the wrong place.
        in.Seek(in.Size());
        in.ReadUInt8();
        return false;
    }
    for (int i = 0; i < count; ++i) {
        Game::BuildingSettings option;
        // If the third option fails, the first two stay in the list, and the false result makes
        // DescribeFields fail the fields.
        if (!option.LoadBin(in)) {
            return false;
        }
        BoundBuildingSettings(*this, option);
        options.PushBack(option);
    }
    return true;
}

void cBuildingPlace::ReadOptionsIni(const char* iniPath, const char* section)
{
    options.Release();
    for (int i = 1; i <= kMaxOptionSections; ++i) {
        char optionSection[160];
        OptionSection(optionSection, sizeof optionSection, section, i);
        // The first section without an id ends the list, so the numbers must have no gaps: with
        // _B1, _B2 and _B4 only two options are read.
        if (!*iniGetString(iniPath, optionSection, "id", "")) {
            break;
        }
        Game::BuildingSettings option;
        option.LoadIni(iniPath, optionSection);
        BoundBuildingSettings(*this, option);
        options.PushBack(option);
    }
}

void cBuildingPlace::WriteChildScript(BinaryWriter& out)
{
    out.WriteString(kBuildingIconsFile);
}

SpriteSize cBuildingPlace::GetSpriteSize()
{
    SpriteSize size;
    // The size is that of one frame of slot 1; without a sprite there the default SpriteSize is
    // returned.
    const Core::cAnimation& slot = GetAnimSlot(1);
    if (slot.sprite) {
        size.width = slot.sprite->width;
        size.height = slot.sprite->frameHeight;
        size.name = slot.sprite->name;
    }
    return size;
}

// --- orders
// --------------------------------------------------------------------------------------

void cBuildingPlace::UpdateOptionFlags()
{
    const Game::LevelBalance* balance = Game::LevelBalance::Instance();
    const Game::ResourceStore* store = Game::ResourceStore::Instance();
    if (!balance || !store) {
        return;
    }
    for (Game::BuildingSettings& option : options) {
        const char* kind = option.id.c_str();
        // The count includes the building to come. With a limit of 2 and one built, 2 < 2 is false
        // and the option stays open; with two built, 2 < 3 sets atLimit.
        option.atLimit = balance->BuildingLimit(kind) < CountBuildingsPlusOne(kind) ? 1 : 0;
        option.affordable
            = Game::ResourceSet::Covers(option.operations.Cost(Game::OPERATION_BUILD), store->Amounts()) ? 1
                                                                                                         : 0;
    }
}

int cBuildingPlace::BeginOperation(bool)
{
    if (operation.state != Game::WorkerOperation::STATE_IDLE) {
        return BeginBusy;
    }
    // The flags are refreshed before the event goes out, so whoever handles it finds current
    // limits and prices in the options.
    UpdateOptionFlags();
    Game::EventRecord requested(Game::EV_BUILD_MENU_REQUESTED);
    requested.objectId = id;
    Game::PostEvent(requested);
    if (HasFlag(Focused)) {
        OnFocusLeave(RoundedPosition());
        SetFlag(Focused, false);
    }
    // The click itself starts no work on the lot, so the result is BeginBusy here too; the order
    // is placed later, by BuildBuilding on the new site.
    return BeginBusy;
}

void cBuildingPlace::ApplyOption(cBuilding& site, const Game::BuildingSettings& option) const
{
    // BuildBuilding calls ApplyOption before RequestOperation, so the site already holds this
    // lot's times and costs when the order is placed.
    for (int kind = 0; kind < Game::kWorkerOperationKindCount; ++kind) {
        site.operationTable.times[kind] = option.operations.times[kind];
        site.operationTable.costs[kind] = option.operations.costs[kind];
    }
    int levels = option.upgradeLevel;
    if (levels < 0 || levels > cBuilding::kMaxUpgradeLevel) {
        dbgPrintf("[cBuildingPlace] %s: option upgradeLevel %d held to 0..%d\n", name.c_str(), levels,
            cBuilding::kMaxUpgradeLevel);
        levels = levels < 0 ? 0 : cBuilding::kMaxUpgradeLevel;
    }
    // The level is reached by single Upgrade calls from 0, not assigned, so that the effects of
    // each step are applied: an option level of 2 upgrades twice, and a level of -1, held to 0
    // above, not at all.
    site.upgradeLevel = 0;
    for (int i = 0; i < levels; ++i) {
        site.Upgrade(true);
    }
    site.upgradeLevelMax = option.upgradeLevelMax;
    site.isBreak = option.canBeBroken;
    // Both periods must be positive; otherwise a production building keeps the settings it was
    // created with.
    if (IsProductionBuilding(&site) && option.placeResourcePeriod1 > 0 && option.placeResourcePeriod2 > 0) {
        ApplyPlaceResourceOption(&site, option);
    }
}

bool cBuildingPlace::Offers(const char* kind) const
{
    for (const Game::BuildingSettings& option : options) {
        if (strcasecmp(option.id.c_str(), kind) == 0) {
            return true;
        }
    }
    return false;
}

int cBuildingPlace::BuildBuilding(NameKey kindKey, bool* queued)
{
    if (queued) {
        *queued = false;
    }
    // A kind this place has no option for has neither its costs nor its limit here (a build window
    // prepared for another place may still show it): it is refused, and the place stays.
    if (const char* kind = FindBuildableKind(kindKey); kind && !Offers(kind)) {
        return -1;
    }
    SetHidden(true);
    ordersDisabled = 1;
    HideHintWhenFocused();
    if (!MainMap || !Factory) {
        return -1;
    }
    const char* kind = FindBuildableKind(kindKey);
    if (!kind) {
        return -1;
    }
    ObjectList created;
    Factory->CreateFromIni(kBuildingsFile, kind, created, -1, RoundedPosition());
    if (created.Empty()) {
        return -1;
    }
    cObject* first = created.At(0);
    // The first object takes over the lot's support point and fog area; the others made from the
    // same section are only added to the map.
    first->SetSupport(0, GetSupport(0));
    first->SetFlag(FogArea, HasFlag(FogArea));
    first->fogAreaDeltaX = fogAreaDeltaX;
    first->fogAreaDeltaY = fogAreaDeltaY;
    first->fogAreaRadius = fogAreaRadius;
    first->fogAreaRadius2 = fogAreaRadius2;
    cBuilding* site = AsBuilding(first);
    if (site) {
        for (const Game::BuildingSettings& option : options) {
            if (strcasecmp(option.id.c_str(), kind) == 0) {
                ApplyOption(*site, option);
            }
        }
        site->SetState(BuildingSite, false);
    }
    // All objects join the map before the first PostLoad runs, so a PostLoad that looks for a
    // sibling on the map can find it.
    for (cObject* object : created) {
        MainMap->AddObject(object);
    }
    for (cObject* object : created) {
        object->PostLoad();
    }
    first->OnReachable();
    if (!site) {
        return -1;
    }
    const bool taken = site->RequestOperation(true);
    if (queued) {
        *queued = taken;
    }
    // The id is kept even when the order was not taken, since OnEvent needs it to recognise the
    // site's events; queued alone tells the caller about the order.
    building = site->id;
    return building;
}

void cBuildingPlace::OnEvent(const Game::EventRecord& event)
{
    cSubjectObject::OnEvent(event);
    // Without the test for -1, a lot that has no site would answer to events whose objectId is -1.
    if (building == -1 || event.objectId != building) {
        return;
    }
    if (event.type == Game::EV_BUILDING_BUILT) {
        SetFlag(Removed, true);
    } else if (event.type == Game::EV_CONSTRUCTION_CANCELLED) {
        // Undoes what BuildBuilding did to the lot, so it can be clicked and built on again.
        SetHidden(false);
        ordersDisabled = 0;
        building = -1;
    }
}

// --- draw
// ----------------------------------------------------------------------------------------

void cBuildingPlace::Draw(const DrawContext* context)
{
    if (!context || !context->map) {
        return;
    }
    // Later slots cover earlier ones, so slot 3 lies at the bottom and slot 1 on top, with the
    // sign over them all. currentAnimation is left at 1.
    for (int slot : {3, 2, 0, 1}) {
        currentAnimation = slot;
        cObject::Draw(context);
    }
    DrawSign(IntPoint{RoundCoord(x) + context->offsetX, RoundCoord(y) + context->offsetY});
}

} // namespace Map
