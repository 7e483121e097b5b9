#pragma once

#include "core/containers/FixedString.h"
#include "core/containers/InlineArray.h"
#include "core/util/Timer.h"
#include "map/Object.h"
#include "map/PathFollower.h"

#include <cstdint>

namespace Map {

class cMovingCreature;

// A group of moving creatures made from "data/creatures/creatures.ini": an invisible leader walks
// them to a target, where they roam until the second vegetable field has grown; then two leaders
// drive them off in two groups to two flee points, where they settle.
class cCreaturesFlock : public cObject {
public:
    enum FlockState : int32_t {
        Created = 0,
        Arriving = 1,
        Waiting = 2,
        Fleeing = 3,
        Settling = 4,
        Settled = 5,
    };
    static constexpr const char* kCreaturesFile = "data/creatures/creatures.ini";
    static constexpr const char* kDefaultCreatureType = "MovingRabbit";
    static constexpr int kCreatureTypeSize = 100;
    static constexpr float kLeaderSpeed = 0.05f;
    static constexpr int kCalmDelayMs = 5000;
    // While on the move the creatures walk fast and often.
    static constexpr int kRestlessActivity = 50;
    static constexpr float kRestlessSpeed = 50.0f;
    static constexpr float kCalmSpeed = 30.0f;
    // The flock makes no more creatures than this, whatever the record asks.
    static constexpr int kMaxCreatures = 64;
    static constexpr int kFleeAfterFields = 2;

    cCreaturesFlock();

    void OnEvent(const Game::EventRecord& event) override;
    void DescribeFields(RecordFields& fields) override;
    bool Update(int ms) override;
    void PostLoad() override;
    void SetHighlight(bool on) override;
    void SetSupportPoint(IntPoint point, char key) override;
    void DrawDebug(const DrawContext* context) override;

    void StartToTarget();
    void Flee();
    // The index-th creature when the level's map still holds it as a moving creature, else null.
    cMovingCreature* CreatureAt(int index) const;

    int32_t targetX = 0;
    int32_t targetY = 0;
    int32_t flee1X = 0;
    int32_t flee1Y = 0;
    int32_t flee2X = 0;
    int32_t flee2Y = 0;
    int32_t areaX = 0;
    int32_t areaY = 0;
    int32_t creatures = 0;
    int32_t activityFactor = 2;
    FixedString<kCreatureTypeSize> creatureType;
    int32_t state = Created;
    Timer calmTimer{0, 0, Timer::kStopped};
    InlineArray<int32_t, 5> creatureIds;
    cPathFollower leaderA;
    cPathFollower leaderB;
    int32_t grownFields = 0;

private:
    void MakeCreatures();
    void RestartLeader(cPathFollower& leader, IntPoint to);
    void MakeRestless();
    void Calm();
};

} // namespace Map
