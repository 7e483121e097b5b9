/*
 * Runs the fireworks show: a ring of bursts fired one after another, with rockets spread over each
 * round and a sound that is held to a minimum interval. Load builds the bursts and rockets, Launch
 * fires the first of each, and Update fires the next burst whenever the delay has passed. index_
 * is the burst fired last and rounds_ counts the completed turns of the ring. Stop zeroes both,
 * which is what allows another Launch.
 */
#include "effects/FireWorks.h"

#include "core/anim/AnimScript.h"
#include "core/anim/SoundRoutines.h"
#include "core/util/Random.h"
#include "effects/CascadeEffect.h"
#include "effects/EffectIni.h"
#include "effects/MovingEffect.h"
#include "engine/debug/ErrorLog.h"
#include "engine/util/FileValue.h"

#include <algorithm>
#include <climits>

namespace FxManager {

namespace {

constexpr const char* kBoomSound = "FireWorksBoom";
constexpr float kScreenWidth = 1024.0f;
constexpr float kScreenHeight = 768.0f;
// A show's bursts and rockets (the demo's has three and two), and copies of its bursts.
constexpr int kMaxBursts = 64;
constexpr int kMaxCopies = 16;
// The won level waits for the show: rounds beyond a few dozen would hold it for hours.
constexpr int kMaxRounds = 32;
// Between two bursts; the demo's is half a second.
constexpr float kMaxDelaySeconds = 10.0f;

int Milliseconds(float seconds)
{
    // Saturated, so a very long step cannot overflow the int that the timers take.
    return SaturatedInt(seconds * 1000.0);
}

// x of a sound: none for a value an int cannot hold.
int SoundX(float x)
{
    // Written as a negated range test so that NaN fails it too. The upper bound is strict because
    // INT_MAX as a float rounds up to 2147483648, which no int holds.
    if (!(x >= static_cast<float>(INT_MIN) && x < static_cast<float>(INT_MAX))) {
        return Core::kNoSoundPosition;
    }
    return static_cast<int>(x);
}

} // namespace

cFireWorks::cFireWorks()
{
    // Called from a constructor, this runs cFireWorks' own Clear, never an override.
    Clear();
}

cFireWorks::~cFireWorks() = default;

void cFireWorks::Load(const char* iniFile, const char* section)
{
    Clear();
    boundX_ = EffectFloat(iniFile, section, "boundX");
    boundY_ = EffectFloat(iniFile, section, "boundY");
    const int effectsCount = EffectCount(iniFile, section, "effectsCount", kMaxBursts);
    const int rocketsCount = EffectCount(iniFile, section, "rocketsCount", kMaxBursts);
    iterationsCount_ = EffectInt(iniFile, section, "iterationsCount");
    delay_ = EffectSeconds(iniFile, section, "delay", kMaxDelaySeconds);
    const int multiplier = EffectCount(iniFile, section, "multiplier", kMaxCopies);

    for (int i = 0; i < rocketsCount; ++i) {
        rockets_.push_back(std::make_unique<cDecreaseSinEffect>());
        // Every rocket is loaded from the same "rocket" section, while each burst below has a
        // numbered section of its own.
        rockets_.back()->Load(iniFile, "rocket");
    }
    for (int i = 0; i < effectsCount; ++i) {
        const std::string burst = NumberedSection(section, "TwinFx", i);
        twins_.push_back(std::make_unique<cCascadeEffect>());
        twins_.back()->Load(iniFile, burst.c_str());
    }
    // The originals count as the first copy, so a multiplier of 0 or 1 adds nothing. Three bursts
    // with multiplier 2 give six, in the order 0 1 2 0 1 2.
    for (int copy = 1; copy < multiplier; ++copy) {
        for (int i = 0; i < effectsCount; ++i) {
            twins_.push_back(std::make_unique<cCascadeEffect>(*twins_[i]));
        }
    }

    // A show of no rounds would never end, and with it the won level that waits for it.
    if (iterationsCount_ < 1) {
        dbgPrintf("Fireworks \"%s\": iterationsCount %d, one round is played\n", section, iterationsCount_);
        iterationsCount_ = 1;
    } else if (iterationsCount_ > kMaxRounds) {
        // Read again through EffectCount, which holds the value to kMaxRounds and logs it.
        iterationsCount_ = EffectCount(iniFile, section, "iterationsCount", kMaxRounds);
    }
    if (!twins_.empty() && (rockets_.empty() || RocketCount() > BurstCount())) {
        dbgPrintf("Fireworks \"%s\": %d rockets for %d bursts, %s\n", section, RocketCount(), BurstCount(),
            rockets_.empty() ? "no rocket flies" : "one rocket flies per burst");
    }
}

void cFireWorks::Clear()
{
    twins_.clear();
    rockets_.clear();
    delay_ = 0.0f;
    rounds_ = 0;
    index_ = 0;
    running_ = false;
}

void cFireWorks::FireBurst()
{
    // Drawn into locals because C++ leaves the evaluation order of call arguments open, and y must
    // take its number first for a replay to match. With boundX_ 100, x is 100 plus a draw over
    // 824, which keeps the margin on both sides.
    const float y = boundY_ + RandomFloat(kScreenHeight - 2.0f * boundY_);
    const float x = boundX_ + RandomFloat(kScreenWidth - 2.0f * boundX_);
    twins_[index_]->FireAt(x, y);
}

void cFireWorks::Boom()
{
    FloatPoint at;
    // The sound comes from the current burst's position, so FireBurst has to run before this.
    twins_[index_]->GetPosition(at);
    Core::PlaySoundAt(SoundX(at.x), kBoomSound, 1.0f);
    boomTimer_.period = kBoomPeriod;
    RestartTimer(boomTimer_);
}

void cFireWorks::Launch()
{
    if (twins_.empty() || index_ > 0 || rounds_ > 0 || running_) {
        return;
    }
    elapsed_ = 0.0f;
    running_ = true;
    FireBurst();
    Boom();
    if (!rockets_.empty()) {
        // The point does not set the flight: the rocket picks its own random line, taking four
        // more numbers from the game's generator. The burst must therefore be fired first to keep
        // the sequence.
        rockets_.front()->FireAt(0.0f, -1000.0f);
    }
    rocketTimer_.period = kRocketPeriod;
    RestartTimer(rocketTimer_);
}

int cFireWorks::Update(float dt)
{
    elapsed_ += dt;
    boomTimer_.Update(Milliseconds(dt));
    rocketTimer_.Update(Milliseconds(dt));
    // Bursts and rockets are stepped even when no show runs, so what Stop(false) leaves on the
    // screen can still play out.
    for (const auto& burst : twins_) {
        burst->Update(dt);
    }
    for (const auto& rocket : rockets_) {
        rocket->Update(dt);
    }
    if (!running_) {
        return 0;
    }
    if (elapsed_ < delay_) {
        return 1;
    }
    // The ring cannot be empty here, since Launch refuses to start without bursts. With 3 bursts
    // and 2 rounds, Launch fires burst 0, then 1, 2, 0, 1 and 2 follow; the next wrap makes
    // rounds_ 2 and ends the show, six bursts in all.
    index_ = (index_ + 1) % BurstCount();
    if (index_ == 0) {
        ++rounds_;
    }
    if (rounds_ >= iterationsCount_) {
        Stop(true);
        return 1;
    }
    // The same burst objects come round again each round, so the stage is put back before firing.
    twins_[index_]->ResetStage();
    FireBurst();
    if (boomTimer_.IsStopped()) {
        Boom();
    }
    if (!rockets_.empty()) {
        // More rockets than bursts would leave no burst between two rockets: one per burst then.
        const int perRocket = std::max(1, BurstCount() / RocketCount());
        const int rocket = index_ / perRocket;
        // With 6 bursts and 2 rockets perRocket is 3, so rockets 0 and 1 fly at bursts 0 and 3.
        // With 7 bursts, index 6 would ask for rocket 2, which the second test rejects.
        if (index_ % perRocket == 0 && rocket < RocketCount()) {
            rockets_[rocket]->FireAt(0.0f, -1000.0f);
            if (rocketTimer_.IsStopped()) {
                rocketTimer_.period = kRocketPeriod;
                RestartTimer(rocketTimer_);
            }
        }
    }
    // Set to zero, not reduced by the delay, so one update fires at most one burst and the excess
    // is dropped: with a delay of 0.5 and steps of 0.2, a burst comes every 0.6 seconds.
    elapsed_ = 0.0f;
    return 1;
}

void cFireWorks::Stop(bool kill)
{
    for (const auto& burst : twins_) {
        burst->Stop(kill);
    }
    for (const auto& rocket : rockets_) {
        rocket->Stop(kill);
    }
    boomTimer_.Stop();
    rocketTimer_.Stop();
    elapsed_ = 0.0f;
    running_ = false;
    rounds_ = 0;
    index_ = 0;
}

void cFireWorks::Draw()
{
    for (const auto& burst : twins_) {
        burst->Draw();
    }
    for (const auto& rocket : rockets_) {
        rocket->Draw();
    }
}

bool cFireWorks::IsRunning() const
{
    return running_;
}

} // namespace FxManager
