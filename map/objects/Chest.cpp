#include "map/objects/Chest.h"

#include "core/events/EventManager.h"
#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "engine/ini/Ini.h"
#include "map/RecordFields.h"

namespace Map {

void cChest::DescribeFields(RecordFields& fields)
{
    cBonus::DescribeFields(fields);
    fields.UInt8("quest", quest);
}

void cChest::PostLoad()
{
    cBonus::PostLoad();
    // The worker waits at the chest until the lid is up, then walks home.
    operation.keep = 1;
    operation.goHome = 1;
}

bool cChest::OnDepleted()
{
    SetCurrentAnimation(kSlotOpening);
    openingTimer.period = anims[kSlotOpening].Period();
    RestartTimer(openingTimer);
    opening = 1;
    return true;
}

void cChest::OnOpened()
{
    opening = 0;
    if (quest > 0 && Game::EventManager) {
        Game::EventRecord event(Game::EV_SHOW_QUEST);
        event.valueA = quest;
        Game::EventManager->Post(event);
    }
    RestartTimer(releaseTimer);
    SetCurrentAnimation(kSlotOpen);
    ClearObstacle();
    RevealFogArea(0, 0);
    ordersDisabled = 1;
    HideHintWhenFocused();
}

bool cChest::Update(int ms)
{
    // The release is looked at first: its 100 ms start counting in the step after the lid is up.
    if (releaseTimer.Update(ms)) {
        operation.Finish();
        operation.state = Game::WorkerOperation::STATE_IDLE;
    }
    if (opening && openingTimer.Update(ms)) {
        OnOpened();
    }
    return cBonus::Update(ms);
}

} // namespace Map
