#pragma once

#include "core/util/SineWave.h"
#include "map/Object.h"

namespace Icon {

// The marker shown while the mouse is over an orderable object: its frame says whether the order
// can be carried out now (0), waits for a worker (1) or lacks requirements (3). The small form
// breathes in size, the large one is two mirrored halves that swing apart and together.
class cFocusMarker : public Map::cObject {
public:
    static constexpr int kNoFrame = 4;
    // Set by "isSaveble": the marker is written back with the map.
    static constexpr uint32_t kSavebleFlag = 1u << 7;

    cFocusMarker();

    void DescribeFields(Map::RecordFields& fields) override;
    Map::cObject* Clone() const override;
    void UpdateAnimation(int ms) override;
    bool Update(int ms) override;
    void Draw(const Map::DrawContext* context) override;
    void PostLoad() override;

    int32_t isSmall = 0;
    int32_t frame = kNoFrame;
    float scale = 1.0f;
    SineWave swing;

private:
    void SetGreen(bool green) { frame = green ? 0 : frame; }
};

} // namespace Icon
