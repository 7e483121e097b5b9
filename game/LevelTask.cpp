/*
 * Implements what the level's tasks have in common: choosing the class from an ini section,
 * loading and saving the settings, checking them against the map, and reacting to game events.
 * Create picks the class and loads it; Subscribe must come after loading, because it chooses
 * events by the loaded type. Incoming events can make a hidden task appear, while counting and
 * completion send progress and completed events back through the event manager. A completed event
 * can in turn reveal another task that names the finished one.
 */
#include "game/LevelTask.h"

#include "core/events/EventManager.h"
#include "core/ini/Translation.h"
#include "engine/file/File.h"
#include "engine/ini/Ini.h"
#include "engine/util/FileValue.h"
#include "engine/util/StringUtil.h"
#include "game/LevelTaskKinds.h"
#include "gamedata/ResourceKind.h"
#include "map/Map.h"

#include <string>
#include <strings.h>

namespace Task {

namespace {

// More objects of one kind than any map holds: a count beyond it could never be reached, and the
// level never won.
constexpr int kMaxTaskObjects = 1000;

void ReadText(TaskText& out, const char* iniPath, const char* section, const char* key)
{
    out.Set(iniGetString(iniPath, section, key, ""));
}

// Sets text and key together because both are used later: Save writes the text, event matching
// compares the key.
void ReadKeyedText(TaskText& out, NameKey& key, const char* iniPath, const char* section, const char* iniKey)
{
    ReadText(out, iniPath, section, iniKey);
    key = NameKeyOf(out.c_str());
}

} // namespace

IntPoint EventPosition(const Game::EventRecord& event)
{
    return IntPoint{event.x, event.y};
}

// The event manager was given this object's address by Subscribe, so it must be forgotten before
// the memory goes.
cLevelTask::~cLevelTask()
{
    if (Game::EventManager) {
        Game::EventManager->UnsubscribeEverywhere(this);
    }
}

// Returns null for a missing file, an empty section name or an unknown type; the type is compared
// without regard to case. The new task is loaded but not yet subscribed.
cLevelTask* cLevelTask::Create(const char* iniPath, const char* section)
{
    if (!iniPath || !*iniPath || !section || !*section || !fileExists(iniPath)) {
        return nullptr;
    }
    TaskText kind(iniGetString(iniPath, section, "type", ""));
    const char* text = kind.c_str();
    cLevelTask* task = nullptr;
    if (strcasecmp(text, "collectResource") == 0) {
        task = new cCollectResource();
    } else if (strcasecmp(text, "repair") == 0) {
        task = new cRepairObject();
    } else if (strcasecmp(text, "build") == 0) {
        task = new cBuildBuilding();
    } else if (strcasecmp(text, "pick") == 0) {
        task = new cRemoveObstacle();
    } else if (strcasecmp(text, "fire") == 0) {
        task = new cBurnFire();
    } else if (strcasecmp(text, "baloon") == 0) {
        task = new cBuildBaloon();
    } else if (strcasecmp(text, "sledge") == 0) {
        task = new cBuildSledge();
    } else if (strcasecmp(text, "ship") == 0) {
        task = new cBuildShip();
    } else if (strcasecmp(text, "warmPersons") == 0) {
        task = new cWarmPersons();
    } else {
        return nullptr;
    }
    task->Load(iniPath, section);
    return task;
}

bool cLevelTask::Load(const char* iniPath, const char* section)
{
    if (!iniPath || !section || !*section || !fileExists(iniPath)) {
        return false;
    }
    order = iniGetInt(iniPath, section, "order", 0);
    // The section name is the task's identity: Save writes back to it, completed events carry its
    // key, and another task's appearTask refers to it.
    name.Set(section);
    nameKey = NameKeyOf(name.c_str());
    ReadKeyedText(type, typeKey, iniPath, section, "type");
    ReadKeyedText(objectTag, objectTagKey, iniPath, section, "objectTag");
    ReadKeyedText(objectType, objectTypeKey, iniPath, section, "objectType");
    ReadKeyedText(appearTag, appearTagKey, iniPath, section, "appearTag");
    TaskText appear(iniGetString(iniPath, section, "appearTask", ""));
    if (!appear.Empty()) {
        appearTask.Set(appear.c_str());
    }
    isHidden = iniGetInt(iniPath, section, "isHidden", 0) != 0 ? 1 : 0;
    // A missing value gives 0. CountRemoveOrRepair treats 0 and 1 alike, as a task about one
    // tagged object; from 2 on it counts objects by type.
    objectsMax = BoundedValue(iniPath, "[" + std::string(section) + "] objectsMax",
        iniGetInt(iniPath, section, "objectsMax", 0), 0, kMaxTaskObjects);
    ReadText(objectsName, iniPath, section, "objectsName");
    parts = iniGetInt(iniPath, section, "parts", 0);
    return true;
}

void cLevelTask::Update(int) { }

// Writes the settings under the keys Load reads. Progress (count, progressCount, done) is left
// out, so the section describes the task and not how far the player got.
void cLevelTask::Save(const char* iniPath)
{
    if (!iniPath || name.Empty()) {
        return;
    }
    const char* section = name.c_str();
    iniSetInt(iniPath, section, "order", order);
    iniSetString(iniPath, section, "type", type.c_str());
    iniSetString(iniPath, section, "objectTag", objectTag.c_str());
    iniSetString(iniPath, section, "objectType", objectType.c_str());
    iniSetString(iniPath, section, "appearTag", appearTag.c_str());
    iniSetString(iniPath, section, "appearTask", appearTask.c_str());
    iniSetInt(iniPath, section, "isHidden", isHidden);
    iniSetInt(iniPath, section, "objectsMax", objectsMax);
    iniSetString(iniPath, section, "objectsName", objectsName.c_str());
    iniSetInt(iniPath, section, "parts", parts);
}

bool cLevelTask::IsValid()
{
    return BaseIsValid();
}

// A task takes one of two forms: one object found by its tag, or at least two objects of a type.
// So a tag with objectsMax 3 fails, and so does no tag with objectsMax 1; no tag with 5 passes if
// the type and a translated name are there.
bool cLevelTask::BaseIsValid() const
{
    Map::cMap* map = Map::MainMap;
    if (!map) {
        // With no map there is nothing to look tags up in, so the task is accepted unchecked.
        return true;
    }
    if (!objectTag.Empty()) {
        if (!map->FindObjectByTag(objectTagKey) || objectsMax > 1) {
            return false;
        }
    } else if (objectsMax < 2) {
        return false;
    }
    if (!appearTag.Empty() && !map->FindObjectByTag(appearTagKey)) {
        return false;
    }
    if (objectsMax >= 2) {
        if (objectType.Empty()) {
            return false;
        }
        // The counted form needs a name that can be shown, so a missing or empty translation makes
        // the task invalid.
        const char16_t* text = objectsName.Empty() ? nullptr : GetTranslation(objectsName.c_str());
        if (!text || !*text) {
            return false;
        }
    }
    return true;
}

void cLevelTask::OnEvent(const Game::EventRecord& event)
{
    Game::cObserver::OnEvent(event);
    TestAppear(event);
}

void cLevelTask::TestAppear(const Game::EventRecord& event)
{
    switch (event.type) {
    case Game::EV_TASK_COMPLETED:
        // PostCompleted puts the finished task's name key into valueB as a signed number; the cast
        // turns it back into a key. The test for an empty appearTask keeps tasks without a
        // predecessor out of this.
        if (!appearTask.Empty() && NameKeyOf(appearTask.c_str()) == static_cast<NameKey>(event.valueB)) {
            Appear();
        }
        break;
    case Game::EV_OBJECT_REPAIRED:
    case Game::EV_BONUS_RESOURCE:
    case Game::EV_OBSTACLE_REMOVED:
        // Key 0 matches too: a task without appearTag appears on every such event of an
        // untagged object.
        if (event.tag == appearTagKey) {
            Appear();
        }
        break;
    default:
        break;
    }
}

// Adds the events particular to the type first, then those common to all. The types "repair" and
// "pick" have no branch, as their events are in the common group.
void cLevelTask::Subscribe()
{
    Game::cEventManager* bus = Game::EventManager;
    if (!bus) {
        return;
    }
    const char* text = type.c_str();
    if (strcasecmp(text, "collectResource") == 0) {
        bus->Subscribe(Game::EV_RESOURCES_CHANGED, this);
    } else if (strcasecmp(text, "build") == 0) {
        bus->Subscribe(Game::EV_BUILDING_BUILT, this);
    } else if (strcasecmp(text, "fire") == 0) {
        bus->Subscribe(Game::EV_FIRE_LIT, this);
    } else if (strcasecmp(text, "baloon") == 0) {
        bus->Subscribe(Game::EV_PART_PRODUCED, this);
        bus->Subscribe(Game::EV_BALOON_BUILT, this);
    } else if (strcasecmp(text, "sledge") == 0) {
        bus->Subscribe(Game::EV_PART_PRODUCED, this);
        bus->Subscribe(Game::EV_SLEDGE_BUILT, this);
    } else if (strcasecmp(text, "ship") == 0) {
        bus->Subscribe(Game::EV_PART_PRODUCED, this);
        bus->Subscribe(Game::EV_SHIP_BUILT, this);
    } else if (strcasecmp(text, "warmPersons") == 0) {
        bus->Subscribe(Game::EV_PERSON_WARMED, this);
    }
    // Four of these five can make the task appear through TestAppear; EV_OBSTACLE_PICKED is not
    // handled there.
    bus->Subscribe(Game::EV_BONUS_RESOURCE, this);
    bus->Subscribe(Game::EV_OBSTACLE_PICKED, this);
    bus->Subscribe(Game::EV_OBSTACLE_REMOVED, this);
    bus->Subscribe(Game::EV_TASK_COMPLETED, this);
    bus->Subscribe(Game::EV_OBJECT_REPAIRED, this);
}

void cLevelTask::PostCompleted(IntPoint position)
{
    // A finished task posts no second completion. Without an event manager the task also stays
    // unfinished, since done is set only after a post.
    if (done || !Game::EventManager) {
        return;
    }
    Game::EventRecord event(Game::EV_TASK_COMPLETED);
    event.valueA = static_cast<int32_t>(nameKey);
    event.valueB = static_cast<int32_t>(NameKeyOf(name.c_str()));
    event.valueC = static_cast<int32_t>(typeKey);
    event.x = position.x;
    event.y = position.y;
    event.resource = Game::kNoResource;
    // Done once the event has gone out: its observers still see the task unfinished.
    Game::EventManager->Post(event);
    done = 1;
}

void cLevelTask::PostProgress(IntPoint position)
{
    if (Game::EventManager) {
        Game::EventRecord event(Game::EV_TASK_PROGRESS);
        event.valueA = static_cast<int32_t>(nameKey);
        event.x = position.x;
        event.y = position.y;
        Game::EventManager->Post(event);
    }
    // Counted even when there is no event manager to post to.
    ++progressCount;
}

void cLevelTask::Appear()
{
    // Shown before the post, not after it: the task panel counts the visible tasks when it hears
    // the event, and would give a task still hidden then no column.
    isHidden = 0;
    if (Game::EventManager) {
        // No field is filled in, so the event does not say which task appeared.
        Game::EventRecord event(Game::EV_TASK_APPEARED);
        Game::EventManager->Post(event);
    }
}

// With objectsMax 3, the first two matching objects post progress and the third posts completion
// at its own position. With objectsMax 0 or 1 nothing is counted, and the object with the task's
// tag completes it at once.
void cLevelTask::CountRemoveOrRepair(
    NameKey eventType, NameKey eventSubType, NameKey eventTag, IntPoint position)
{
    if (objectsMax > 1) {
        // The task's type may name either the object's type or its subtype. A subtype key of 0 is
        // never taken as a match.
        if (objectTypeKey == eventType || (objectTypeKey == eventSubType && eventSubType != 0)) {
            ++count;
            if (count == objectsMax) {
                PostCompleted(position);
            } else {
                PostProgress(position);
            }
        }
        return;
    }
    if (eventTag == objectTagKey) {
        PostCompleted(position);
    }
}

} // namespace Task
