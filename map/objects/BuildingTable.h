#pragma once

#include "gamedata/ResourceKind.h"
#include "map/Object.h"

#include <cstdint>

namespace Map {

// A sign board beside a building, drawn from its first two animation slots. The resource it
// names is kept with the map.
class cBuildingTable : public cObject {
public:
    void DescribeFields(RecordFields& fields) override;
    void Draw(const DrawContext* context) override;

    int32_t resource = Game::kNoResource;
};

} // namespace Map
