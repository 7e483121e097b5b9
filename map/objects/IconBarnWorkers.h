#pragma once

#include "core/util/SineWave.h"
#include "map/Object.h"

namespace Icon {

// The row of free workers standing in the barn, drawn left of the icon's point so that the row
// ends there, bobbing two pixels up and down.
class cBarnWorkers : public Map::cObject {
public:
    cBarnWorkers();

    Map::cObject* Clone() const override;
    void UpdateAnimation(int ms) override;
    bool Update(int ms) override;
    void Draw(const Map::DrawContext* context) override;
    void PostLoad() override;

    SineWave bob;
    int32_t freeWorkers = 0;

private:
    void CountWorkers();
};

} // namespace Icon
