#pragma once

#include "core/util/NameKey.h"
#include "engine/ui/Wnd.h"
#include "engine/util/Point.h"

#include <cstdint>

namespace Task {

class cLevelTask;

// The layout files the pads are built from: the level's task panel and the loading screen.
inline constexpr const char* kLevelTaskPadsIni = "data/interface/task.ini";
inline constexpr const char* kLoadingTaskPadsIni = "data/menu/loadingTasks.ini";

// One task of the level shown as a pad: the kind's icon and texts, a red dot while the task is
// open and a green dot once it is done, the remaining count and, for vehicles, the parts made.
// Every child is built by Init from sections of the pad's ini file, moved by the pad's position.
class UILevelTask : public UIWnd {
public:
    UILevelTask() = default;

    // Hidden pads draw nothing (the base would draw the children of a hidden window).
    int Draw() override;

    // Does nothing for an empty file name, a missing file or no task.
    virtual void Init(const char* file, const cLevelTask* task);
    // Nothing without a task.
    virtual void Refresh(const cLevelTask* task);
    // The icon child's corner and the pad's size less 20 pixels of width. The position is left as
    // it was when the kind's icon child is missing.
    virtual void GetIconAnchor(IntPoint& position, IntPoint& size);

    NameKey taskKey = static_cast<NameKey>(-1);
    uint8_t recoloured = 0;

protected:
    // The base children (dots, parts) and the pad's own section; false when the kind must not go
    // on building its children.
    bool InitBase(const char* file, const cLevelTask* task);
    // A section of the pad's file as a child moved by the pad's position; null when the section
    // gives no widget.
    UIWnd* AddPart(const char* section);
    // The dots, the hidden flag, the completed tint and the parts.
    void RefreshBase(const cLevelTask* task);
    // The object names of repair and pick pads: Names and Amount for several objects, else Name
    // with the object's translated name.
    void AddObjectNames(
        const cLevelTask* task, const char* namesSection, const char* amountSection, const char* nameSection);
    // What is left to do into the child, hidden once nothing is left; only for tasks of more
    // than one object.
    void ShowRemaining(const cLevelTask* task, const char* section);
    // The icon child's corner and the size (see GetIconAnchor); false without the icon child.
    bool AnchorAt(const char* iconSection, IntPoint& position, IntPoint& size);
};

// The pad kinds, by the task's type keyword.
class UICollectResource : public UILevelTask {
public:
    void Init(const char* file, const cLevelTask* task) override;
    void Refresh(const cLevelTask* task) override;
    void GetIconAnchor(IntPoint& position, IntPoint& size) override;
};

class UIRepairObject : public UILevelTask {
public:
    void Init(const char* file, const cLevelTask* task) override;
    void Refresh(const cLevelTask* task) override;
    void GetIconAnchor(IntPoint& position, IntPoint& size) override;
};

class UIBuildBuilding : public UILevelTask {
public:
    void Init(const char* file, const cLevelTask* task) override;
    void GetIconAnchor(IntPoint& position, IntPoint& size) override;
};

// Pick and remove tasks share the kind; the task's "isRemove" picks the sections.
class UIRemoveObstacle : public UILevelTask {
public:
    void Init(const char* file, const cLevelTask* task) override;
    void Refresh(const cLevelTask* task) override;
    void GetIconAnchor(IntPoint& position, IntPoint& size) override;

    uint8_t isPick = 0;
};

class UIBurnFire : public UILevelTask {
public:
    void Init(const char* file, const cLevelTask* task) override;
    void Refresh(const cLevelTask* task) override;
    // Without the Burn child neither the position nor the size is written.
    void GetIconAnchor(IntPoint& position, IntPoint& size) override;
};

class UIBuildBaloon : public UILevelTask {
public:
    void Init(const char* file, const cLevelTask* task) override;
    void GetIconAnchor(IntPoint& position, IntPoint& size) override;
};

class UIBuildSledge : public UILevelTask {
public:
    void Init(const char* file, const cLevelTask* task) override;
    void GetIconAnchor(IntPoint& position, IntPoint& size) override;
};

class UIWarmPersons : public UILevelTask {
public:
    void Init(const char* file, const cLevelTask* task) override;
    void Refresh(const cLevelTask* task) override;
    void GetIconAnchor(IntPoint& position, IntPoint& size) override;
};

class UIBuildShip : public UILevelTask {
public:
    void Init(const char* file, const cLevelTask* task) override;
    void GetIconAnchor(IntPoint& position, IntPoint& size) override;
};

// The pad of the task's kind, initialised from the loading screen's layout or the level's, and
// named after the kind's keyword; null for a type no pad shows (or no task).
UILevelTask* CreateTaskPad(const cLevelTask* task, bool forLoadingScreen);

// The tint of finished pads' texts: "TaskCompletedColor" of "data/interface/taskInterface.ini",
// read once.
PackedColor TaskCompletedColor();

} // namespace Task
