/*
 * Makes the pad that shows one level task and keeps it up to date. CreateTaskPad picks the class
 * by the task's type and calls its Init, which loads the shared base through InitBase and then
 * adds the parts of its own kind. Refresh later takes the task again, sets dots, visibility and
 * parts count through RefreshBase, and rewrites the remaining amount where the kind has one. Pads
 * keep the task's key, not a pointer to it, so the caller passes the task in each time. Parts are
 * found by their section names, so the names used in Init, Refresh and GetIconAnchor must agree.
 */
#include "interface/TaskPad.h"

#include "core/ini/Translation.h"
#include "core/ui/ColorText.h"
#include "core/ui/WindowBuilders.h"
#include "engine/file/File.h"
#include "engine/ini/Ini.h"
#include "game/LevelTask.h"
#include "game/LevelTaskKinds.h"
#include "gamedata/BuildingDisplayName.h"
#include "gamedata/ResourceNames.h"

#include <strings.h>

namespace Task {

namespace {

constexpr const char* kTaskInterfaceIni = "data/interface/taskInterface.ini";
constexpr const char* kTranslationIni = "data/translation.ini";

bool CanInit(const char* file, const cLevelTask* task)
{
    // The order matters: the pointer is tested before its first character, and that before the
    // file is looked for.
    return file && *file && fileExists(file) && task;
}

// Gives each pad class a plain function of the same type, so the table below can hold them side by
// side.
template <typename T> UILevelTask* MakePad()
{
    return new T();
}

struct PadKind {
    const char* keyword;
    UILevelTask* (*make)();
};

// Keywords are compared with the task's type without regard to case, and the matching keyword also
// becomes the pad's name. A new kind of task needs an entry here, or it gets no pad.
constexpr PadKind kPadKinds[] = {
    {"collectResource", MakePad<UICollectResource>},
    {"repair", MakePad<UIRepairObject>},
    {"build", MakePad<UIBuildBuilding>},
    {"pick", MakePad<UIRemoveObstacle>},
    {"fire", MakePad<UIBurnFire>},
    {"baloon", MakePad<UIBuildBaloon>},
    {"sledge", MakePad<UIBuildSledge>},
    {"warmPersons", MakePad<UIWarmPersons>},
    {"ship", MakePad<UIBuildShip>},
};

} // namespace

PackedColor TaskCompletedColor()
{
    // Read from the file at the first call and kept for the rest of the run. A missing key counts
    // as 0, the alpha included.
    static const PackedColor color(iniGetInt(kTaskInterfaceIni, "TaskCompletedColor", "r", 0),
        iniGetInt(kTaskInterfaceIni, "TaskCompletedColor", "g", 0),
        iniGetInt(kTaskInterfaceIni, "TaskCompletedColor", "b", 0),
        iniGetInt(kTaskInterfaceIni, "TaskCompletedColor", "a", 0));
    return color;
}

// Null for a null task or an unknown type, so callers must test the result. The new pad belongs to
// the caller.
UILevelTask* CreateTaskPad(const cLevelTask* task, bool forLoadingScreen)
{
    if (!task) {
        return nullptr;
    }
    for (const PadKind& kind : kPadKinds) {
        if (strcasecmp(task->type.c_str(), kind.keyword) != 0) {
            continue;
        }
        UILevelTask* pad = kind.make();
        // The result of the base load is not reported here: when the file is missing the pad is
        // still returned, just without parts.
        pad->Init(forLoadingScreen ? kLoadingTaskPadsIni : kLevelTaskPadsIni, task);
        pad->SetName(kind.keyword);
        return pad;
    }
    return nullptr;
}

// ---- base ------------------------------------------------------------------------------------

int UILevelTask::Draw()
{
    if (IsHidden()) {
        return 0;
    }
    return UIWnd::Draw();
}

void UILevelTask::Init(const char* file, const cLevelTask* task)
{
    InitBase(file, task);
}

bool UILevelTask::InitBase(const char* file, const cLevelTask* task)
{
    // On false nothing has been loaded, and each Init of a derived pad stops there instead of
    // adding parts.
    if (!CanInit(file, task)) {
        return false;
    }
    // The window itself is loaded before its parts, which AddPart reads from iniPath and ties to
    // this pad.
    UIWnd::Load(file, "Task");
    AddPart("DotRed");
    if (UIWnd* green = AddPart("DotGreen")) {
        // A new pad starts with the green dot hidden, even for a task already done; the first
        // refresh sets it right.
        green->SetHidden(true);
    }
    AddPart("DotEmpty");
    // The panel finds the pad's task, and the pad for a task, by this key.
    taskKey = task->nameKey;
    // Only tasks made of parts get this child, so code that uses it has to look it up and test for
    // null.
    if (task->parts > 0) {
        AddPart("Parts");
    }
    SetHidden(task->isHidden != 0);
    return true;
}

UIWnd* UILevelTask::AddPart(const char* section)
{
    return CreateChildWidget(iniPath, section, this, true);
}

void UILevelTask::Refresh(const cLevelTask* task)
{
    RefreshBase(task);
}

void UILevelTask::RefreshBase(const cLevelTask* task)
{
    if (!task) {
        return;
    }
    const bool done = task->done != 0;
    // Both dots follow the done flag: a collect task can fall back to open when the stock drops.
    if (UIWnd* red = FindChild("DotRed")) {
        red->SetHidden(done);
    }
    if (UIWnd* green = FindChild("DotGreen")) {
        green->SetHidden(!done);
    }
    SetHidden(task->isHidden != 0);
    // The tint is set once, when the task is first seen done; the flag spares later refreshes the
    // walk over the children. Just the UIColorText children take it, so dots and icons keep their
    // colours.
    if (done && !recoloured) {
        const PackedColor tint = TaskCompletedColor();
        for (int i = 0; i < GetChildCount(); ++i) {
            if (dynamic_cast<Core::UIColorText*>(GetChild(i))) {
                GetChild(i)->SetColor(tint);
            }
        }
        recoloured = 1;
    }
    if (task->parts > 0) {
        if (UIWnd* parts = FindChild("Parts")) {
            // Shows progress against the whole, such as "2/5".
            parts->SetTextF("%d/%d", task->progressCount, task->parts);
        }
    }
}

// The base has no icon of its own, so both outputs stay as the caller set them.
void UILevelTask::GetIconAnchor(IntPoint&, IntPoint&) { }

// The position is written only when the icon exists, the size in either case. The size comes from
// the pad, not the icon: a pad of 220 by 40 gives 200 by 40.
bool UILevelTask::AnchorAt(const char* iconSection, IntPoint& position, IntPoint& size)
{
    UIWnd* icon = FindChild(iconSection);
    if (icon) {
        position = IntPoint{icon->x, icon->y};
    }
    size = IntPoint{xs - 20, ys};
    return icon != nullptr;
}

void UILevelTask::AddObjectNames(
    const cLevelTask* task, const char* namesSection, const char* amountSection, const char* nameSection)
{
    // Several objects get the names text and a number; a single one gets just its name, with no
    // amount part. ShowRemaining relies on the same limit.
    if (task->objectsMax > 1) {
        if (UIWnd* names = AddPart(namesSection)) {
            names->SetText(iniGetText(kTranslationIni, task->objectsName.c_str()));
        }
        if (UIWnd* amount = AddPart(amountSection)) {
            amount->SetTextF("%d", task->objectsMax);
        }
        return;
    }
    if (UIWnd* name = AddPart(nameSection)) {
        name->SetText(GetTranslation(task->objectsName.c_str()));
    }
}

void UILevelTask::ShowRemaining(const cLevelTask* task, const char* section)
{
    // With fewer than two objects there is no count to run down, so a number written by Init stays
    // as it is.
    if (task->objectsMax < 2) {
        return;
    }
    UIWnd* child = FindChild(section);
    if (!child) {
        return;
    }
    const int remaining = task->objectsMax - task->count;
    // With 5 objects and 3 counted the pad shows 2; at 5 counted the number is hidden rather than
    // shown as 0. Nothing here unhides it again.
    if (remaining <= 0) {
        child->SetHidden(true);
        return;
    }
    child->SetTextF("%d", remaining);
}

// ---- collectResource ---------------------------------------------------------------------------

void UICollectResource::Init(const char* file, const cLevelTask* task)
{
    if (!InitBase(file, task)) {
        return;
    }
    AddPart("CollectResource");
    const auto* collect = dynamic_cast<const cCollectResource*>(task);
    // A task of another class keeps the base parts and the caption, without a resource or an
    // amount.
    if (!collect) {
        return;
    }
    const char* resourceName = Game::ResourceNames::GetName(collect->resource);
    // An empty name means no section to load. The pointer itself is not tested, so GetName has to
    // return a string.
    if (*resourceName) {
        AddPart(resourceName);
    }
    if (UIWnd* value = AddPart("ResourceValue")) {
        // Starts with the full amount; Refresh replaces it with what is still lacking.
        value->SetTextF("%d", collect->amount);
    }
}

void UICollectResource::Refresh(const cLevelTask* task)
{
    // The cast of a null task gives null, so this block is skipped and RefreshBase returns early
    // as well.
    if (const auto* collect = dynamic_cast<const cCollectResource*>(task)) {
        if (UIWnd* value = FindChild("ResourceValue")) {
            const int shortfall = collect->GetShortfall();
            if (shortfall > 0) {
                value->SetTextF("%d", shortfall);
            } else {
                // Once nothing is lacking the number is blanked, not hidden, so it can come back
                // if the stock falls again.
                value->SetTextA("");
            }
        }
    }
    RefreshBase(task);
}

void UICollectResource::GetIconAnchor(IntPoint& position, IntPoint& size)
{
    AnchorAt("CollectResource", position, size);
}

// ---- repair ------------------------------------------------------------------------------------

void UIRepairObject::Init(const char* file, const cLevelTask* task)
{
    if (!InitBase(file, task)) {
        return;
    }
    AddPart("RepairObject");
    AddObjectNames(task, "RepairObjectNames", "RepairObjectAmount", "RepairObjectName");
}

void UIRepairObject::Refresh(const cLevelTask* task)
{
    RefreshBase(task);
    // RefreshBase accepts a null task but ShowRemaining does not, hence the test between them.
    if (task) {
        ShowRemaining(task, "RepairObjectAmount");
    }
}

void UIRepairObject::GetIconAnchor(IntPoint& position, IntPoint& size)
{
    AnchorAt("RepairObject", position, size);
}

// ---- build -------------------------------------------------------------------------------------

void UIBuildBuilding::Init(const char* file, const cLevelTask* task)
{
    if (!InitBase(file, task)) {
        return;
    }
    AddPart("Build");
    if (UIWnd* name = AddPart("BuildName")) {
        const auto* build = dynamic_cast<const cBuildBuilding*>(task);
        // A task of another class leaves the name empty.
        name->SetText(build ? Game::GetBuildingDisplayName(build->building.c_str()) : u"");
    }
    if (UIWnd* amount = AddPart("BuildAmount")) {
        // Written for a single building too, unlike the amounts made by AddObjectNames.
        amount->SetTextF("%d", task->objectsMax);
    }
}

void UIBuildBuilding::GetIconAnchor(IntPoint& position, IntPoint& size)
{
    AnchorAt("Build", position, size);
}

// ---- pick / remove -----------------------------------------------------------------------------

void UIRemoveObstacle::Init(const char* file, const cLevelTask* task)
{
    if (!InitBase(file, task)) {
        return;
    }
    const auto* remove = dynamic_cast<const cRemoveObstacle*>(task);
    // Decides which set of sections is loaded. Refresh and GetIconAnchor choose by the same flag,
    // so it must not change after Init. A task of another class counts as an obstacle to remove.
    isPick = remove && remove->pick ? 1 : 0;
    if (isPick) {
        AddPart("Pick");
        AddObjectNames(task, "PickNames", "PickAmount", "PickName");
    } else {
        AddPart("RemoveObstacle");
        AddObjectNames(task, "RemoveObstacleNames", "RemoveObstacleAmount", "RemoveObstacleName");
    }
}

void UIRemoveObstacle::Refresh(const cLevelTask* task)
{
    RefreshBase(task);
    if (task) {
        ShowRemaining(task, isPick ? "PickAmount" : "RemoveObstacleAmount");
    }
}

void UIRemoveObstacle::GetIconAnchor(IntPoint& position, IntPoint& size)
{
    AnchorAt(isPick ? "Pick" : "RemoveObstacle", position, size);
}

// ---- fire --------------------------------------------------------------------------------------

void UIBurnFire::Init(const char* file, const cLevelTask* task)
{
    if (!InitBase(file, task)) {
        return;
    }
    AddPart("Burn");
    if (UIWnd* value = AddPart("BurnValue")) {
        // Made even for one fire; in that case ShowRemaining leaves the 1 standing.
        value->SetTextF("%d", task->objectsMax);
    }
    AddPart("Fire");
}

void UIBurnFire::Refresh(const cLevelTask* task)
{
    RefreshBase(task);
    if (task) {
        ShowRemaining(task, "BurnValue");
    }
}

void UIBurnFire::GetIconAnchor(IntPoint& position, IntPoint& size)
{
    // Without this part neither output is written, whereas AnchorAt alone would still set the
    // size.
    if (FindChild("Burn")) {
        AnchorAt("Burn", position, size);
    }
}

// ---- vehicles ----------------------------------------------------------------------------------

void UIBuildBaloon::Init(const char* file, const cLevelTask* task)
{
    if (InitBase(file, task)) {
        AddPart("BuildBaloon");
    }
}

void UIBuildBaloon::GetIconAnchor(IntPoint& position, IntPoint& size)
{
    AnchorAt("BuildBaloon", position, size);
}

void UIBuildSledge::Init(const char* file, const cLevelTask* task)
{
    if (InitBase(file, task)) {
        AddPart("BuildSledge");
    }
}

void UIBuildSledge::GetIconAnchor(IntPoint& position, IntPoint& size)
{
    AnchorAt("BuildSledge", position, size);
}

void UIBuildShip::Init(const char* file, const cLevelTask* task)
{
    if (!InitBase(file, task)) {
        return;
    }
    AddPart("BuildShip");
    // InitBase has already made this child if the task has parts; otherwise there is nothing to
    // shift.
    if (UIWnd* parts = FindChild("Parts")) {
        parts->MoveBy(-20, 0);
    }
}

void UIBuildShip::GetIconAnchor(IntPoint& position, IntPoint& size)
{
    AnchorAt("BuildShip", position, size);
}

// ---- warmPersons -------------------------------------------------------------------------------

void UIWarmPersons::Init(const char* file, const cLevelTask* task)
{
    if (!InitBase(file, task)) {
        return;
    }
    AddPart("WarmPersons1");
    AddPart("WarmPersonsValue");
    AddPart("WarmPersons2");
    // Fills the number at once, so the pad is right before its first refresh. With fewer than two
    // persons the layout's own text stays.
    ShowRemaining(task, "WarmPersonsValue");
}

void UIWarmPersons::Refresh(const cLevelTask* task)
{
    RefreshBase(task);
    if (task) {
        ShowRemaining(task, "WarmPersonsValue");
    }
}

void UIWarmPersons::GetIconAnchor(IntPoint& position, IntPoint& size)
{
    // The anchor is the first of the two caption pieces, the one added before the number.
    AnchorAt("WarmPersons1", position, size);
}

} // namespace Task
