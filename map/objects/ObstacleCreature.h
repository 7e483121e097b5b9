#pragma once

#include "map/objects/Bonus.h"
#include "map/objects/SimpleCreature.h"

namespace Map {

// An animal in the way (a boar, a goat, a bear, a snow leopard) until a worker drives it off,
// which is collecting it as a bonus. Its embedded creature draws the animal with its idle and
// action spells; the obstacle's own slots are never drawn.
class cObstacleCreature : public cBonus {
public:
    void DescribeFields(RecordFields& fields) override;
    void UpdateAnimation(int ms) override;
    void Draw(const DrawContext* context) override;
    void SetHighlight(bool on) override;

    cSimpleCreature creature;
};

} // namespace Map
