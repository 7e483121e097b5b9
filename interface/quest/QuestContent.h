#pragma once

#include "core/ui/WndWithMouseTest.h"
#include "core/util/Timer.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace QuestGui {

// A value that runs once from one end to the other at a constant rate.
class Slide {
public:
    void Start(int periodMs, float fromValue, float toValue);
    // True in the step in which it reaches its end.
    bool Update(int ms);
    float Value() const;
    int Rounded() const;
    bool Running() const { return running_; }
    bool Done() const { return done_; }

private:
    float from_ = 0.0f;
    float to_ = 0.0f;
    int period_ = 0;
    int elapsed_ = 0;
    bool running_ = false;
    bool done_ = false;
};

// Two figures sliding in from outside their places, the left one from its left, the right one from
// its right; while they move, the scene is clipped to the rectangle of their final places, so they
// come out from behind its edges.
class WalkIn {
public:
    static constexpr int kPeriodMs = 750;

    // Nothing is set up (and Update reports the end at once) when a figure is missing.
    void Start(UIWnd* left, UIWnd* right, int widen);
    // True in the step in which the right figure reaches its place.
    bool Update(int ms);
    bool Active() const { return active_; }
    void BeginClip() const;
    static void EndClip();
    // The clip rectangle of the final places: left's top-left to right's bottom-right.
    int clipX1 = 0, clipY1 = 0, clipX2 = 0, clipY2 = 0;

private:
    UIWnd* left_ = nullptr;
    UIWnd* right_ = nullptr;
    Slide leftX_;
    Slide rightX_;
    bool active_ = false;
    bool pendingEnd_ = false;
};

// Children shown one after another, one every period; one period after the last, it is done.
class RevealList {
public:
    static constexpr int kPeriodMs = 300;

    void Add(UIWnd* item);
    void Start();
    // True in the step in which it is done.
    bool Update(int ms);
    void ShowAll();
    const std::vector<UIWnd*>& Items() const { return items_; }

private:
    std::vector<UIWnd*> items_;
    std::size_t next_ = 0;
    Timer timer_{0, kPeriodMs, Timer::kStopped};
};

// The scene inside the quest window. A click, Escape or Space skips its animation; the window
// draws its body under the frame and its overlay over it.
class UIQuestContent : public Core::UIWndWithMouseTest {
public:
    // The window keys of section "Main", then the children the class names, each moved by the
    // content's position.
    void Load(const char* file, const char* section) override;
    int OnKeyDown(int key, int lparam) override;

    virtual void DrawBody() { Draw(); }
    virtual void DrawOverlay() { }
    virtual void SkipAnimation() { }

protected:
    // The sections loaded as children, in order (the first lies on top).
    virtual std::vector<const char*> ChildSections() const = 0;
    // After the children are loaded.
    virtual void OnLoaded() { }
    // True for a scene laid out on the window: it keeps the position given before the load.
    virtual bool KeepsPlacedPosition() const { return false; }
    void Hide(const char* child) const;
    void Show(const char* child) const;
    void StartTyping(const char* child) const;
    void FinishTyping(const char* child) const;
};

// The scene of a quest type at the window's position and its frame style (0 to 2). Types outside
// 1 to 14 have no scene and frame style 0.
std::pair<UIQuestContent*, int> CreateQuestContent(int questType, int x, int y);

} // namespace QuestGui
