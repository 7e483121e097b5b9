#pragma once

#include "core/anim/SoundScript.h"
#include "core/util/Timer.h"
#include "effects/Effects.h"
#include "effects/FireTotem.h"
#include "map/SubjectObject.h"

#include <cstdint>

namespace Map {

// A goal object: lit by a worker or by the altars that name it, it glows up over 1500 ms, lights
// the darkness and the fog around it and then burns on the walking fire. The stage of its fire
// and the walking fire belong to the effects (FxManager::Effects).
class cTotem : public cSubjectObject {
public:
    static constexpr const char* kChildScript = "data/obstacles/icons.ini";
    static constexpr const char* kSoundsFile = "data/obstacles/sounds.ini";
    static constexpr const char* kSoundSection = "Totem";
    static constexpr const char* kFireEffect = "totemFire";
    static constexpr int kFullFireStage = FxManager::kTotemFullFireStage;
    static constexpr int kGlowMs = 1500;
    static constexpr float kFireOffset = 11.0f;
    static constexpr int kUnlitSlot = 0;
    static constexpr int kLitSlot = 1;
    static constexpr int kGlowSlot = 2; // drawn over the lit totem

    enum LightingState : int32_t { Unlit = 0, Lighting = 1, Lit = 2 };

    cTotem();

    void OnEvent(const Game::EventRecord& event) override;
    void DescribeFields(RecordFields& fields) override;
    int GetOperationStatus() override;
    bool Update(int ms) override;
    void Draw(const DrawContext* context) override;
    void PostLoad() override;
    void WriteChildScript(BinaryWriter& out) override;
    SpriteSize GetSpriteSize() override;
    bool CheckCost(Game::ResourceSet& gain, Game::ResourceSet& cost) override;
    bool CanStart() override;
    bool OnWorkerArrived(int workerId) override;
    bool OnOperationDone() override;
    int BeginOperation(bool byPlayer) override;
    void OnStartRefused() override;
    // The fire's stage; 5 (full) without a fire.
    virtual int GetFireStage();
    virtual void SetFireStage(int stage);

    void Light();

    // The totem as the walking fire finds it by id (the map's lookup hands this out).
    FxManager::cFireTotem& FireLink() { return fireLink_; }

    int32_t flipX = 0;
    uint8_t wells = 0;
    int32_t lighting = Unlit;
    Interpolator fade{{0, 0, Timer::kStopped}};
    uint8_t darknessLit = 0;
    int32_t altarCount = 0;
    // Registered on the walking fire: a totem lit again is not added twice.
    uint8_t onWalkingFire = 0;
    Core::cSoundScript soundScript;

private:
    // Answers for its totem for as long as the totem lives; it moves with nobody.
    class cFireLink final : public FxManager::cFireTotem {
    public:
        explicit cFireLink(cTotem& totem)
            : totem_(totem)
        {
        }
        cFireLink(const cFireLink&) = delete;
        cFireLink& operator=(const cFireLink&) = delete;

        int FireTotemId() const override;
        IntPoint FirePoint() const override;
        int GetFireStage() const override;
        void SetFireStage(int stage) override;

    private:
        cTotem& totem_;
    };

    void DrawSlot(int slot, const DrawContext& context);

    cFireLink fireLink_{*this};
};

} // namespace Map
