/*
 * Drives a worker as a small state machine: an operation sets the state and picks an animation,
 * Update advances the walk or the timer of that state, and UpdateAnimation and Draw show the pair
 * of animSet and direction. PlayAnimSet is the usual way to change that pair, and it also hides
 * the worker when there is no set. Progress is reported through events, and a handler may start
 * the next operation while Arrive is still running. Animations must be loaded before the first
 * walk, because walking takes its stride period from a value shared by all workers.
 */
#include "map/objects/Person.h"

#include "core/anim/AnimationManager.h"
#include "core/debug/OutOfRange.h"
#include "core/debug/Profiler.h"
#include "core/debug/TestFlags.h"
#include "core/events/EventManager.h"
#include "core/ini/IniKeys.h"
#include "core/util/Geometry.h"
#include "core/util/Random.h"
#include "engine/ini/Ini.h"
#include "map/Direction8.h"
#include "map/Map.h"
#include "map/ObjectClass.h"
#include "map/WorkerWalkTotal.h"

#include <cassert>
#include <cmath>
#include <cstdio>
#include <strings.h>

namespace Map {

namespace {

// One value for all workers, written when animations load and copied by WalkPath into the eight
// move animations. It is 0 until then.
int sharedMovePeriod = 0;

// Without an event manager the event is dropped silently.
void Post(int type, int objectId)
{
    if (Game::EventManager) {
        Game::EventRecord event(type);
        event.objectId = objectId;
        Game::EventManager->Post(event);
    }
}

// The frame a clock has reached: time / period x frames, truncated.
int ReachedFrame(const Core::cAnimation& animation)
{
    return animation.FrameAt(animation.clock.value);
}

} // namespace

int cPerson::SharedMovePeriod()
{
    return sharedMovePeriod;
}

void cPerson::SetSharedMovePeriod(int period)
{
    sharedMovePeriod = period;
}

// A new worker starts hidden, not selectable and closed to orders; MakeIll later opens it to
// orders.
cPerson::cPerson()
{
    flags |= Hidden;
    flags &= ~Selectable;
    ordersDisabled = 1;
    needsWorkers = 0;
    fade.timer.Stop();
    dust.clock.Stop();
}

Core::cAnimation* cPerson::FindAnim(int set, int dir)
{
    if (set < 0 || set >= kPersonAnimSetCount) {
        LogOutOfRange("cPerson::FindAnim set", set);
        return nullptr;
    }
    if (dir < 0 || dir >= 8) {
        LogOutOfRange("cPerson::FindAnim direction", dir);
        return nullptr;
    }
    return &animTable[set][dir];
}

Core::cAnimation& cPerson::Anim(int set, int dir)
{
    assert(set >= 0 && set < kPersonAnimSetCount && dir >= 0 && dir < 8);
    return animTable[set][dir];
}

void cPerson::SetLoad(const Game::ResourceAmount& load)
{
    carriedResource = load.kind;
    carriedAmount = load.amount;
}

bool cPerson::LoadIni(const char* iniPath, const char* section)
{
    collectSound.Load("Collect", kSoundsFile);
    return cSubjectObject::LoadIni(iniPath, section);
}

void cPerson::LoadAnimSet(const char* iniPath, const char* section, int set)
{
    const char* setName = set >= 0 && set < kPersonAnimSetCount ? PersonAnimSetNames[set] : nullptr;
    if (!setName || !iniPath || !section) {
        return;
    }
    Core::cAnimationManager& catalogue = Core::AnimationManager();
    for (int dir = 0; dir < 8; ++dir) {
        char key[40];
        std::snprintf(key, sizeof key, "%s_anim%d", setName, dir);
        FixedString<Core::kAnimIdSize> animName(iniGetString(iniPath, section, key, ""));
        // An absent key, the word "null" or a name the catalogue lacks leaves that direction's
        // animation as it was.
        if (animName.Empty() || strcasecmp(animName.c_str(), "null") == 0) {
            continue;
        }
        if (const Core::cAnimation* prototype = catalogue.Get(animName.c_str())) {
            animTable[set][dir].Assign(*prototype);
        }
    }
}

void cPerson::LoadExtraAnimSet(int kind, const char* section)
{
    if (kind == 6) {
        LoadAnimSet(kPersonsFile, section, SetPour);
    } else if (kind == 8) {
        LoadAnimSet(kPersonsFile, section, SetBoat);
    }
}

bool cPerson::LoadAnimsIni(const char* iniPath, const char* section)
{
    ProfileScope profile("PERSON");
    for (int set = SetStay; set <= SetPutOutFire; ++set) {
        // These two sets depend on the level and come through LoadExtraAnimSet instead.
        if (set != SetPour && set != SetBoat) {
            LoadAnimSet(iniPath, section, set);
        }
    }
    PlayAnimSet(0, direction, animSet, 0);
    if (const Core::cAnimation* prototype = Core::AnimationManager().Get("Dust")) {
        dust.Assign(*prototype);
    }
    for (int dir = 0; dir < 8; ++dir) {
        char key[24];
        std::snprintf(key, sizeof key, "dustDelta%d", dir);
        dustDelta[dir].x = IniReadIntKeyed(key, iniPath, section, "x");
        dustDelta[dir].y = IniReadIntKeyed(key, iniPath, section, "y");
    }
    SetSharedMovePeriod(Anim(SetMove, DirDown).clock.period);
    return true;
}

// The set and direction are stored before the lookup, so they change even when no animation is
// found for them.
void cPerson::PlayAnimSet(int loopPeriod, int dir, int set, int startFrame)
{
    animSet = set;
    direction = dir;
    if (Core::cAnimation* animation = FindAnim(set, dir)) {
        if (set == SetPutOutFire && loopPeriod > 0) {
            // The new period stays in the table entry after this call; a later call with a loop
            // period of 0 does not restore the old one.
            animation->clock.period = loopPeriod;
            animation->SetFlag(Core::cAnimation::kTimeScaled, true);
        }
        animation->SetTime(animation->FrameTime(startFrame < 0 ? 0 : startFrame));
    }
    SetHidden(set == SetNone);
}

// The path needs at least two points, since the first two give the starting direction. The walk
// plays the current animSet, so the caller must have chosen a visible one: after an arrival it may
// still be SetNone, which would hide the worker.
void cPerson::WalkPath(int target, const Path& path, bool home, float speed)
{
    targetId = target;
    state = home ? PersonWalkingHome : PersonWalking;
    bool slow = home && freeOnWayHome;
    if (speed == 0.0f) {
        speed = slow ? kSlowWalkSpeed : kWalkSpeed;
    }
    walkSpeed = speed;
    follower.speed = speed;
    follower.done = 0;
    follower.path = path;
    // Starting from -1 lets NextSegment enter the first segment the same way as the later ones.
    follower.segment = -1;
    follower.NextSegment();
    dust.clock.Stop();
    // The stride slows along with the walk so the feet match the ground: a period of 720 becomes
    // 980. The slower stride depends on going home free, even when the caller gave its own speed.
    int movePeriod = RoundToInt(static_cast<float>(SharedMovePeriod()) * (slow ? kSlowStrideFactor : 1.0f));
    for (int dir = 0; dir < 8; ++dir) {
        Core::cAnimation& move = Anim(SetMove, dir);
        move.clock.period = movePeriod;
        move.SetFlag(Core::cAnimation::kTimeScaled, true);
    }
    const IntPoint& from = follower.path[0];
    const IntPoint& to = follower.path[1];
    int dir = GetDirection8(static_cast<float>(to.x - from.x), static_cast<float>(to.y - from.y));
    PlayAnimSet(0, dir, animSet, 0);
    // Counts the first segment; OnSegmentEnded adds the later ones as they begin.
    walkedTotal += follower.SegmentLength(0);
    Post(Game::EV_WORKER_SENT, id);
}

void cPerson::StartWork(int durationMs)
{
    state = PersonWorking;
    cObject* target = MainMap ? MainMap->FindObjectById(targetId) : nullptr;
    // Without a target the worker keeps its current direction and animation, but the work still
    // starts and is announced.
    if (target) {
        int dir = GetDirection8(static_cast<float>(RoundCoord(target->x) - RoundCoord(x)),
            static_cast<float>(RoundCoord(target->y) - RoundCoord(y)));
        // Putting out a fire has one loop stretched over the whole job; other sets keep their own
        // period.
        PlayAnimSet(animSet == SetPutOutFire && durationMs > 0 ? durationMs : 0, dir, animSet, 0);
    }
    if (animSet == SetGather) {
        collectSound.Play(0, RoundCoord(x), durationMs);
    } else if (animSet == SetDig) {
        collectSound.Play(1, RoundCoord(x), durationMs);
    }
    if (Game::EventManager) {
        Game::EventRecord started(Game::EV_OPERATION_STARTED);
        started.objectId = id;
        started.otherId = targetId;
        started.valueA = durationMs;
        Game::EventManager->Post(started);
    }
}

void cPerson::Celebrate(int durationMs)
{
    state = PersonCelebrating;
    int r = RandomInt(100);
    // Values 0 to 50 give the first set, so it is chosen 51 times in 100.
    PlayAnimSet(0, direction, r < 51 ? SetHappy : SetHappy2, 0);
    SetHidden(false);
    // Without a positive duration the timer is left alone. When it does run out, Update posts an
    // event but leaves the state as it is.
    if (durationMs > 0) {
        celebrationTimer.period = durationMs;
        RestartTimer(celebrationTimer);
    }
}

void cPerson::MakeIll()
{
    // Leaving the walking states stops the worker where it stands, because Update moves the
    // follower in those states alone.
    state = PersonIll;
    PlayAnimSet(0, direction, SetIll, 0);
    ordersDisabled = 0;
    Post(Game::EV_WORKER_ILL, id);
}

// Ends by itself: Update returns the worker to idle when the timer runs out, without an event.
void cPerson::Wait(int durationMs)
{
    state = PersonWaiting;
    PlayAnimSet(0, DirDown, SetStay, 0);
    waitTimer.period = durationMs;
    RestartTimer(waitTimer);
}

void cPerson::StartBarnTimer()
{
    barnTimer.period = kBarnTimerMs;
    RestartTimer(barnTimer);
}

void cPerson::SetFaded(bool out)
{
    // Asking for the state already held does nothing, so a running fade is not restarted. The rate
    // is per millisecond: 250 ms at 1.02 covers the full 255.
    if (out && !faded) {
        fade.Set(kFadeMs, 255.0f, 0.0f);
        fade.rate = -kFadeRate;
        RestartTimer(fade.timer);
    } else if (!out && faded) {
        fade.Set(kFadeMs, 0.0f, 255.0f);
        fade.rate = kFadeRate;
        RestartTimer(fade.timer);
        // Fading in must show the worker at the start, while fading out hides it in Update once
        // the timer ends.
        SetHidden(false);
    }
    faded = out ? 1 : 0;
}

bool cPerson::SetInBoat(bool in)
{
    if (in && !inBoat) {
        follower.SetSpeed(kBoatSpeed);
        // Saved before the boat set replaces it, so that leaving the boat can bring it back.
        // Repeated calls are refused, which keeps the boat set from being saved over the real one.
        savedSet = animSet;
        PlayAnimSet(0, direction, SetBoat, 0);
        inBoat = 1;
        return true;
    }
    if (!in && inBoat) {
        follower.SetSpeed(walkSpeed);
        PlayAnimSet(0, direction, savedSet, 0);
        inBoat = 0;
        return true;
    }
    return false;
}

FloatPoint cPerson::GetWalkDirection() const
{
    if (!IsWalking()) {
        return FloatPoint{};
    }
    const IntPoint& a = follower.path[follower.segment];
    const IntPoint& b = follower.path[follower.segment + 1];
    float dx = static_cast<float>(b.x - a.x);
    float dy = static_cast<float>(b.y - a.y);
    float length = std::sqrt(dx * dx + dy * dy);
    // Two equal path points would otherwise divide by zero. A segment from (10, 10) to (13, 14)
    // has length 5 and gives (0.6, 0.8).
    if (length == 0.0f) {
        return FloatPoint{};
    }
    return FloatPoint{dx / length, dy / length};
}

bool cPerson::Update(int ms)
{
    if (FadeRunning()) {
        fade.current += fade.rate * static_cast<float>(ms);
        // Reads the flag at the end of the fade, so a fade that was reversed halfway ends with the
        // right visibility.
        if (fade.timer.Update(ms)) {
            SetHidden(faded != 0);
        }
    }
    switch (state) {
    case PersonCelebrating:
        if (celebrationTimer.Update(ms)) {
            Post(Game::EV_WORKER_JOY_DONE, id);
        }
        break;
    case PersonWalking:
    case PersonWalkingHome: {
        WorkerWalkTotal += follower.speed;
        bool ended = follower.Advance(ms);
        FloatPoint at = follower.GetPosition();
        x = at.x;
        // The lift is part of the stored position: at path height 200 the worker's y is 195.
        y = at.y - kWalkLift;
        if (ended) {
            // Advance reports the end of a segment; done tells whether it was the last one.
            if (follower.done) {
                Arrive();
            } else {
                OnSegmentEnded();
            }
        }
        break;
    }
    case PersonWaiting:
        if (waitTimer.Update(ms)) {
            state = PersonIdle;
        }
        break;
    default:
        break;
    }
    barnTimer.Update(ms);
    collectSound.Update(ms);
    return false;
}

void cPerson::OnSegmentEnded()
{
    const IntPoint& a = follower.path[follower.segment];
    const IntPoint& b = follower.path[follower.segment + 1];
    int dir = GetDirection8(static_cast<float>(b.x - a.x), static_cast<float>(b.y - a.y));
    if (dir != direction) {
        // The stride goes on in the new direction from the frame the old one had reached.
        const Core::cAnimation* stride = FindAnim(animSet, direction);
        PlayAnimSet(0, dir, animSet, stride ? ReachedFrame(*stride) : 0);
    }
    direction = dir;
    // The follower already stands on the new segment here, so this adds the length about to be
    // walked.
    walkedTotal += follower.SegmentLength(follower.segment);
}

void cPerson::Arrive()
{
    // Set and state are reset before the event, so that work started by a handler is not
    // overwritten afterwards. If no handler picks a set, the last call hides the worker.
    animSet = SetNone;
    state = PersonIdle;
    Game::EventRecord arrived(Game::EV_WORKER_ARRIVED);
    arrived.objectId = id;
    arrived.otherId = targetId;
    arrived.resource = carriedResource;
    arrived.amount = carriedAmount;
    // Emptied before the event: a target that hands the worker its load on arrival (a bonus)
    // must find it still there when the work ends.
    carriedResource = Game::kNoResource;
    if (Game::EventManager) {
        Game::EventManager->Post(arrived);
    }
    // The target may have started its work on the event and chosen the work set: the current
    // set, whichever it is now, is played.
    PlayAnimSet(0, direction, animSet, 0);
}

void cPerson::UpdateAnimation(int ms)
{
    cSubjectObject::UpdateAnimation(ms);
    Core::cAnimation* animation = FindAnim(animSet, direction);
    if (animation) {
        animation->AdvanceLooping(ms);
    }
    dust.AdvanceLooping(ms);
    if (animation && state == PersonWorking && animSet == SetRepair && dust.clock.IsStopped()) {
        int frames = animation->FrameCount();
        // Dust rises near the end of the repair stroke: with 12 frames, from frame 7 on. The
        // stopped clock in the test above keeps a running puff from restarting.
        if (ReachedFrame(*animation) >= frames - 5) {
            dust.SetTime(0);
        }
    }
}

void cPerson::Draw(const DrawContext* context)
{
    if (animSet == SetNone || !context) {
        return;
    }
    float lift = MainMap ? GetBridgeHeightAt(RoundedPosition()) : 0.0f;
    IntPoint point{RoundCoord(x) + context->offsetX, RoundCoord(y) + context->offsetY - RoundToInt(lift)};
    if (!dust.clock.IsStopped()) {
        // FindAnim checks the direction itself, but this array is indexed directly and needs its
        // own bound. Dust is drawn first, so the worker covers it.
        const IntPoint& delta = dustDelta[direction >= 0 && direction < 8 ? direction : 0];
        Core::cAnimation::Draw(IntPoint{point.x + delta.x, point.y + delta.y}, dust);
    }
    // Fading out from 255, the alpha after 100 ms is 153.
    int alpha = FadeRunning() ? RoundToInt(fade.current) : 255;
    if (const Core::cAnimation* animation = FindAnim(animSet, direction)) {
        Core::cAnimation::DrawScaledFaded(point, *animation, 1.0f, 1.0f, alpha);
    }
    if (TestFlags[Game_Map_Show_Path] && IsWalking()) {
        follower.DrawDebug();
    }
}

bool cPerson::OnFocusEnter(IntPoint point)
{
    // A worker that is not ill accepts the focus without the base class's handling. For an ill one
    // the hint and marker are moved first, because it may have walked since they were last placed.
    if (state != PersonIll) {
        return true;
    }
    IntPoint at = RoundedPosition();
    if (cObject* hint = FindChild(GetHintChildName())) {
        hint->SetPosition(IntPoint{at.x, at.y - 70});
    }
    if (cObject* marker = FindChild("focusMarker")) {
        marker->SetPosition(IntPoint{at.x, at.y + 10});
    }
    return cSubjectObject::OnFocusEnter(point);
}

const char* cPerson::GetOperationHintKey()
{
    return state == PersonIll ? "#PERSON_HINT_ILL" : "";
}

int cPerson::BeginOperation(bool byPlayer)
{
    // The player's order on an ill worker is passed on as an event; the answer is busy in either
    // case.
    if (byPlayer && state == PersonIll) {
        Post(Game::EV_ILL_WORKER_ORDERED, id);
    }
    return BeginBusy;
}

void RegisterPersonClass()
{
    RegisterObjectKind(ObjectClass::Person);
}

} // namespace Map
