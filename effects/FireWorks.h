#pragma once

#include "core/util/Timer.h"

#include <memory>
#include <vector>

namespace FxManager {

class cCascadeEffect;
class cDecreaseSinEffect;

// The fireworks of a won level: bursts fired in turn at random points of the screen, one every
// "delay" seconds, rockets wobbling up between them, a boom at most every 1500 ms, until the
// bursts have gone round "iterationsCount" times. Every burst point takes two numbers of the
// game's generator, y first.
class cFireWorks {
public:
    static constexpr int kBoomPeriod = 1500;
    static constexpr int kRocketPeriod = 500;

    cFireWorks();
    virtual ~cFireWorks();
    cFireWorks(const cFireWorks&) = delete;
    cFireWorks& operator=(const cFireWorks&) = delete;

    virtual void Load(const char* iniFile, const char* section);
    // Deletes every burst and rocket.
    virtual void Clear();
    // Starts a show; ignored while one runs or before the last one has reset its counters.
    virtual void Launch();
    virtual void Stop(bool kill);
    // 1 while a show runs, 0 otherwise.
    virtual int Update(float dt);
    virtual void Draw();
    virtual bool IsRunning() const;

    int BurstCount() const { return static_cast<int>(twins_.size()); }
    int RocketCount() const { return static_cast<int>(rockets_.size()); }
    cCascadeEffect* Burst(int i) const { return twins_[i].get(); }
    cDecreaseSinEffect* Rocket(int i) const { return rockets_[i].get(); }
    int Index() const { return index_; }
    int Rounds() const { return rounds_; }
    int IterationsCount() const { return iterationsCount_; }
    float Delay() const { return delay_; }
    float BoundX() const { return boundX_; }
    float BoundY() const { return boundY_; }
    const Timer& BoomTimer() const { return boomTimer_; }
    const Timer& RocketTimer() const { return rocketTimer_; }

private:
    void FireBurst();
    void Boom();

    float delay_ = 0.0f;
    float elapsed_ = 0.0f;
    std::vector<std::unique_ptr<cCascadeEffect>> twins_;
    std::vector<std::unique_ptr<cDecreaseSinEffect>> rockets_;
    float boundX_ = 0.0f;
    float boundY_ = 0.0f;
    int32_t index_ = 0;
    int32_t rounds_ = 0;
    int32_t iterationsCount_ = 0;
    bool running_ = false;
    Timer boomTimer_{0, kBoomPeriod, Timer::kStopped};
    Timer rocketTimer_{0, kRocketPeriod, Timer::kStopped};
};

} // namespace FxManager
