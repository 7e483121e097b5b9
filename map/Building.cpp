/*
 * Runs the life of a building on the map: being built, struck, burned, frozen, repaired, warmed
 * and upgraded, with its sounds, events and drawing. A player's order is checked and paid for in
 * BeginOperation or RequestViaChild, a worker's arrival moves the building into its working state,
 * and the end of the operation moves it on to a joy, to normal or to broken. SetState carries out
 * most changes through the table kStateSteps, while a few paths assign the state directly and do
 * the matching steps themselves. Update ends the joy states once their script has stopped, and
 * Draw picks the layers by state. Loading replays the saved state and upgrades through the same
 * hooks, with a flag that keeps celebrations out.
 */
#include "map/Building.h"

#include "core/anim/AnimationManager.h"
#include "core/anim/SoundRoutines.h"
#include "core/containers/FixedString.h"
#include "core/events/EventManager.h"
#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "core/util/DrawRandom.h"
#include "effects/Effects.h"
#include "engine/debug/ErrorLog.h"
#include "engine/ini/Ini.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteBlit.h"
#include "engine/sound/Sound.h"
#include "engine/util/FileValue.h"
#include "gamedata/LifecycleState.h"
#include "map/BuildingSoundRegistry.h"
#include "map/ObjectTypeKeys.h"
#include "map/RecordFields.h"
#include "map/WorkersQuery.h"
#include "map/objects/PersonAnimSets.h"
#include "map/objects/PositionedEvent.h"

#include <cmath>

