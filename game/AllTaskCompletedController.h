#pragma once

#include "core/events/Observer.h"
#include "core/util/Timer.h"

#include <cstdint>

namespace Game {

// Bits of DepartedVehicles.
enum DepartedVehicle : int {
    kDepartedBaloon = 1,
    kDepartedSledge = 2,
    kDepartedShip = 4,
};

// Conducts the end of a won level: the workers celebrate and the idle buildings rejoice; a finished
// vehicle gathers the workers at the factory instead (balloon, sledge and ship endings), and a
// completed "Clothes" collection dresses the workers in their second skin (clothes ending). The
// model's end delay depends on which ending runs.
class cAllTaskCompletedController : public cObserver {
public:
    static constexpr int kClothesMs = 20000;
    static constexpr int kJoyMs = 1000000;

    cAllTaskCompletedController();
    ~cAllTaskCompletedController() override;
    cAllTaskCompletedController(const cAllTaskCompletedController&) = delete;
    cAllTaskCompletedController& operator=(const cAllTaskCompletedController&) = delete;

    void OnEvent(const EventRecord& event) override;
    void Update(int ms);
    // Whether the model may leave its end delay: at once without the clothes ending; with it once
    // every barn worker celebrates or the clothes time is over.
    bool IsReady() const;
    // The vehicles that departed on this level, as DepartedVehicle bits.
    int DepartedVehicles() const;

    uint8_t clothesEnding = 0;
    uint8_t baloonDeparted = 0;
    uint8_t sledgeDeparted = 0;
    uint8_t shipDeparted = 0;
    uint8_t allDone = 0;
    Timer clothesTimer;

private:
    void VehicleDeparted();
    bool SpecialEnding() const { return clothesEnding || baloonDeparted || sledgeDeparted || shipDeparted; }
    void DressWorkers();
};

// The running level's controller; null between levels.
extern cAllTaskCompletedController* AllTaskCompletedController;

} // namespace Game
