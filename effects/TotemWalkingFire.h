#pragma once

#include "effects/SimpleEffect.h"

#include <vector>

namespace FxManager {

class cFireTotem;

// The fire that, once every registered totem is lit, raises the last one to fire stage 4, walks
// back along the totems in reverse order of registration raising each, returns to the last and
// goes out. Each leg takes half a second.
class cTotemWalkingFire : public cSimpleEffect {
public:
    enum State : int32_t { kIdle = 0, kFired = 1, kWalking = 2 };
    static constexpr int kWalkedStage = 4;

    cTotemWalkingFire() = default;
    ~cTotemWalkingFire() override;
    // The simple effect's keys and "pointsCount" points "x<i>", "y<i>": where the fire stands
    // before a totem registers.
    void Load(const char* iniFile, const char* section) override;
    // The map's teardown releases the walking fire through this: its points and totems go, the
    // emitter stays for the next level.
    void ReleaseEmitter() override;
    int Update(float dt) override;
    // Only when idle; a negative y restarts the emitter where it stands.
    void FireAt(float x, float y) override;
    void Stop(bool kill) override;

    // A totem whose glow has faded in; one that is already registered is not taken again.
    virtual void AddTotem(const cFireTotem& totem);

    // Every registered totem that still exists burns at stage 5 or more (true for none).
    bool AllTotemsAtFullFire() const;

    State GetState() const { return state_; }
    int Laps() const { return laps_; }
    int TotemCount() const { return totemCount_; }
    int TargetIndex() const { return targetIndex_; }
    const std::vector<int>& Totems() const { return totems_; }
    const std::vector<FloatPoint>& TotemPoints() const { return totemPoints_; }
    const std::vector<FloatPoint>& Points() const { return points_; }

private:
    void Reset();
    void RaiseTotem(int index) const;
    bool AnyTotemUnlit() const;

    // The file's points and the totems' fire points are kept apart: the walk indexes the totems'
    // points by the totems' own indices.
    std::vector<FloatPoint> points_;
    std::vector<FloatPoint> totemPoints_;
    std::vector<int> totems_;
    State state_ = kIdle;
    int32_t laps_ = 0;
    int32_t totemCount_ = 0;
    int32_t targetIndex_ = 0;
};

} // namespace FxManager
