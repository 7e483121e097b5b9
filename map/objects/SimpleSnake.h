#pragma once

#include "core/containers/FixedString.h"
#include "core/util/NameKey.h"
#include "map/Object.h"
#include "map/PathFollower.h"

#include <cstdint>

namespace Map {

// A snake lying across the way until the object named by its trigger is collected or removed;
// then it crawls off in a straight line to its target, clearing the fog around it, and lies
// still there.
class cSimpleSnake : public cObject {
public:
    enum SnakeState : int32_t {
        Lying = 0,
        Leaving = 1,
        Arrived = 2,
    };
    static constexpr float kDefaultSpeed = 0.03f;
    static constexpr int kTriggerSize = 100;
    static constexpr int kRevealRadius = 100;
    static constexpr int kLyingSlot = 0;
    // The crawling slot of a direction of GetDirection8.
    static constexpr int CrawlSlot(int direction) { return direction + 1; }

    void OnEvent(const Game::EventRecord& event) override;
    void DescribeFields(RecordFields& fields) override;
    bool Update(int ms) override;
    void Draw(const DrawContext* context) override;
    void SetSupportPoint(IntPoint point, char key) override;
    void DrawDebug(const DrawContext* context) override;

    void StartLeaving();

    int32_t targetX = 0;
    int32_t targetY = 0;
    float vel = kDefaultSpeed;
    int32_t state = Lying;
    cPathFollower crawl;
    FixedString<kTriggerSize> trigger;
    NameKey triggerKey = 0;

private:
    void SetTrigger(const char* text);
};

} // namespace Map
