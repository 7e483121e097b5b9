/*
 * Runs a reusable dialog that shows one quest scene at a time. Load builds three back layers and
 * three frame layers, all hidden; Place puts a scene in, unhides the pair for its style and
 * restarts the timer. Update runs that timer down, and input then reaches CloseAndReport either
 * through a close button's command or, once the timer has stopped, through a key. Close hides
 * everything and removes the scene, so the same window can serve the next quest.
 */
#include "interface/QuestWnd.h"

#include "core/ui/WindowBuilders.h"
#include "core/ui/WndWithMouseTest.h"
#include "engine/sound/Sound.h"
#include "engine/ui/WndSprite.h"
#include "engine/util/StringUtil.h"
#include "interface/quest/QuestContent.h"

#include <initializer_list>

namespace Interface {

namespace {

constexpr const char* kContentName = "Content";

} // namespace

UIQuestWnd::UIQuestWnd()
{
    timer.period = kCloseAfterMs;
    timer.Stop();
}

UIWnd* UIQuestWnd::AddLayer(
    UIWnd* layer, const char* file, const char* name, std::initializer_list<const char*> pieces)
{
    // A refused layer is deleted and its slot in backs_ or frames_ stays null, which is why the
    // loops over both arrays test each entry.
    if (!AddChild(layer)) {
        delete layer;
        return nullptr;
    }
    layer->SetName(name);
    // The layer copies the window's own rectangle, so the window keys must be loaded before any
    // layer is added.
    layer->x = x;
    layer->y = y;
    layer->xs = xs;
    layer->ys = ys;
    for (const char* piece : pieces) {
        CreateChildWidget(file, piece, layer, false);
    }
    layer->SetHidden(true);
    return layer;
}

void UIQuestWnd::Load(const char* file, const char* section)
{
    UIWnd::Load(file, section);
    SetName(kName);
    auto* back1 = new UIWndSprite();
    back1->state = UI_STATE_IGNORE;
    backs_[0] = AddLayer(back1, file, "Back1", {"Back", "Back2"});
    frames_[0] = AddLayer(new Core::UIWndWithMouseTest(), file, "Frame1",
        {"Close", "Up", "Down", "Up2", "Down2", "Left", "LeftUp", "LeftDown", "Right", "RightUp",
            "RightDown"});
    auto* back2 = new UIWndSprite();
    back2->state = UI_STATE_IGNORE;
    backs_[1] = AddLayer(back2, file, "Back2", {"DialogBack"});
    frames_[1] = AddLayer(new Core::UIWndWithMouseTest(), file, "Frame2",
        {"DialogClose", "DialogDown", "DialogDown2", "DialogDown3", "DialogDown4", "DialogDown5", "DialogUp",
            "DialogUp2", "DialogUp3", "DialogUp4", "DialogUp5", "DialogLeft", "DialogLeft2", "DialogLeft3",
            "DialogLeft4", "DialogRight", "DialogRight2", "DialogRight3", "DialogRight4", "DialogLeftDown",
            "DialogLeftUp", "DialogRightDown", "DialogRightUp"});
    auto* back3 = new UIWndSprite();
    back3->state = UI_STATE_IGNORE;
    backs_[2] = AddLayer(back3, file, "Back3", {"DialogBack2"});
    frames_[2] = AddLayer(new Core::UIWndWithMouseTest(), file, "Frame3",
        {"DialogClose2", "2DialogDown", "2DialogUp", "2DialogLeft", "2DialogLeft2", "2DialogRight",
            "2DialogRight2", "2DialogLeftDown", "2DialogLeftUp", "2DialogRightDown", "2DialogRightUp"});
}

QuestGui::UIQuestContent* UIQuestWnd::Content() const
{
    // The scene is looked up by name on each call rather than kept in a pointer, so no stale
    // pointer remains after it is removed.
    return dynamic_cast<QuestGui::UIQuestContent*>(FindChild(kContentName));
}

void UIQuestWnd::Place(int style, QuestGui::UIQuestContent* content)
{
    UIWndPass pass;
    // A second quest in the same step replaces the first one's scene instead of stacking on it.
    if (UIWnd* shown = FindChild(kContentName)) {
        RemoveChild(shown);
    }
    SetHidden(false);
    for (int i = 0; i < kStyles; ++i) {
        if (backs_[i]) {
            backs_[i]->SetHidden(i != style);
        }
        if (frames_[i]) {
            frames_[i]->SetHidden(i != style);
        }
    }
    if (content) {
        // The window has taken over the content, so a scene that cannot be added is deleted here
        // instead of being left to the caller.
        if (AddChild(content)) {
            content->SetName(kContentName);
            content->xs = xs;
            content->ys = ys;
        } else {
            delete content;
        }
    }
    // Each quest gets the full 5000 ms again, even when it replaces one whose time had nearly run
    // out.
    timer.period = kCloseAfterMs;
    RestartTimer(timer);
    sndPlay("ShowQuest", 0);
}

void UIQuestWnd::Close()
{
    UIWndPass pass;
    SetHidden(true);
    for (int i = 0; i < kStyles; ++i) {
        if (backs_[i]) {
            backs_[i]->SetHidden(true);
        }
        if (frames_[i]) {
            frames_[i]->SetHidden(true);
        }
    }
    // Deferred while the pass runs: the content's own button may be what closes the window.
    if (UIWnd* content = FindChild(kContentName)) {
        RemoveChild(content);
    }
}

void UIQuestWnd::CloseAndReport()
{
    // Closing comes first, so the parent already finds the window hidden when it gets the report.
    // The base handler is called by name because this class's own OnCommand is meant for commands
    // from the buttons.
    Close();
    UIWnd::OnCommand(this);
}

int UIQuestWnd::OnKeyDown(int key, int lparam)
{
    UIWndPass pass;
    // A hidden window has nothing to close: its stopped timer would otherwise close it again.
    if (parent && !IsHidden() && CanCloseByAnyKey()) {
        CloseAndReport();
    }
    // The children get the key even when it has just closed the window; the pass opened above
    // keeps the removed scene in place until the loop is done.
    for (int i = 0; i < GetChildCount(); ++i) {
        if (UIWnd* child = GetChild(i)) {
            child->OnKeyDown(key, lparam);
        }
    }
    return 0;
}

int UIQuestWnd::OnKeyUp(int key, int lparam)
{
    UIWndPass pass;
    for (int i = 0; i < GetChildCount(); ++i) {
        if (UIWnd* child = GetChild(i)) {
            child->OnKeyUp(key, lparam);
        }
    }
    return 0;
}

int UIQuestWnd::OnMouseMove(int keys, int lparam)
{
    UIWndPass pass;
    for (int i = 0; i < GetChildCount(); ++i) {
        if (UIWnd* child = GetChild(i)) {
            child->OnMouseMove(keys, lparam);
        }
    }
    return 0;
}

int UIQuestWnd::OnCommand(UIWnd* source)
{
    UIWndPass pass;
    if (parent && !IsHidden()
        && (Named(source, "Close") || Named(source, "DialogClose") || Named(source, "DialogClose2"))) {
        CloseAndReport();
    }
    // The button's command still goes on to the base handler, after the window's own report.
    return UIWnd::OnCommand(source);
}

int UIQuestWnd::Update(int ms)
{
    timer.Update(ms);
    return UIWnd::Update(ms);
}

int UIQuestWnd::Draw()
{
    if (IsHidden()) {
        return 0;
    }
    // The drawing order is fixed here instead of being left to the child list: back, scene body,
    // frame, then scene overlay. The frame therefore covers the edges of the body, while the
    // overlay lies on top of the frame.
    for (UIWnd* back : backs_) {
        if (back && !back->IsHidden()) {
            back->Draw();
        }
    }
    QuestGui::UIQuestContent* content = Content();
    if (content) {
        content->DrawBody();
    }
    for (UIWnd* frame : frames_) {
        if (frame && !frame->IsHidden()) {
            frame->Draw();
        }
    }
    if (content) {
        content->DrawOverlay();
    }
    return 0;
}

} // namespace Interface
