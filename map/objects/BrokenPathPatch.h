#pragma once

#include "core/anim/SoundScript.h"
#include "core/util/Timer.h"
#include "map/SubjectObject.h"

#include <cstdint>

namespace Map {

// A piece of path or bridge that blocks the way until a worker repairs it. It may lie rotated,
// lift the persons walking over it along an arc, and vanish or stay drawn after the repair.
class cBrokenPathPatch : public cSubjectObject {
public:
    static constexpr const char* kChildScript = "data/obstacles/icons.ini";
    static constexpr const char* kSoundsFile = "data/obstacles/sounds.ini";
    static constexpr int kWholeSlot = 0;
    static constexpr int kBrokenSlot = 1;
    // Over a repair the broken piece fades out in this many steps.
    static constexpr int kFadeSteps = 7;
    static constexpr int kFadeStep = 36;
    static constexpr RenderMode kRotatedMode = 0x1E010204;

    cBrokenPathPatch();

    void DescribeFields(RecordFields& fields) override;
    float GetHeightAt(IntPoint point) const override;
    void UpdateAnimation(int ms) override;
    bool Update(int ms) override;
    void Draw(const DrawContext* context) override;
    void PostLoad() override;
    void WriteChildScript(BinaryWriter& out) override;
    void DrawDebug(const DrawContext* context) override;
    bool OnFocusEnter(IntPoint point) override;
    bool CheckCost(Game::ResourceSet& gain, Game::ResourceSet& cost) override;
    const char* GetStateHintKey() override;
    const char* GetOperationHintKey() override;
    void OnWorkerLost(int workerId) override;
    bool OnWorkerArrived(int workerId) override;
    int BeginOperation(bool byPlayer) override;
    virtual bool IsBroken();

    // notify: the repair's consequences (obstacle, fog, removal); announce: EV_OBJECT_REPAIRED.
    void SetBroken(bool broken, bool notify, bool announce);

    int32_t isBroken = 0;
    int32_t isHidden = 0;
    int32_t isDrawAfterRepair = 0;
    float angle = 0.0f;
    float imageAngle = 0.0f;
    int32_t heightMax = 0;
    int32_t isConvex = 1;
    Timer fadeTimer{0, 0, Timer::kStopped};
    int32_t alphaStep = 0;
    int32_t alpha = 255;
    Core::cSoundScript soundScript;

private:
    void DrawRotatedPieces(const DrawContext& context);
    void DrawFlatPieces(DrawContext& context);
};

} // namespace Map
