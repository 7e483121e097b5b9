#pragma once

#include "engine/util/Point.h"

#include <array>
#include <memory>

namespace FxManager {

class cBezierEffect;

// The five flights that carry a completed task from the map to its task pad: a curve onto the pad,
// then a loop out to the right of the screen and back onto it.
class cTaskEffect {
public:
    static constexpr int kFlights = 5;

    cTaskEffect();
    virtual ~cTaskEffect();
    cTaskEffect(const cTaskEffect&) = delete;
    cTaskEffect& operator=(const cTaskEffect&) = delete;

    // Five flights loaded from the section, in place of any there were.
    void CreateFlights(const char* iniFile, const char* section);
    void DestroyFlights();
    // The first free flight takes the way; with all five busy nothing flies. A flight is busy from
    // its launch until its loop has ended and its particles have died.
    void Launch(FloatPoint from, FloatPoint to);
    void Update(float dt);
    void DrawFlights();
    // Every flight ends at once, its particles gone, and all five are free again.
    void StopFlights();

    cBezierEffect* Flight(int i) const { return flights_[i].get(); }
    int SecondLeg(int i) const { return secondLeg_[i]; }
    bool IsBusy(int i) const;

private:
    struct Leg {
        FloatPoint from;
        FloatPoint to;
    };

    std::array<std::unique_ptr<cBezierEffect>, kFlights> flights_;
    std::array<int32_t, kFlights> secondLeg_;
    std::array<Leg, kFlights> legs_;
};

} // namespace FxManager