namespace Map {

namespace {

using Game::WorkerOperation;

constexpr const char* kBrokenChild = "broken";
constexpr PackedColor kWhite = PackedColor::FromArgb(0xFFFFFFFF);

// The worker's animation sets of one operation: walk out, work, walk back.
struct OperationSets {
    // The operation kind is what gets priced and paid for; the three sets are copied into the
    // operation before payment, so that the worker is sent with the right animations.
    int kind;
    int walk;
    int work;
    int back;
};

// Maps a state to the order a click on the building gives. States outside the four cases return
// false and leave out untouched, so callers must not read it then.
bool OrderFor(int state, OperationSets& out)
{
    switch (state) {
    case BuildingBroken:
        out = {Game::OPERATION_REPAIR, SetMove, SetBuild, SetMove};
        return true;
    case BuildingFrozen:
        out = {Game::OPERATION_WARM, SetMove, SetPick, SetMove};
        return true;
    case BuildingBurning:
        // The worker carries water on the way to the fire only; the way back uses the plain
        // walking set.
        out = {Game::OPERATION_PUT_OUT_FIRE, SetMoveWithWater, SetPutOutFire, SetMove};
        return true;
    case BuildingSite:
        out = {Game::OPERATION_BUILD, SetMove, SetBuild, SetMove};
        return true;
    default:
        return false;
    }
}

// The operation kind whose cost a damaged building asks for; -1 for the other states.
int DamageKind(int state)
{
    switch (state) {
    case BuildingBroken:
        return Game::OPERATION_REPAIR;
    case BuildingBurning:
        return Game::OPERATION_PUT_OUT_FIRE;
    case BuildingFrozen:
        return Game::OPERATION_WARM;
    default:
        return -1;
    }
}

bool IsJoyState(int state)
{
    return state == BuildingUpgradeJoy || state == BuildingBuildJoy || state == BuildingWarmJoy;
}

// A name that the catalogue does not hold leaves the animation as it was.
void CopyFromCatalogue(Core::cAnimation& animation, const char* name)
{
    if (const Core::cAnimation* prototype = Core::AnimationManager().Get(name)) {
        animation.Assign(*prototype);
    }
}

int ClampUpgradeLevel(int level, const char* name)
{
    // Keeps the level within 0 to kMaxUpgradeLevel, so that a value from a file cannot make
    // ApplyLoadedUpgrades loop beyond the highest level; a negative one becomes 0.
    int clamped = level < 0 ? 0 : (level > cBuilding::kMaxUpgradeLevel ? cBuilding::kMaxUpgradeLevel : level);
    if (clamped != level) {
        dbgPrintf("[cBuilding] %s: upgradeLevel %d clamped to %d\n", name, level, clamped);
    }
    return clamped;
}

int StateFromFile(int value, const char* name)
{
    // BuildingInitial becomes Normal without a log line, as it is an accepted value; values
    // outside Normal to WarmJoy become Normal too, but are logged. The range test relies on the
    // order of the state enumeration.
    if (value == BuildingInitial) {
        return BuildingNormal;
    }
    if (value < BuildingNormal || value > BuildingWarmJoy) {
        dbgPrintf("[cBuilding] %s: unknown state %d read as Normal\n", name, value);
        return BuildingNormal;
    }
    return value;
}

// The rows of a sprite's frame counted from its top or bottom edge, drawn where they lie in the full frame.
void DrawEdgeRows(const Core::cAnimation& animation, IntPoint centre, float ratio, bool fromBottom)
{
    const CSprite* sprite = animation.sprite;
    if (!sprite) {
        return;
    }
    int w = sprite->width;
    int h = sprite->frameHeight;
    // With a frame 100 rows high and a ratio of 0.3, rows is 30. From the bottom, skipped is 70,
    // so source rows 70 to 99 are drawn starting at centre.y - 50 + 70, which is centre.y + 20;
    // from the top, skipped is 0 and they start at centre.y - 50.
    int rows = static_cast<int>(std::lrint(ratio * static_cast<float>(h)));
    if (rows <= 0) {
        return;
    }
    int skipped = fromBottom ? h - rows : 0;
    grDrawSpritePart(RenderModes::Texture, centre.x - w / 2, centre.y - h / 2 + skipped, w, rows, sprite, 0,
        skipped, kWhite, animation.GetDrawTime());
}

void DrawBottomRows(const Core::cAnimation& animation, IntPoint centre, float ratio)
{
    DrawEdgeRows(animation, centre, ratio, true);
}

void DrawTopRows(const Core::cAnimation& animation, IntPoint centre, float ratio)
{
    DrawEdgeRows(animation, centre, ratio, false);
}

// The slot's offset comes from the record as any int32.
IntPoint Offset(IntPoint point, IntPoint delta)
{
    // Saturated, because a plain sum of a screen point and an extreme offset could overflow, which
    // is undefined for signed integers.
    return IntPoint{SaturatedAdd(point.x, delta.x), SaturatedAdd(point.y, delta.y)};
}

} // namespace

cBuilding* AsBuilding(cObject* object)
{
    return dynamic_cast<cBuilding*>(object);
}

cBuilding::cBuilding()
{
    hideHintOnWork = 0;
    // Neither the dust nor the meteor shows until something sets its time to 0.
    buildDust.clock.Stop();
    meteor.clock.Stop();
}

cBuilding::~cBuilding()
{
    // The registry holds pointers to this building and to its scripts, so the entries must go
    // before those members are destroyed.
    UnregisterSounds(this);
    if (fireSound.sound) {
        sndStop(fireSound.sound);
        sndRelease(fireSound.sound);
        fireSound.sound = nullptr;
    }
}

// --- loading and saving
// ---------------------------------------------------------------------------

void cBuilding::ApplyLoadedUpgrades()
{
    // The saved level is not simply kept but replayed: a saved 2 is reset to 0 and raised to 1 and
    // 2 by Upgrade(true), so whatever Upgrade does for a level happens for each one. The silent
    // flag leaves out the joy.
    int levels = ClampUpgradeLevel(upgradeLevel, name.c_str());
    upgradeLevel = 0;
    for (int i = 0; i < levels; ++i) {
        Upgrade(true);
    }
}

void cBuilding::ReadBuildingFields(int readState)
{
    // The state is only stored here, without running any steps; PostLoad runs them later through
    // SetState, once the scripts and animations are in place.
    state = StateFromFile(readState, name.c_str());
    ApplyLoadedUpgrades();
    LoadScripts();
}

void cBuilding::DescribeFields(RecordFields& fields)
{
    // One description serves both loading and saving, so the order of the calls is the record's
    // layout. Moving, adding or dropping one, the unused fields included, shifts everything after
    // it.
    cSubjectObject::DescribeFields(fields);
    fields.Unused32();
    fields.Unused32();
    fields.Flag32("isBreak", isBreak);
    fields.Int32("upgradeLevel", upgradeLevel);
    fields.Int32("upgradeLevelMax", upgradeLevelMax);
    fields.Unused32();
    fields.Int32("fireSourcesMax", fireSourcesMax);
    fields.Flag8("isStateNormalAfterFire", isStateNormalAfterFire);
    fields.IniConstant("animScript", workerOperationScript.iniPath.c_str());
    fields.IniConstant("childScript", kBuildingIconsFile);
    // A local copy goes through the record so that a loaded value reaches the member only after
    // StateFromFile has checked it. It comes after upgradeLevel, which ReadBuildingFields replays
    // and which must have been read by then.
    int readState = state;
    fields.Int32("state", readState);
    if (fields.Loading()) {
        ReadBuildingFields(readState);
    }
}

void cBuilding::WriteChildScript(BinaryWriter& out)
{
    out.WriteString(kBuildingIconsFile);
}

void cBuilding::LoadAnimScript(bool clear)
{
    // Clearing happens before the path is looked up, so a call with clear set leaves the four
    // scripts empty when no path is found.
    if (clear) {
        idleScript.Clear();
        workerOperationScript.Clear();
        fireScript.Clear();
        workerJoyScript.Clear();
    }
    // Skin 0 reads the key "animScript"; a higher skin appends its number plus one, so skin 1
    // reads "animScript2".
    FixedString<32> key("animScript");
    if (Game::CurrentWorkersSkin > 0) {
        key.AppendFormat("%d", Game::CurrentWorkersSkin + 1);
    }
    FixedString<100> path(iniGetString(kBuildingsFile, subType.c_str(), key.c_str(), ""));
    if (path.Empty()) {
        return;
    }
    fireScript.LoadState(path.c_str(), "Fire");
    fireScript.LoadState(path.c_str(), "FireDying");
    idleScript.LoadState(path.c_str(), "Idle");
    workerOperationScript.LoadState(path.c_str(), "WorkerOperation");
    workerOperationScript.LoadState(path.c_str(), "WorkerOperation2");
    workerJoyScript.LoadState(path.c_str(), "WorkerJoy");
}

void cBuilding::LoadScripts()
{
    // Animation and sound scripts are found independently under the building's subtype; a missing
    // path skips just that one.
    LoadAnimScript(false);
    FixedString<100> path(iniGetString(kBuildingsFile, subType.c_str(), "soundScript", ""));
    if (!path.Empty()) {
        soundScript.Load(subType.c_str(), path.c_str());
    }
}

void cBuilding::PostLoad()
{
    CopyFromCatalogue(buildDust, "BuildDust");
    CopyFromCatalogue(frozenFront, "Building_Frozen2");
    CopyFromCatalogue(frozenBack, "Building_Frozen1");
    CopyFromCatalogue(meteor, "Building_Meteor");
    // Stopped again after the copies, so that neither animation runs merely because its prototype
    // was copied.
    buildDust.clock.Stop();
    meteor.clock.Stop();
    // Old and new state are equal here, so the table acts on a change from the state to itself. A
    // building loaded as Normal thus gets OnBuilt(true) and its built picture, and a broken one
    // gets OnBroken(true).
    SetState(state, true);
    idleScript.Play("Idle", 0);
    // A second PostLoad keeps the sound it already has; the destructor releases it once.
    if (!fireSound.sound) {
        fireSound.sound = sndCreate("BuildingFire", 0);
    }
    RegisterSounds();
    cObject::PostLoad();
}

// --- sound registry
// -------------------------------------------------------------------------------

void cBuilding::RegisterSounds()
{
    // Two entries are added per building, one carrying the operation's animation script and one
    // the sound script. UnregisterSounds takes both out by the building's pointer.
    BuildingSoundPair operationSet;
    operationSet.building = this;
    operationSet.animScript = &workerOperationScript;
    BuildingSoundRegistry::Add(operationSet);
    BuildingSoundPair soundSet;
    soundSet.building = this;
    soundSet.soundScript = &soundScript;
    BuildingSoundRegistry::Add(soundSet);
}

void cBuilding::UnregisterSounds(const cBuilding* building)
{
    BuildingSoundRegistry::RemoveAll(building);
}

void cBuilding::FocusSounds(const cBuilding* building)
{
    BuildingSoundRegistry::Focus(building);
}

// --- events
// --------------------------------------------------------------------------------------

void cBuilding::PostBuildingEvent(int type, bool withSubType, int valueA) const
{
    // The subtype key is filled in only on request; without it the field keeps what
    // PositionedEvent gave it.
    Game::EventRecord event = PositionedEvent(type, *this);
    event.objectId = id;
    event.tag = tag;
    event.typeKey = typeKey;
    if (withSubType) {
        event.subTypeKey = subTypeKey;
    }
    event.valueA = valueA;
    Game::PostEvent(event);
}

void cBuilding::OnEvent(const Game::EventRecord& event)
{
    cSubjectObject::OnEvent(event);
    // Counts the fires around the building that name it in otherId. With fireSourcesMax at 3, the
    // first two leave orders disabled and the third enables them again. The test for -1 keeps a
    // building without an id from matching events that carry no target.
    if (event.type == Game::EV_FIRE_PUT_OUT && event.otherId == id && id != -1) {
        ++fireSourcesOut;
        if (fireSourcesOut == fireSourcesMax) {
            ordersDisabled = 0;
        }
    }
}

void cBuilding::ReplaceEffect(const char* effectName)
{
    FxManager::cEffects& effects = FxManager::Effects();
    FxManager::cSimpleEffect* effect = effects.CopyNamed(effectName);
    // When no copy can be made, the effect attached so far stays.
    if (!effect) {
        return;
    }
    // The copy is attached before it is fired at the building's rounded position.
    SetAttachedEffect(effect);
    IntPoint at = RoundedPosition();
    effects.FireAt(effect, static_cast<float>(at.x), static_cast<float>(at.y));
}

// --- the building's operations
// ----------------------------------------------------------------------------

bool cBuilding::CanUpgrade(bool withCost)
{
    // Both limits apply: the general kMaxUpgradeLevel and the building's own upgradeLevelMax,
    // where zero or less means it cannot be upgraded at all. Passing false asks only whether a
    // next level exists, which lets RequestViaChild tell a missing level from missing means.
    if (state != BuildingNormal || upgradeLevel >= kMaxUpgradeLevel || upgradeLevel >= upgradeLevelMax
        || upgradeLevelMax <= 0) {
        return false;
    }
    return !withCost || CanAfford(Game::OPERATION_UPGRADE);
}

bool cBuilding::CanBreak()
{
    // Needs an idle operation as well as the normal state, because an ordered upgrade leaves the
    // state Normal until its worker arrives.
    return isBreak && state == BuildingNormal && operation.state == WorkerOperation::STATE_IDLE;
}

int cBuilding::GetOutputAtLevel(int)
{
    return 0;
}

int cBuilding::GetProducedResource()
{
    return Game::kNoResource;
}

bool cBuilding::IsIdle()
{
    // A joy can play while the state is already Normal, so the script's clock is asked too.
    return state == BuildingNormal && workerJoyScript.clock.IsStopped();
}

void cBuilding::PlayJoy(int ms, bool silent)
{
    workerJoyScript.Play("WorkerJoy", ms);
    if (!silent && ObjectSoundsOn) {
        Core::PlaySoundAt(RoundCoord(x), "WorkerJoy", 1.0f);
    }
    // Once set, the mark stays: a silent joy sets it to 1, and a later joy with sound does not
    // clear it.
    if (!levelEndJoy) {
        levelEndJoy = silent ? 1 : 0;
    }
}

void cBuilding::StopOperationAnims()
{
    workerOperationScript.clock.Stop();
}

void cBuilding::OnBroken(bool loaded)
{
    // Posts objectId as -1 instead of the building's id, and tells by valueA whether the break
    // comes from loading. The child shown here is hidden again by OnRepaired.
    Game::EventRecord event = PositionedEvent(Game::EV_BUILDING_BROKEN, *this);
    event.objectId = -1;
    event.valueA = loaded ? 1 : 0;
    Game::PostEvent(event);
    SetChildHidden(kBrokenChild, false);
}

void cBuilding::OnRepaired()
{
    PostBuildingEvent(Game::EV_OBJECT_REPAIRED, true, 0);
    RevealFogArea(0, 0);
    SetChildHidden(kBrokenChild, true);
}

void cBuilding::OnFire(bool)
{
    fireScript.Play("Fire", 0);
    // With fires around it, the building takes no orders until OnEvent has counted all of them
    // out. With fireSourcesMax at 0 it can be ordered at once, and CanStart agrees, since 0 is not
    // less than 0.
    if (fireSourcesMax > 0) {
        ordersDisabled = 1;
        HideHintWhenFocused();
    }
}

void cBuilding::OnFireOut()
{
    // Runs on any change made by SetState out of Extinguishing, whatever the next state is. It
    // also clears struck, so the caller must have used that flag to choose the next state
    // beforehand.
    PostBuildingEvent(Game::EV_FIRE_PUT_OUT, false, 0);
    fireScript.Play("FireDying", kFireDyingMs);
    if (fireSound.sound && sndIsPlaying(fireSound.sound)) {
        sndStop(fireSound.sound);
    }
    struck = 0;
}

void cBuilding::OnWarmed()
{
    RevealFogArea(0, 0);
    ReplaceEffect("buildingWarmed");
    Game::PostEvent(PositionedEvent(Game::EV_BUILDING_WARMED, *this));
}

void cBuilding::OnWarmJoyDone() { }

void cBuilding::OnUpgradePrepare() { }

void cBuilding::OnUpgradeStart() { }

void cBuilding::Upgrade(bool silent)
{
    // The limit is checked earlier, by CanUpgrade for an order and by ClampUpgradeLevel for a
    // loaded level. Listeners receive the event after the count has risen.
    ++upgradeLevel;
    Game::EventRecord event = PositionedEvent(Game::EV_BUILDING_UPGRADED, *this);
    event.objectId = id;
    event.tag = tag;
    event.subTypeKey = subTypeKey;
    event.valueA = silent ? 1 : 0;
    Game::PostEvent(event);
    if (!silent) {
        PlayJoy(kJoyMs, false);
    }
}

void cBuilding::OnUpgradeJoyDone() { }

void cBuilding::OnBuilt(bool loaded)
{
    PostBuildingEvent(Game::EV_BUILDING_BUILT, true, loaded ? 1 : 0);
    RevealFogArea(0, 0);
}

void cBuilding::OnBuildJoyDone(bool) { }

// --- state
// ---------------------------------------------------------------------------------------

void cBuilding::ArmOperationSound(int entry, int kind)
{
    // The sound is timed with the operation's table time for this kind, and this building then
    // gets the sound focus.
    soundScript.Play(entry, RoundCoord(x), operationTable.Time(kind));
    FocusSounds(this);
}

// The steps of a change of state, in the order they run: each runs when the change goes from its
// first state to its second (kAnyState: whichever).
const cBuilding::StateStep cBuilding::kStateSteps[] = {
    {BuildingRepairing, BuildingNormal, [](cBuilding& b, int, bool) { b.OnRepaired(); }},
    {BuildingExtinguishing, kAnyState, [](cBuilding& b, int, bool) { b.OnFireOut(); }},
    {kAnyState, BuildingUpgrading, [](cBuilding& b, int, bool) { b.OnUpgradeStart(); }},
    {BuildingUpgrading, BuildingUpgradeJoy, [](cBuilding& b, int, bool loaded) { b.Upgrade(loaded); }},
    {BuildingUpgradeJoy, BuildingNormal, [](cBuilding& b, int, bool) { b.OnUpgradeJoyDone(); }},
    // A building read as Normal from a file is built without a joy.
    {BuildingNormal, BuildingNormal,
        [](cBuilding& b, int, bool loaded) {
            // A change from Normal to Normal during play reports nothing; only loading does.
            if (loaded) {
                b.OnBuilt(true);
            }
        }},
    {BuildingConstructing, BuildingBuildJoy, [](cBuilding& b, int, bool) { b.OnBuilt(false); }},
    {BuildingBuildJoy, BuildingNormal, [](cBuilding& b, int, bool loaded) { b.OnBuildJoyDone(loaded); }},
    {kAnyState, BuildingBurning,
        [](cBuilding& b, int, bool loaded) {
            // OnFire comes first and sets the fire script going and blocks orders; the picture and
            // the sound follow.
            b.OnFire(loaded);
            b.SetCurrentAnimation(kBurningSlot);
            if (ObjectSoundsOn) {
                b.fireSound.Start();
            }
        }},
    {BuildingWarming, BuildingWarmJoy,
        [](cBuilding& b, int, bool) {
            // Coming from Warming the joy is started here, and the later step for WarmJoy skips
            // that old state, so it plays once.
            b.OnWarmed();
            b.PlayJoy(kJoyMs, false);
        }},
    {BuildingWarmJoy, BuildingNormal, [](cBuilding& b, int, bool) { b.OnWarmJoyDone(); }},
    {kAnyState, BuildingBroken,
        [](cBuilding& b, int, bool loaded) {
            b.OnBroken(loaded);
            b.SetCurrentAnimation(kBrokenSlot);
        }},
    {kAnyState, BuildingSite, [](cBuilding& b, int, bool) { b.SetCurrentAnimation(kSiteSlot); }},
    {kAnyState, BuildingNormal, [](cBuilding& b, int, bool) { b.SetCurrentAnimation(kBuiltSlot); }},
    {kAnyState, BuildingBuildJoy,
        [](cBuilding& b, int, bool loaded) {
            // A loaded building gets the built picture without the joy and the creation effect.
            b.SetCurrentAnimation(kBuiltSlot);
            if (!loaded) {
                b.PlayJoy(kJoyMs, false);
                b.ReplaceEffect("buildingCreated");
            }
        }},
    // Warmed, the joy is played above.
    {kAnyState, BuildingWarmJoy,
        [](cBuilding& b, int old, bool) {
            if (old != BuildingWarming) {
                b.PlayJoy(kJoyMs, false);
            }
        }},
};

void cBuilding::SetState(int newState, bool loaded)
{
    // The old state is kept for matching and the new one stored before any step runs, so the hooks
    // already see the new state. More than one step may match: Constructing to BuildJoy first runs
    // OnBuilt(false), then sets the built picture and starts the joy and the effect. The table's
    // order is therefore part of the behaviour.
    const int old = state;
    state = newState;
    for (const StateStep& step : kStateSteps) {
        if ((step.from == kAnyState || step.from == old) && (step.to == kAnyState || step.to == newState)) {
            step.run(*this, old, loaded);
        }
    }
    // What the new state itself starts: the build dust, the operation's sound, the fire fight.
    if (newState == BuildingConstructing || newState == BuildingUpgrading || newState == BuildingRepairing) {
        // Setting the time to 0 starts the dust afresh; every other state stops it, warming
        // included.
        buildDust.SetTime(0);
    } else {
        buildDust.clock.Stop();
    }
    if (newState == BuildingConstructing) {
        ArmOperationSound(0, Game::OPERATION_BUILD);
    } else if (newState == BuildingUpgrading) {
        ArmOperationSound(0, Game::OPERATION_UPGRADE);
    } else if (newState == BuildingRepairing) {
        ArmOperationSound(0, Game::OPERATION_REPAIR);
    } else if (newState == BuildingWarming) {
        ArmOperationSound(2, Game::OPERATION_WARM);
    }
    if (newState == BuildingExtinguishing) {
        Game::PostEvent(PositionedEvent(Game::EV_FIRE_FIGHT_STARTED, *this));
    }
}

void cBuilding::Strike(bool burn)
{
    RestartTimer(shakeTimer);
    // Remembers a fire that came from a strike: when it is put out, OnOperationDone lets the
    // building return to Normal instead of Broken.
    struck = burn ? 1 : 0;
    SetState(burn ? BuildingBurning : BuildingBroken, false);
}

void cBuilding::MeteorStrike(bool burn)
{
    Strike(burn);
    // Started after the change of state, and drawn over the standing building for as long as its
    // clock runs.
    meteor.SetTime(0);
}

// --- orders
// --------------------------------------------------------------------------------------

int cBuilding::BeginOperation(bool byPlayer)
{
    // Refused means that an operation is already under way or cannot be paid for; Busy means that
    // the call is not the player's or that the state offers no order, as with a Normal building.
    if (operation.state != WorkerOperation::STATE_IDLE) {
        return BeginRefused;
    }
    if (!byPlayer) {
        return BeginBusy;
    }
    OperationSets sets{};
    if (!OrderFor(state, sets)) {
        return BeginBusy;
    }
    if (!CanAfford(sets.kind)) {
        return BeginRefused;
    }
    // The sets are filled in before PayAndStart, so the operation is complete when it begins.
    operation.walkAnimation = sets.walk;
    operation.workAnimation = sets.work;
    operation.returnAnimation = sets.back;
    // Only upgrades may be served by an extra worker.
    operation.extraWorker = 0;
    return PayAndStart(sets.kind) ? BeginStarted : BeginRefused;
}

bool cBuilding::RequestViaChild(int, NameKey childSubTypeKey, bool byPlayer)
{
    // Serves only the upgrade child. CanUpgrade(false) must hold here, so a failure of
    // CanUpgrade(true) below can only be about the cost.
    if (operation.state != WorkerOperation::STATE_IDLE || !byPlayer
        || childSubTypeKey != ObjectTypeKeys::kUpgradeLevel || !CanUpgrade(false)) {
        return false;
    }
    if (!CanUpgrade(true)) {
        // Reachability is asked first, so a building cut off from the barn reports that rather
        // than the cost, even though the cost is what stopped the order. The refusal sign is shown
        // in either case.
        if (WorkersQuery() && !WorkersQuery()->IsReachableFromBarn(id, false)) {
            Game::EventRecord event = PositionedEvent(Game::EV_UNREACHABLE, *this);
            event.objectId = id;
            Game::PostEvent(event);
        } else if (!CanAfford(Game::OPERATION_UPGRADE)) {
            Game::EventRecord event(Game::EV_UPGRADE_UNAFFORDABLE);
            event.objectId = id;
            Game::PostEvent(event);
        }
        noSign.SetTime(0);
        lastSignYes = 0;
        SetOrderPending(1);
        return false;
    }
    operation.walkAnimation = SetMove;
    operation.workAnimation = SetBuild;
    operation.returnAnimation = SetMove;
    operation.extraWorker = extraWorkerUpgrade;
    if (!PayAndStart(Game::OPERATION_UPGRADE)) {
        return false;
    }
    PostBuildingEvent(Game::EV_UPGRADE_STARTED, false, 0);
    // With an extra worker the operation starts right here and false is returned although the
    // upgrade was paid for. Callers cannot read false as nothing having happened.
    if (extraWorkerUpgrade) {
        StartOperation();
        return false;
    }
    return true;
}

int cBuilding::GetOperationStatus()
{
    // The order of the tests decides the answer. A paid operation on a building that workers
    // cannot reach gives Lacking, not Busy; an idle one gives Lacking when its order is too dear,
    // and Busy only when everything but a free worker is there. Any later stage of an operation is
    // Impossible.
    int opState = operation.state;
    if (opState != WorkerOperation::STATE_IDLE && opState != WorkerOperation::STATE_PAID) {
        return kOperationImpossible;
    }
    if (!WorkersQuery()) {
        return kOperationReady;
    }
    if (needsWorkers && !WorkersQuery()->IsReachableFromBarn(id, true)) {
        return kOperationLacking;
    }
    if (opState == WorkerOperation::STATE_PAID) {
        return kOperationBusy;
    }
    OperationSets sets{};
    if (OrderFor(state, sets) && !CanAfford(sets.kind)) {
        return kOperationLacking;
    }
    if (needsWorkers && WorkersQuery()->CountFreeWorkers(true) == 0) {
        return kOperationBusy;
    }
    return kOperationReady;
}

int cBuilding::GetCursor()
{
    if (state == BuildingBroken) {
        return 4;
    }
    return state == BuildingBurning ? 2 : 0;
}

bool cBuilding::NeedsWorkerFromBarn()
{
    return state == BuildingBurning;
}

bool cBuilding::CanStart()
{
    // A burning building waits until all fires around it are out; no other state holds the start
    // back.
    return !(state == BuildingBurning && fireSourcesOut < fireSourcesMax);
}

bool cBuilding::CheckCost(Game::ResourceSet&, Game::ResourceSet& cost)
{
    // An undamaged state needs nothing and returns true with cost left as it was.
    int kind = DamageKind(state);
    if (kind < 0) {
        return true;
    }
    return FillOperationCost(kind, cost, true);
}

void cBuilding::GetProgress(bool& show, float& ratio, bool& flag)
{
    // The ratio and the flag are written only when show becomes true. Putting out a fire shows no
    // progress.
    if (state == BuildingConstructing || state == BuildingUpgrading || state == BuildingRepairing
        || state == BuildingWarming) {
        show = true;
        ratio = operation.Progress();
        flag = false;
        return;
    }
    show = false;
}

const char* cBuilding::GetStateHintKey()
{
    switch (state) {
    case BuildingBroken:
        return "#OBJECT_HINT_BROKEN";
    case BuildingBurning:
        return "#OBJECT_HINT_FIRE";
    case BuildingFrozen:
        return "#OBJECT_HINT_FROZEN";
    default:
        return "";
    }
}

const char* cBuilding::GetOperationHintKey()
{
    switch (state) {
    case BuildingConstructing:
        return "#OBJECT_HINT_BUILDING";
    case BuildingUpgrading:
        return "#OBJECT_HINT_UPGRADING";
    case BuildingRepairing:
        return "#OBJECT_HINT_REPAIR";
    case BuildingExtinguishing:
        return "#OBJECT_HINT_EXTINQUISHING_FIRE";
    case BuildingWarming:
        return "#OBJECT_HINT_WARMING";
    default:
        break;
    }
    // Reached only when the state has no hint of its own, so a harvest never hides a repair or an
    // upgrade.
    if (operation.kind == Game::OPERATION_GET_RESOURCE && operation.state == WorkerOperation::STATE_WORKING) {
        return "#OBJECT_HINT_HARVEST";
    }
    return "";
}

void cBuilding::CancelOperation()
{
    // A site whose construction was paid for but not begun disappears with its cancelled order.
    // This is tested before the base class cancels, while the operation's state still tells that
    // stage.
    if (state == BuildingSite && operation.state == WorkerOperation::STATE_PAID) {
        Game::EventRecord event(Game::EV_CONSTRUCTION_CANCELLED);
        event.objectId = id;
        Game::PostEvent(event);
        SetFlag(Removed, true);
    }
    cSubjectObject::CancelOperation();
}

bool cBuilding::OnWorkerArrived(int workerId)
{
    // The base class must first accept the worker and bring the operation to STARTED; otherwise
    // the building's state stays as it is.
    bool took = cSubjectObject::OnWorkerArrived(workerId);
    if (!took || workerId == -1 || operation.state != WorkerOperation::STATE_STARTED) {
        return false;
    }
    switch (state) {
    case BuildingSite:
        SetState(BuildingConstructing, false);
        return true;
    case BuildingBroken:
        SetState(BuildingRepairing, false);
        return true;
    case BuildingFrozen:
        SetState(BuildingWarming, false);
        return true;
    case BuildingBurning: {
        // Does by hand what SetState would do for this change: no step in the table matches
        // Burning to Extinguishing, which leaves stopping the dust and posting the event. A step
        // added to the table for it would have to be repeated here.
        state = BuildingExtinguishing;
        buildDust.clock.Stop();
        Game::PostEvent(PositionedEvent(Game::EV_FIRE_FIGHT_STARTED, *this));
        return true;
    }
    default:
        break;
    }
    // An upgrade is known by the operation's kind, because the building is still Normal at this
    // point and no case above matches.
    if (operation.kind == Game::OPERATION_UPGRADE) {
        SetState(BuildingUpgrading, false);
        return true;
    }
    return false;
}

bool cBuilding::OnOperationDone()
{
    cSubjectObject::OnOperationDone();
    switch (state) {
    case BuildingConstructing:
        SetState(BuildingBuildJoy, false);
        return true;
    case BuildingUpgrading:
        SetState(BuildingUpgradeJoy, false);
        return true;
    case BuildingRepairing:
    case BuildingFrozen: {
        // Read before the state is overwritten, since only a repair runs OnRepaired. The lines
        // below stand in for SetState, so steps added there for these two changes must be added
        // here as well.
        const bool repaired = state == BuildingRepairing;
        state = BuildingNormal;
        if (repaired) {
            OnRepaired();
        }
        SetCurrentAnimation(kBuiltSlot);
        buildDust.clock.Stop();
        return true;
    }
    case BuildingExtinguishing:
        // The next state is worked out before SetState runs, and so before OnFireOut clears
        // struck. A fire from a strike, or a building flagged to survive fires, ends Normal;
        // otherwise it ends Broken and needs a repair.
        SetState(struck || isStateNormalAfterFire ? BuildingNormal : BuildingBroken, false);
        return true;
    case BuildingWarming:
        SetState(BuildingWarmJoy, false);
        return true;
    default:
        return false;
    }
}

// --- update and draw
// ------------------------------------------------------------------------------

void cBuilding::EndJoy()
{
    // Takes the place of SetState for the three changes from a joy to Normal: the state is stored
    // first, then the matching hook runs, then the built picture is set. The last branch relies on
    // being called only in a joy state.
    const int old = state;
    state = BuildingNormal;
    if (old == BuildingUpgradeJoy) {
        OnUpgradeJoyDone();
    } else if (old == BuildingBuildJoy) {
        OnBuildJoyDone(false);
    } else {
        OnWarmJoyDone();
    }
    SetCurrentAnimation(kBuiltSlot);
    buildDust.clock.Stop();
}

bool cBuilding::Update(int ms)
{
    cSubjectObject::Update(ms);
    fireScript.Update(ms);
    idleScript.Update(ms);
    workerJoyScript.Update(ms);
    buildDust.AdvanceLooping(ms);
    meteor.AdvanceLooping(ms);
    shakeTimer.Update(ms);
    soundScript.Update(ms);
    // Tested after the joy script has advanced, so the state ends in the same update in which the
    // script stops. A joy state whose script is not running at all ends here too.
    if (IsJoyState(state) && workerJoyScript.clock.IsStopped()) {
        EndJoy();
    }
    // The fire's sound is stopped by its own timer, even if the building is still burning.
    if (fireSound.timer.Update(ms) && fireSound.sound && sndIsPlaying(fireSound.sound)) {
        sndStop(fireSound.sound);
    }
    return false;
}

void cBuilding::UpdateAfterLevel(int ms)
{
    // Leaves out operations, fire and the end of joy states, so the building keeps its state while
    // its picture and joy go on moving.
    UpdateAnimation(ms);
    workerJoyScript.Update(ms);
}

IntPoint cBuilding::DrawPoint(const DrawContext& context) const
{
    IntPoint at = RoundedPosition();
    return IntPoint{at.x + context.offsetX, at.y + context.offsetY};
}

const Core::cAnimScript& cBuilding::OperationOrIdleScript() const
{
    const Timer& clock = workerOperationScript.clock;
    // A paused operation script counts as not working, so the idle script shows in its place.
    return clock.IsStopped() || clock.IsPaused() ? idleScript : workerOperationScript;
}

void cBuilding::DrawConstructing(IntPoint point)
{
    // The finished building rises from the ground as the site vanishes from below. With both
    // frames 100 rows high and progress at 0.3, the site's top 70 rows and the building's bottom
    // 30 are drawn, which meet without overlapping when their offsets are equal.
    const float r = operation.Progress();
    DrawTopRows(GetAnimSlot(kSiteSlot), Offset(point, GetAnimDelta(kSiteSlot)), 1.0f - r);
    DrawBottomRows(GetAnimSlot(0), Offset(point, GetAnimDelta(0)), r);
    Core::cAnimation::Draw(IntPoint{point.x, point.y - kDustLift}, buildDust);
}

void cBuilding::DrawUpgrading(IntPoint point)
{
    const float r = operation.Progress();
    IntPoint upgradeAt = Offset(point, GetAnimDelta(kUpgradeSlot));
    // The upgrade picture is drawn whole, and the current picture grows over it from the bottom by
    // the progress.
    Core::cAnimation::Draw(upgradeAt, GetAnimSlot(kUpgradeSlot));
    if (const Core::cAnimation* current = CurrentSlot()) {
        DrawBottomRows(*current, Offset(point, animDelta[currentAnimation]), r);
    }
    Core::cAnimation::Draw(IntPoint{upgradeAt.x, upgradeAt.y - kDustLift}, buildDust);
}

void cBuilding::DrawStanding(const DrawContext& context, IntPoint point)
{
    const bool tint = IsFocusedOrHighlighted();
    const Core::cAnimScript& operationScript = OperationOrIdleScript();
    // The back layers go under the building and the front layers over it. Joy is drawn first
    // behind and last in front, so it encloses the operation and the fire.
    workerJoyScript.DrawBack(point, tint, highlightMode, highlightColor);
    operationScript.DrawBack(point, tint, highlightMode, highlightColor);
    fireScript.DrawBack(point, tint, highlightMode, highlightColor);
    if (!shakeTimer.IsStopped()) {
        // A copy is shaken, so the caller's context stays unchanged. Only the building itself
        // trembles; the scripts, the dust and the meteor use the steady point.
        DrawContext shaken = context;
        // From the draw generator: a frame may be drawn any number of times per game step.
        shaken.offsetX = DrawRandomInt(3) - 1;
        shaken.offsetY = DrawRandomInt(3) - 1;
        cObject::Draw(&shaken);
    } else {
        cObject::Draw(&context);
    }
    operationScript.DrawFront(point, tint, highlightMode, highlightColor);
    fireScript.DrawFront(point, tint, highlightMode, highlightColor);
    workerJoyScript.DrawFront(point, tint, highlightMode, highlightColor);
    if (state == BuildingRepairing) {
        Core::cAnimation::Draw(IntPoint{point.x, point.y - kDustLift}, buildDust);
    }
    if (!meteor.clock.IsStopped()) {
        Core::cAnimation::Draw(point, meteor);
    }
}

void cBuilding::Draw(const DrawContext* context)
{
    if (!context || !context->map) {
        return;
    }
    const IntPoint point = DrawPoint(*context);
    switch (state) {
    case BuildingSite:
        cObject::Draw(context);
        break;
    case BuildingConstructing:
        DrawConstructing(point);
        break;
    case BuildingUpgrading:
        DrawUpgrading(point);
        break;
    case BuildingFrozen:
    case BuildingWarming:
        // The building stands between two ice layers, and keeps both while it is being warmed.
        Core::cAnimation::Draw(point, frozenBack);
        cObject::Draw(context);
        Core::cAnimation::Draw(point, frozenFront);
        break;
    default:
        DrawStanding(*context, point);
        break;
    }
    // In every state after the state's own layers, as the subject's draw ends.
    DrawSignAndEffect(point);
}

} // namespace Map
