/*
 * Moves one emitter backwards along the registered totems and raises their fire as it passes.
 * AddTotem fills the list and puts the fire at the newest totem, FireAt arms the walk, and Update
 * waits for the totems to be lit, walks one lap and stops. Totems are kept as ids and looked up
 * again at each use, so one that has gone is passed over. The ids, their points and the count grow
 * and are cleared together, because the walk uses one index for them.
 */
#include "effects/TotemWalkingFire.h"

#include "effects/EffectIni.h"
#include "effects/FireTotem.h"

#include <algorithm>
#include <cmath>

namespace FxManager {

namespace {

// Points of the fire's walk; the demo's has one.
constexpr int kMaxPoints = 1024;

// Not owned: it has to stay valid until another lookup or null is set.
cFireTotemLookup* totemLookup = nullptr;

float Distance(FloatPoint a, FloatPoint b)
{
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace

void SetFireTotemLookup(cFireTotemLookup* lookup)
{
    totemLookup = lookup;
}

cFireTotem* FindFireTotem(int objectId)
{
    // Null means either no lookup or no such totem; the callers test for it.
    return totemLookup ? totemLookup->FindFireTotem(objectId) : nullptr;
}

cTotemWalkingFire::~cTotemWalkingFire() = default;

void cTotemWalkingFire::Load(const char* iniFile, const char* section)
{
    cSimpleEffect::Load(iniFile, section);
    // Drops the x and y that the simple effect's Load has read; the first point, if there is one,
    // replaces them.
    x_ = 0.0f;
    y_ = 0.0f;
    points_.clear();
    const int count = EffectCount(iniFile, section, "pointsCount", kMaxPoints);
    for (int i = 0; i < count; ++i) {
        const std::string xKey = "x" + std::to_string(i);
        const std::string yKey = "y" + std::to_string(i);
        points_.push_back(
            {EffectFloat(iniFile, section, xKey.c_str()), EffectFloat(iniFile, section, yKey.c_str())});
    }
    if (!points_.empty()) {
        x_ = points_.front().x;
        y_ = points_.front().y;
    } else {
        state_ = kIdle;
    }
}

void cTotemWalkingFire::Reset()
{
    x_ = 0.0f;
    y_ = 0.0f;
    points_.clear();
    totemPoints_.clear();
    totems_.clear();
    state_ = kIdle;
    laps_ = 0;
    totemCount_ = 0;
    targetIndex_ = 0;
}

void cTotemWalkingFire::ReleaseEmitter()
{
    Reset();
}

void cTotemWalkingFire::AddTotem(const cFireTotem& totem)
{
    const int id = totem.FireTotemId();
    if (std::find(totems_.begin(), totems_.end(), id) != totems_.end()) {
        return;
    }
    const IntPoint at = totem.FirePoint();
    totems_.push_back(id);
    totemPoints_.push_back({static_cast<float>(at.x), static_cast<float>(at.y)});
    // The newest totem becomes the target, so the walk begins at the last one. A third totem gets
    // index 2 and the count becomes 3.
    targetIndex_ = totemCount_++;
    x_ = totemPoints_[targetIndex_].x;
    y_ = totemPoints_[targetIndex_].y;
    if (emitter_) {
        emitter_->MoveTo(x_, y_);
    }
}

void cTotemWalkingFire::FireAt(float x, float y)
{
    // A second call during the wait or the walk does not restart the fire.
    if (state_ != kIdle) {
        return;
    }
    if (emitter_) {
        if (y < 0.0f) {
            emitter_->age
                = emitter_->info.lifetime == cParticleSystem::kEndless ? cParticleSystem::kEndless : 0.0f;
        } else {
            emitter_->FireAt(x, y);
        }
    }
    // x_ and y_ are left alone: the walk begins from the stored position, not from the coordinates
    // given here.
    state_ = kFired;
}

void cTotemWalkingFire::Stop(bool kill)
{
    cSimpleEffect::Stop(kill);
    FloatPoint last;
    if (!totemPoints_.empty()) {
        last = totemPoints_.back();
    } else if (!points_.empty()) {
        last = points_.back();
    }
    x_ = last.x;
    y_ = last.y;
    // Without this the next walk would end at its first step, as Update stops once a lap is
    // counted.
    laps_ = 0;
    state_ = kIdle;
}

void cTotemWalkingFire::RaiseTotem(int index) const
{
    if (cFireTotem* totem = FindFireTotem(totems_[index])) {
        totem->SetFireStage(kWalkedStage);
    }
}

bool cTotemWalkingFire::AnyTotemUnlit() const
{
    return std::any_of(totems_.begin(), totems_.end(), [](int id) {
        const cFireTotem* totem = FindFireTotem(id);
        // A totem that no longer exists does not count as unlit, so it cannot hold up the walk.
        return totem && totem->GetFireStage() < 1;
    });
}

int cTotemWalkingFire::Update(float dt)
{
    // Runs before the state is tested, so that particles still fade out while the fire is idle.
    if (emitter_) {
        emitter_->Update(dt);
    }
    if (state_ == kIdle || totemCount_ == 0) {
        return 0;
    }
    if (state_ == kFired) {
        if (AnyTotemUnlit()) {
            return 0;
        }
        // The first totem is raised here because the walk skips it on its return.
        RaiseTotem(targetIndex_);
        state_ = kWalking;
    }
    // Tested one update after the lap is counted, when the emitter has already been placed on the
    // last totem. Its particles may die out.
    if (laps_ > 0) {
        Stop(false);
        return 0;
    }
    const int last = totemCount_ - 1;
    // With three totems the target goes 2, 1, 0 and back to 2. With one, both ends are the same
    // point and the lap is counted at once.
    const int previous = targetIndex_ > 0 ? targetIndex_ - 1 : last;
    const FloatPoint to = totemPoints_[previous];
    const FloatPoint from = totemPoints_[targetIndex_];
    // The step comes from the whole leg, not from what is left, so the speed is even: 300 pixels
    // at a dt of 0.02 give 12.
    const float stepX = dt * (to.x - from.x) * 2.0f;
    const float stepY = dt * (to.y - from.y) * 2.0f;
    x_ += stepX;
    y_ += stepY;
    // Within one step of the end the fire snaps onto it, so it cannot overshoot and the next leg
    // starts exactly at a totem.
    if (Distance({x_, y_}, to) <= std::sqrt(stepX * stepX + stepY * stepY)) {
        x_ = to.x;
        y_ = to.y;
        if (previous != last) {
            RaiseTotem(previous);
        }
        targetIndex_ = previous;
        if (previous == last) {
            ++laps_;
        }
    }
    if (emitter_) {
        emitter_->MoveTo(x_, y_);
    }
    return 0;
}

bool cTotemWalkingFire::AllTotemsAtFullFire() const
{
    return std::all_of(totems_.begin(), totems_.end(), [](int id) {
        const cFireTotem* totem = FindFireTotem(id);
        return !totem || totem->GetFireStage() >= 5;
    });
}

} // namespace FxManager
