#pragma once

#include "engine/util/PackedColor.h"
#include "map/Object.h"

#include <cstdint>

namespace Fx {

// A small swarm: up to 20 dots jittering inside the object's bounds that dodge the mouse while it
// rests over them.
class cFlies : public Map::cObject {
public:
    static constexpr int kFlyCount = 20;
    static constexpr float kPushDecay = 0.7f;

    cFlies();

    void DescribeFields(Map::RecordFields& fields) override;
    void UpdateAnimation(int ms) override;
    bool Update(int ms) override;
    void Draw(const Map::DrawContext* context) override;
    void SetBoundSize(IntPoint halfSize) override;
    bool LoadAnimsIni(const char* iniPath, const char* section) override;
    void SaveAnimsIni(const char* iniPath, const char* section) override;
    void OnFocusStay(IntPoint point) override;

    // Flies 0..19; every other index shares one spare record.
    FloatPoint& FlyAt(int index);
    // Each fly at a random point of the bounds.
    void Scatter();

    int32_t amount = 0;
    PackedColor color = PackedColor::FromArgb(0xFF000000u);
    int32_t elapsed = 0;
    float push = 0.0f;
    IntPoint mouse{0, 0};
    FloatPoint flies[kFlyCount] = {};
    FloatPoint spare{0.0f, 0.0f};

private:
    void ScatterAfterLoad();
    void Clamp(FloatPoint& fly) const;
};

} // namespace Fx
