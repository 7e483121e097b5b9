#pragma once

#include "map/Object.h"

namespace Fx {

// A marked area of a level's map where rain drops land; it has no behaviour of its own.
class cRainDropArea : public Map::cObject {
public:
    void Draw(const Map::DrawContext* context) override;
    void PostLoad() override;
};

} // namespace Fx
