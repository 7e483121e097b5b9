#pragma once

#include "core/anim/Animation.h"
#include "core/anim/SoundScript.h"
#include "core/util/Timer.h"
#include "gamedata/ResourceAmount.h"
#include "gamedata/ResourceKind.h"
#include "map/PathFollower.h"
#include "map/SubjectObject.h"
#include "map/objects/PersonAnimSets.h"

#include <cstdint>

namespace Map {

enum PersonState : int32_t {
    PersonIdle = 0,
    PersonCelebrating = 1,
    PersonWalking = 2,
    PersonWalkingHome = 3,
    PersonWorking = 4,
    PersonIll = 5,
    PersonWaiting = 6,
};

// The worker: walks a path from the barn to an object, works there with the operation's
// animation, celebrates, falls ill, waits and walks back. The workers controller creates and
// sends it; the operation of the object it works on starts and ends its work. The state changes
// only through the operations below.
class cPerson : public cSubjectObject {
public:
    static constexpr float kWalkSpeed = 0.245f;
    static constexpr float kSlowWalkSpeed = 0.18f;
    static constexpr float kBoatSpeed = 0.1f;
    // The slow walk's stride: kWalkSpeed / kSlowWalkSpeed.
    static constexpr float kSlowStrideFactor = 1.3611111f;
    static constexpr int kBarnTimerMs = 2000;
    static constexpr int kFadeMs = 250;
    static constexpr float kFadeRate = 1.02f;
    // Drawn this far above the path.
    static constexpr float kWalkLift = 5.0f;
    static constexpr const char* kPersonsFile = "data/person/persons.ini";
    static constexpr const char* kSoundsFile = "data/person/sounds.ini";

    cPerson();

    bool LoadIni(const char* iniPath, const char* section) override;
    void UpdateAnimation(int ms) override;
    bool Update(int ms) override;
    void Draw(const DrawContext* context) override;
    bool LoadAnimsIni(const char* iniPath, const char* section) override;
    bool OnFocusEnter(IntPoint point) override;
    const char* GetOperationHintKey() override;
    int BeginOperation(bool byPlayer) override;

    // A speed of 0 walks at 0.245 px/ms, or 0.18 homeward when sent home without work.
    void WalkPath(int targetId, const Path& path, bool home, float speed);
    void StartWork(int durationMs);
    void Celebrate(int durationMs);
    void MakeIll();
    void Wait(int durationMs);
    void StartBarnTimer();
    void SetFaded(bool out);
    // True when the boat state changed.
    bool SetInBoat(bool in);
    // The unit vector of the current segment while walking, else (0, 0).
    FloatPoint GetWalkDirection() const;
    void LoadAnimSet(const char* iniPath, const char* section, int set);
    // The level-specific set: kind 6 "pour", kind 8 "boat"; nothing for other kinds.
    void LoadExtraAnimSet(int kind, const char* section);
    // Restarts the (set, direction) animation at the start frame (the frame count means the last
    // 10 ms); hides the worker for set 0. "putOutFire" with a loop period takes that period.
    void PlayAnimSet(int loopPeriod, int direction, int set, int startFrame);
    // The animation of set x direction; outside 0..20 x 0..7 refused with nullptr (each stray set
    // or direction logged once). The worker's own set and direction are read through this.
    Core::cAnimation* FindAnim(int set, int direction);
    // For a set and direction the caller has bounded (constants, loops over the eight
    // directions): a stray pair is a bug here and stops a debug build.
    Core::cAnimation& Anim(int set, int direction);

    Game::ResourceAmount GetLoad() const { return Game::ResourceAmount{carriedResource, carriedAmount}; }
    void SetLoad(const Game::ResourceAmount& load);
    bool IsWalking() const { return state == PersonWalking || state == PersonWalkingHome; }

    // The "move" period of direction 4 taken from the last worker whose animations were loaded.
    static int SharedMovePeriod();
    static void SetSharedMovePeriod(int period);

    int32_t state = PersonIdle;
    int32_t animSet = SetStay;
    int32_t savedSet = SetStay;
    uint8_t inBarn = 0;
    Timer barnTimer{0, kBarnTimerMs, Timer::kStopped};
    uint8_t freeOnWayHome = 1;
    Timer celebrationTimer{0, 0, Timer::kStopped};
    Timer waitTimer{0, 0, Timer::kStopped};
    Core::cAnimation animTable[kPersonAnimSetCount][8];
    int32_t direction = 4;
    Interpolator fade;
    Core::cAnimation dust;
    IntPoint dustDelta[8];
    cPathFollower follower;
    float walkSpeed = kWalkSpeed;
    int32_t walkedTotal = 0;
    int32_t targetId = -1;
    int32_t carriedResource = Game::kNoResource;
    int32_t carriedAmount = 0;
    uint8_t faded = 0;
    uint8_t inBoat = 0;
    Core::cSoundScript collectSound;

private:
    void Arrive();
    void OnSegmentEnded();
    bool FadeRunning() const { return !fade.timer.IsStopped(); }
};

// Fills the worker's row of the object-class table. Called once at start-up with the other
// classes' registrations.
void RegisterPersonClass();

} // namespace Map
