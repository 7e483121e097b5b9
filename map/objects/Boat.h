#pragma once

#include "core/util/Timer.h"
#include "map/Object.h"
#include "map/path/Path.h"

#include <cstdint>

namespace Map {

// A boat that ferries workers over water. It waits hidden until a shaman's wish is granted, then
// fades in at its dock. A worker walking into one of its two boarding areas in the area's
// direction gets in (he is drawn as the boat and rows slowly); walking out of an area against
// its direction he gets out, and the boat is left lying where he stepped ashore.
class cBoat : public cObject {
public:
    enum BoatState : int32_t { Unavailable = 0, Docked = 1, Moving = 2, Carrying = 3 };

    static constexpr int kFadeMs = 2000;
    static constexpr float kFadeRate = 0.1275f;

    // A boarding rectangle: centre relative to the boat, half sizes, and the direction a worker
    // walks in when he boards there (length 1, or zero).
    struct Area {
        int32_t x = 0;
        int32_t y = 0;
        int32_t xs = 0;
        int32_t ys = 0;
        float dx = 0.0f;
        float dy = 0.0f;
    };

    cBoat();

    void OnEvent(const Game::EventRecord& event) override;
    void DescribeFields(RecordFields& fields) override;
    void UpdateAnimation(int ms) override;
    bool Update(int ms) override;
    void Draw(const DrawContext* context) override;
    void PostLoad() override;
    void SetSupportPoint(IntPoint point, char key) override;
    void DrawDebug(const DrawContext* context) override;

    // Whether a walk along the path would take the boat: some segment meets the Right area.
    bool PathCrossesRightArea(const Path& path) const;
    // Whether the point lies strictly inside the area's rectangle.
    bool InsideArea(const Area& area, IntPoint point) const;

    int32_t state = Unavailable;
    Area left;
    Area right;
    int32_t drawX = 0;
    int32_t drawY = 0;
    Interpolator fade{{0, 0, Timer::kStopped}};

private:
    void Board(const Area& area, bool isLeft);
    // The side's area as a record or section gave it, held to the map and its direction made unit.
    void BoundArea(const char* side, Area& area) const;
};

} // namespace Map
