#pragma once

#include "core/anim/SoundScript.h"
#include "map/SubjectObject.h"

#include <cstdint>

namespace Map {

// A field workers water stage by stage up to stageMax. It takes orders only once the quest
// window with quest 6 has been shown.
class cVegetableField : public cSubjectObject {
public:
    // Slot n shows the field at stage n.
    static constexpr int StageSlot(int stage) { return stage; }
    static constexpr const char* kChildScript = "data/buildings/icons.ini";
    static constexpr const char* kSoundsFile = "data/obstacles/sounds.ini";
    static constexpr int kUnlockQuest = 6;

    void OnEvent(const Game::EventRecord& event) override;
    void DescribeFields(RecordFields& fields) override;
    bool Update(int ms) override;
    void Draw(const DrawContext* context) override;
    void PostLoad() override;
    void WriteChildScript(BinaryWriter& out) override;
    bool NeedsWorkerFromBarn() override;
    bool CheckCost(Game::ResourceSet& gain, Game::ResourceSet& cost) override;
    bool CanStart() override;
    const char* GetOperationHintKey() override;
    bool OnWorkerArrived(int workerId) override;
    int BeginOperation(bool byPlayer) override;

    int32_t stageMax = 0;
    int32_t stage = 0;
    Core::cSoundScript soundScript;

private:
    void Grow();
};

} // namespace Map
