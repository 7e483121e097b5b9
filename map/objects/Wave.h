#pragma once

#include "map/Object.h"

namespace Map {

// A wave sprite laid on the water, turned and stretched.
class cWave : public cObject {
public:
    cWave();

    void DescribeFields(RecordFields& fields) override;
    void Draw(const DrawContext* context) override;

    float angle = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
};

} // namespace Map
