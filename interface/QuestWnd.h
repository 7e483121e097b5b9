#pragma once

#include "core/util/Timer.h"
#include "engine/ui/Wnd.h"

#include <initializer_list>

namespace QuestGui {
class UIQuestContent;
}

namespace Interface {

// The quest window: a framed dialog in one of three styles around a small scene. It is made once
// and reused; each quest places a new scene in it. For five seconds only its close buttons close it
// (a click or key meanwhile skips the scene's animation); after that any key or click does. It
// reports itself to its parent ("QuestWnd") when it closes.
class UIQuestWnd : public UIWnd {
public:
    static constexpr const char* kName = "QuestWnd";
    static constexpr int kCloseAfterMs = 5000;
    static constexpr int kStyles = 3;

    UIQuestWnd();

    // The window keys of section "Main", then the six layers with their pieces.
    void Load(const char* file, const char* section) override;
    int OnKeyDown(int key, int lparam) override;
    int OnKeyUp(int key, int lparam) override;
    int OnMouseMove(int keys, int lparam) override;
    int OnCommand(UIWnd* source) override;
    int Update(int ms) override;
    int Draw() override;

    // Shows the window with the frame of the style (0 to 2; others show no frame) around the
    // content, which the window takes over; a content still shown is deleted first.
    void Place(int style, QuestGui::UIQuestContent* content);
    // Hides the window and its layers and deletes the content.
    void Close();
    QuestGui::UIQuestContent* Content() const;
    bool CanCloseByAnyKey() const { return timer.IsStopped(); }

    Timer timer;

private:
    UIWnd* AddLayer(
        UIWnd* layer, const char* file, const char* name, std::initializer_list<const char*> pieces);
    void CloseAndReport();

    UIWnd* backs_[kStyles] = {};
    UIWnd* frames_[kStyles] = {};
};

} // namespace Interface
