#pragma once

#include "core/util/Timer.h"
#include "map/Object.h"
#include "map/objects/UnsetScale.h"

#include <cstdint>

namespace Map {

// An animal standing in place that switches between its idle animation (slot 0) and an action
// (slot 1, or now and then slot 2 when it has one) for spells of random length. Obstacle
// creatures and the shaman embed one to draw their animal.
class cSimpleCreature : public cObject {
public:
    static constexpr int kIdleSlot = 0;
    static constexpr int kActionSlot = 1;
    static constexpr int kSecondActionSlot = 2;

    void DescribeFields(RecordFields& fields) override;
    void UpdateAnimation(int ms) override;
    bool Update(int ms) override;
    void Draw(const DrawContext* context) override;
    void PostLoad() override;

    // The six fields of both record forms, for the kinds that embed a creature.
    void WriteFieldsIni(const char* iniPath, const char* section);
    void WriteFieldsBin(BinaryWriter& out);
    // Reads the six fields and starts an idle spell.
    void ReadFieldsBin(BinaryReader& in);
    void StartIdle();
    void StartAction();

    int32_t idlePeriodMin = 0;
    int32_t idlePeriodMax = 0;
    int32_t actionPeriodMin = 0;
    int32_t actionPeriodMax = 0;
    uint8_t flipX = 0;
    float scale = 1.0f;
    uint8_t acting = 0;
    Timer spellTimer{0, 0, Timer::kStopped};

protected:
    // The six fields, for both the creature's own record and the kinds that embed one.
    void CreatureFields(RecordFields& fields);
};

} // namespace Map
