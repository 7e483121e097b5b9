/*
 * Keeps a snake lying in place until an event carries the tag its trigger names, then moves it
 * along a two-point path to its target. OnEvent compares keys and calls StartLeaving, which fills
 * the path follower and announces the departure. Update then copies the follower's position into
 * the object until the path ends.
 */
#include "map/objects/SimpleSnake.h"

#include "core/events/EventIds.h"
#include "core/events/EventManager.h"
#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "engine/ini/Ini.h"
#include "engine/render/Renderer.h"
#include "gamedata/ResourceKind.h"
#include "map/Direction8.h"
#include "map/Fog.h"
#include "map/RecordFields.h"
#include "map/RecordValue.h"

namespace Map {

namespace {

constexpr PackedColor kTargetColor = PackedColor::FromArgb(0xC8FFFF00);

} // namespace

void cSimpleSnake::SetTrigger(const char* text)
{
    trigger.Set(text);
    // An empty trigger keeps the key it had.
    if (!trigger.Empty()) {
        triggerKey = NameKeyOf(trigger.c_str());
    }
}

void cSimpleSnake::DescribeFields(RecordFields& fields)
{
    cObject::DescribeFields(fields);
    fields.Int32("targetX", targetX);
    fields.Int32("targetY", targetY);
    fields.Float("vel", vel);
    if (fields.Loading()) {
        BoundOffset(*this, "targetX", targetX);
        BoundOffset(*this, "targetY", targetY);
        // Pixels a millisecond (the demo's snake crawls 0.05): beyond, a step jumps past the map.
        constexpr float kMaxSpeed = 100.0f;
        vel = BoundedField(*this, "vel", vel, -kMaxSpeed, kMaxSpeed);
    }
    // The four handlers read and write the trigger in both record forms. Only the text is stored;
    // both readers go through SetTrigger, so that the key is derived again from it.
    fields.Custom(
        [&](BinaryReader& in) {
            char text[kTriggerSize] = {};
            in.ReadString(text, sizeof text);
            SetTrigger(text);
        },
        [&](const char* iniPath, const char* section) {
            SetTrigger(iniGetString(iniPath, section, "trigger", ""));
        },
        [&](BinaryWriter& out) { out.WriteString(trigger.c_str()); },
        [&](const char* iniPath, const char* section) {
            iniSetString(iniPath, section, "trigger", trigger.c_str());
        });
}

void cSimpleSnake::OnEvent(const Game::EventRecord& event)
{
    cObject::OnEvent(event);
    if ((event.type == Game::EV_BONUS_RESOURCE || event.type == Game::EV_OBSTACLE_REMOVED)
        && event.tag == triggerKey) {
        StartLeaving();
    }
}

void cSimpleSnake::StartLeaving()
{
    state = Leaving;
    IntPoint start = RoundedPosition();
    // The follower is reset in full before NextSegment: old points go, and segment -1 stands
    // before the first one, so the crawl begins at its start.
    crawl.path = {};
    crawl.path.PushBack(start);
    crawl.path.PushBack(IntPoint{targetX, targetY});
    crawl.done = 0;
    crawl.segment = -1;
    crawl.speed = vel;
    crawl.NextSegment();
    // Slot 0 is the lying snake, so direction 0 crawls in slot 1 and direction 3 in slot 4.
    SetCurrentAnimation(CrawlSlot(
        GetDirection8(static_cast<float>(targetX - start.x), static_cast<float>(targetY - start.y))));
    if (Game::EventManager) {
        Game::EventRecord leaving(Game::EV_SNAKE_LEAVING);
        leaving.objectId = -1;
        leaving.otherId = -1;
        leaving.resource = Game::kNoResource;
        Game::EventManager->Post(leaving);
    }
}

bool cSimpleSnake::Update(int ms)
{
    if (state != Leaving) {
        return false;
    }
    // At the default speed of 0.03 pixels a millisecond, a way of 300 pixels takes 10000 ms.
    bool ended = crawl.Advance(ms);
    // The position is taken even on the step that ends the path, so the snake lies down where the
    // follower finished.
    FloatPoint at = crawl.GetPosition();
    x = at.x;
    y = at.y;
    // The fog opens around the new position at each step, which clears a band along the whole way.
    if (Fog) {
        Fog->RevealEllipse(0, RoundedPosition(), cFog::Reveal, kRevealRadius);
    }
    if (ended) {
        state = Arrived;
        SetCurrentAnimation(kLyingSlot);
    }
    return false;
}

void cSimpleSnake::Draw(const DrawContext* context)
{
    if (context) {
        cObject::Draw(context);
    }
}

void cSimpleSnake::SetSupportPoint(IntPoint point, char key)
{
    if (key == ' ') {
        targetX = point.x;
        targetY = point.y;
    }
    cObject::SetSupportPoint(point, key);
}

void cSimpleSnake::DrawDebug(const DrawContext* context)
{
    if (!context || !(debugBits & 1)) {
        return;
    }
    cObject::DrawDebug(context);
    // Map coordinates become screen ones by adding the offset: targetX 400 with offsetX -100 fills
    // from 295 to 305.
    grFillRect(targetX - 5 + context->offsetX, targetY - 5 + context->offsetY, targetX + 5 + context->offsetX,
        targetY + 5 + context->offsetY, kTargetColor);
}

} // namespace Map
