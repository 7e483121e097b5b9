#pragma once

#include "core/ui/MenuWithFade.h"

#include <cstdint>

namespace Menu {

// A screen that shows progress while work runs: a progress bar "Bar", then (when the screen has a
// "PressAnyKey" child) the wait for a key, then the closing fade. Each loading screen defines its
// steps and what follows.
class UILoadingMenu : public Core::UIMenuWithFade {
public:
    enum LoadState { kLoading = 0, kWaitingForKey = 1, kFadingOut = 2 };

    int OnKeyDown(int key, int lparam) override;
    int OnMouseMove(int keys, int lparam) override;
    int OnCommand(UIWnd* source) override;
    int Update(int ms) override;

    virtual void OnLoaded();
    virtual void Close();
    virtual void OnFinished() = 0;
    // One piece of work; true once everything is done.
    virtual bool Step() = 0;

    int32_t loadState = kLoading;
    int32_t progress = 0;
    int32_t total = 0;
    uint8_t firstStep = 1;
};

// The application-loading screen: the eleven start-up stages, one per game step.
class UIGameLoading : public UILoadingMenu {
public:
    static constexpr const char* kIniPath = "data/menu/applicationLoading.ini";
    static UIWnd* Create();

    void Load(const char* file, const char* section) override;
    bool Step() override;
    void OnFinished() override;
};

// The level-loading screen: the level's steps on the loading thread, beside a hint and the list
// of the level's tasks.
class UILevelLoading : public UILoadingMenu {
public:
    static constexpr const char* kIniPath = "data/menu/levelLoading.ini";
    // The task list is the game core's current one (read before the screen is made).
    static UIWnd* Create(int hint);

    explicit UILevelLoading(int hint)
        : hint_(hint)
    {
    }
    void Load(const char* file, const char* section) override;
    bool Step() override;
    void OnFinished() override;

private:
    int hint_ = 0;
};

// One page of loading hints: the sections of "data/menu/LoadingHints/hint<n>.ini" and the hints
// file's "Frame".
class UILoadingHint : public UIWnd {
public:
    static constexpr const char* kIniPath = "data/menu/LoadingHints/hints.ini";
    explicit UILoadingHint(int number)
        : number_(number)
    {
    }
    void Load(const char* file, const char* section) override;

private:
    int number_ = 0;
};

// The level's visible tasks as pads in a box.
class UILoadingTasks : public UIWnd {
public:
    static constexpr const char* kIniPath = "data/menu/loadingTasks.ini";
    void Load(const char* file, const char* section) override;
};

} // namespace Menu
