#pragma once

#include "core/util/Timer.h"
#include "map/SubjectObject.h"

#include <cstdint>

namespace Map {

// An altar or well one worker operation activates: it stops being an obstacle, reveals its fog
// area, fades in its lit layer and tells its totem (named by the altar's parent tag).
class cAltarWell : public cSubjectObject {
public:
    static constexpr const char* kChildScript = "data/bonus/icons.ini";
    static constexpr int kFadeMs = 1000;
    static constexpr int kBaseSlot = 0;
    static constexpr int kLitSlot = 1;
    static constexpr int kTopSlot = 2;

    void UpdateAnimation(int ms) override;
    void Draw(const DrawContext* context) override;
    void WriteChildScript(BinaryWriter& out) override;
    bool NeedsWorkerFromBarn() override;
    bool CheckCost(Game::ResourceSet& gain, Game::ResourceSet& cost) override;
    bool OnOperationDone() override;
    int BeginOperation(bool byPlayer) override;

    uint8_t active = 0;
    Interpolator fade{{0, 0, Timer::kStopped}};
};

} // namespace Map
