#pragma once

#include "core/anim/Animation.h"
#include "core/anim/SoundScript.h"
#include "core/containers/FixedString.h"
#include "core/util/Timer.h"
#include "gamedata/ResourceSet.h"
#include "gamedata/WorkerOperationTable.h"
#include "map/Object.h"
#include "map/WideName.h"
#include "map/WorkerOperation.h"

#include <cstdint>

namespace FxManager {
class cSimpleEffect;
}

namespace Map {

// BeginOperation's answers.
enum OperationBegin : int {
    BeginStarted = 0,
    BeginRefused = 1,
    BeginBusy = 2,
};

// A map object the player can order: a worker comes from the barn, works on it for the
// operation's time and walks away. It keeps the running operation with each kind's time and
// cost, the Yes/No sign shown over it when an order is taken or refused, the refusal sound, the
// hint and focus-marker children shown while the mouse is over it, a translated display name, the
// cursor and an attached effect.
class cSubjectObject : public cObject {
public:
    static constexpr int kDefaultPersonVisibleState = 8; // gather
    static constexpr int kSignLingerMs = 400;
    static constexpr int kRefusalSoundWindowMs = 1500;
    static constexpr int kRefusalSoundsPerWindow = 2;
    static constexpr int kHintFadeDelayMs = 1000;

    cSubjectObject();
    ~cSubjectObject() override;

    void OnEvent(const Game::EventRecord& event) override;
    void DescribeFields(RecordFields& fields) override;
    int GetOperationStatus() override;
    const char16_t* GetDisplayName() override;
    const char* GetNameKey() override;
    int GetCursor() override;
    void UpdateAnimation(int ms) override;
    bool Update(int ms) override;
    void Draw(const DrawContext* context) override;
    bool RequestOperation(bool byPlayer) override;
    void StartOperation() override;
    void CancelOperation() override;
    bool OnFocusEnter(IntPoint point) override;
    void OnFocusLeave(IntPoint point) override;

    // The operation protocol, in its numbered order.
    // False: only workers standing idle in the barn may be sent.
    virtual bool NeedsWorkerFromBarn();
    // Whether the hint lists what the operation yields.
    virtual bool HintShowsGain();
    // Whether the hint shows an exchange box instead of cost and yield.
    virtual bool IsExchange();
    // The base shows no progress bar.
    virtual void GetProgress(bool& show, float& ratio, bool& flag);
    // The subType of the hint icon child.
    virtual const char* GetHintChildName();
    virtual void SetOrderPending(uint8_t pending);
    // Whether the operation's requirements are met; kinds fill the cost and the shortfall.
    virtual bool CheckCost(Game::ResourceSet& cost, Game::ResourceSet& shortfall);
    // Whether the operation may start now.
    virtual bool CanStart();
    // Translation keys of the hint's state and operation lines; null for none.
    virtual const char* GetStateHintKey();
    virtual const char* GetOperationHintKey();
    // Fires the attached effect at the object.
    virtual void PlaceEffect();
    // The worker of the running operation is gone (summoned, ill): the operation is cancelled.
    virtual void OnWorkerLost(int workerId);
    // The operation's worker reached the object: the work starts. False when the operation was
    // not waiting for this worker.
    virtual bool OnWorkerArrived(int workerId);
    virtual bool OnOperationDone();
    // OperationBegin: kinds choose the operation kind, the animation sets and the worker count
    // and call PayAndStart. The base is busy while idle and refuses otherwise.
    virtual int BeginOperation(bool byPlayer);
    // The No sign, and the refusal sound at most twice in 1500 ms.
    virtual void ShowRefusal();
    // Pays the kind's cost and requests the operation; false when it cannot be paid or the
    // operation is not idle.
    virtual bool PayAndStart(int kind);
    virtual bool LacksResources();
    // Called when CanStart refused a player's order.
    virtual void OnStartRefused();

    // Whether the level's stock covers the kind's cost; false without a stock.
    bool CanAfford(int kind) const;
    // The full cost of the kind (full asked and no order pending) or what the stock lacks of it;
    // unchanged without a stock. Returns CanAfford.
    bool FillOperationCost(int kind, Game::ResourceSet& out, bool full) const;
    void DrawSign(IntPoint point);
    // The end of every subject's draw: the sign at the point, then the attached effect. A subclass
    // that draws its body in layers of its own ends with it too.
    void DrawSignAndEffect(IntPoint point);
    void ShowSign(bool yes);
    // Posts EV_REQUIREMENTS_MISSING and shows the No sign.
    void RefuseForResources();
    void HideHintWhenFocused();
    void StopSigns();
    // Takes ownership; the previous effect is destroyed.
    void SetAttachedEffect(FxManager::cSimpleEffect* effect);
    FxManager::cSimpleEffect* AttachedEffect() const { return attachedEffect_; }

    Game::WorkerOperation operation;
    Game::WorkerOperationTable operationTable;
    int32_t personVisibleState = kDefaultPersonVisibleState;
    WideName100 displayName;
    FixedString<100> subjectName;
    uint8_t orderPending = 0;
    uint8_t ordersDisabled = 0;
    uint8_t needsWorkers = 1;
    uint8_t hideHintOnWork = 1;
    Core::cAnimation yesSign;
    Core::cAnimation noSign;
    Timer signLinger{0, kSignLingerMs, Timer::kStopped};
    int32_t lastSignYes = 0;
    int32_t refusalCount = 0;
    Core::cSoundScript refusalSound;
    int32_t refusalSoundCount = 0;
    Timer refusalSoundWindow{0, kRefusalSoundWindowMs, Timer::kStopped};
    float effectOffsetX = 0.0f;
    float effectOffsetY = 0.0f;
    int32_t cursor = 0;

protected:
    void SetChildHidden(const char* subTypeName, bool hidden) const;
    // The translated display name of the name key.
    void TranslateName();

private:
    void DestroyAttachedEffect();

    FxManager::cSimpleEffect* attachedEffect_ = nullptr;
};

} // namespace Map
