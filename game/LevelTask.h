#pragma once

#include "core/containers/FixedString.h"
#include "core/events/Observer.h"
#include "core/util/NameKey.h"
#include "engine/util/Point.h"

#include <cstdint>

namespace Task {

using TaskText = FixedString<100>;

// One task of a level, read from a section of the level's "task.ini". A task observes the event
// bus: it counts the events of its kind, posts progress (EV_TASK_PROGRESS) and completion
// (EV_TASK_COMPLETED), and a hidden task appears (EV_TASK_APPEARED) when its trigger happens.
class cLevelTask : public Game::cObserver {
public:
    cLevelTask() = default;
    ~cLevelTask() override;
    cLevelTask(const cLevelTask&) = delete;
    cLevelTask& operator=(const cLevelTask&) = delete;

    // The kind named by the section's "type" (without regard to case), loaded; null for an empty
    // path, a missing file, an empty section name or an unknown type.
    static cLevelTask* Create(const char* iniPath, const char* section);

    // Tests the appear triggers; the kinds then count.
    void OnEvent(const Game::EventRecord& event) override;
    virtual bool Load(const char* iniPath, const char* section);
    // Every kind's per-step update is empty; kept as the kinds' common operation.
    virtual void Update(int ms);
    virtual void Save(const char* iniPath);
    // Checks the task against the loaded map (no part of the level flow calls it).
    virtual bool IsValid();

    // Subscribes to the kind's counted events, then to 66, 70, 71, 2 and 13, in that order.
    void Subscribe();

    // EV_TASK_COMPLETED once: nothing when already done or without a bus.
    void PostCompleted(IntPoint position);
    // EV_TASK_PROGRESS; the progress count grows also without a bus.
    void PostProgress(IntPoint position);
    // EV_TASK_APPEARED; the task is shown from now on.
    void Appear();

    NameKey nameKey = 0;
    NameKey typeKey = 0;
    int32_t order = 0;
    NameKey objectTagKey = 0;
    NameKey objectTypeKey = 0;
    NameKey appearTagKey = 0;
    TaskText name;
    TaskText type;
    TaskText objectTag;
    TaskText objectType;
    TaskText appearTag;
    TaskText appearTask;
    int32_t objectsMax = 0;
    int32_t count = 0;
    int32_t parts = 0;
    int32_t progressCount = 0;
    TaskText objectsName;
    uint8_t done = 0;
    uint8_t isHidden = 0;

protected:
    bool BaseIsValid() const;
    // Repair and pick counting: by object type or subType when more than one object is asked for,
    // else by the one object's tag.
    void CountRemoveOrRepair(NameKey eventType, NameKey eventSubType, NameKey eventTag, IntPoint position);

private:
    void TestAppear(const Game::EventRecord& event);
};

IntPoint EventPosition(const Game::EventRecord& event);

} // namespace Task
