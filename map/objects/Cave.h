#pragma once

#include "map/Object.h"

namespace Map {

// An area where workers fade out while they walk in the cave's direction and fade back in
// otherwise.
class cCave : public cObject {
public:
    void DescribeFields(RecordFields& fields) override;
    bool Update(int ms) override;

    // The way into the cave, of length 1 (or zero).
    float dirX = 0.0f;
    float dirY = 0.0f;

private:
    void NormaliseDirection();
    bool Inside(IntPoint point) const;
};

} // namespace Map
