#pragma once

#include "core/anim/AnimScript.h"
#include "map/Object.h"

#include <cstdint>

namespace Map {

// A building of the world map: it idles, and plays its work while a world-map person visits it.
class cBuildingForMenuMap : public cObject {
public:
    void DescribeFields(RecordFields& fields) override;
    void UpdateAnimation(int ms) override;
    void Draw(const DrawContext* context) override;
    void PostLoad() override;

    // The scripts of "animScript" (with episode + 1 appended for an episode above 0).
    void LoadScripts();
    // Whether a visitor may start the work now.
    bool IsWorkStopped() const { return workerOperationScript.clock.IsStopped(); }
    void PlayWork(int ms);

    int32_t episode = 0;
    int32_t level = 0;
    Core::cAnimScript idleScript;
    Core::cAnimScript workerOperationScript;
};

} // namespace Map
