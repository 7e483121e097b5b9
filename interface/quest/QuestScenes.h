#pragma once

#include "interface/quest/QuestContent.h"

#include <cstdint>

namespace QuestGui {

// The map that joins (types 1 and 2): its left half fades in; in the second form both halves fade
// in, slide 15 pixels toward each other and the seam shows. The sparkles lie over the frame.
class UIMapQuest : public UIQuestContent {
public:
    static constexpr int kFadeMs = 1500;
    static constexpr int kSlideMs = 1000;
    static constexpr int kSlidePixels = 15;

    explicit UIMapQuest(bool secondForm);

    int Update(int ms) override;
    void DrawBody() override;
    void DrawOverlay() override;

    bool secondForm = false;
    int stage = 0;

protected:
    std::vector<const char*> ChildSections() const override;
    void OnLoaded() override;
    bool KeepsPlacedPosition() const override { return true; }

private:
    Slide fade_;
    Slide leftX_;
    Slide rightX_;
};

// The scenes in which two figures walk in and talk in two clouds, after which a list of items shows
// piece by piece. Stage 0 is the walk-in; its end shows Cloud1 and starts Text1 (stage 1). The
// reveal runs in the scene's reveal stage, and its end moves on to the next stage.
class UITalkScene : public UIQuestContent {
public:
    // What tells one talking scene from another.
    struct Cast {
        std::vector<const char*> sections; // the children, in order
        const char* leftFigure;
        const char* rightFigure;
        std::vector<const char*> items; // the list, in the order it shows (those that exist)
        int revealStage;
    };

    int Update(int ms) override;
    int Draw() override;

    int stage = 0;

protected:
    explicit UITalkScene(Cast cast);
    std::vector<const char*> ChildSections() const override;
    // The clouds hidden, the list taken, the walk-in started.
    void OnLoaded() override;

    WalkIn walkIn_;
    RevealList reveal_;

private:
    Cast cast_;
};

// A man and the shaman meet (types 3 and 5): they walk in, speak in two clouds, then the recipe
// (milk plus honey, or the bridge and the goal) shows piece by piece.
class UIShamanQuest1 : public UITalkScene {
public:
    UIShamanQuest1();
    int OnCommand(UIWnd* source) override;
    void SkipAnimation() override;
};

// The school scenes (types 8, 13, 14): the man and the shaman walk in and speak, then the grain
// pad shows piece by piece.
class UISchool : public UITalkScene {
public:
    UISchool();
    int OnCommand(UIWnd* source) override;
    void SkipAnimation() override;
};

// The snake (type 6): it meets the man, blinks while it speaks, crawls off shrinking, and the
// shaman comes to tell the rest in four more texts.
class UISnakeQuest : public UIQuestContent {
public:
    static constexpr int kBlinkMs = 250;
    static constexpr int kLeaveMs = 500;
    static constexpr int kShamanMs = 750;
    static constexpr int kClipWiden = 5;

    int Update(int ms) override;
    int OnCommand(UIWnd* source) override;
    int Draw() override;
    void SkipAnimation() override;

    int stage = 0;

protected:
    std::vector<const char*> ChildSections() const override;
    void OnLoaded() override;

private:
    void StartLeaving();
    void StartShaman();

    WalkIn walkIn_;
    Timer blink_{0, kBlinkMs, Timer::kStopped};
    Slide snakeX_, snakeY_, snakeScale_;
    Slide shamanX_;
    int16_t snakeW_ = 0, snakeH_ = 0;
};

// The balloon's and the sledge's scheme fading in (types 7 and 9).
class UIBaloon : public UIQuestContent {
public:
    static constexpr int kFadeMs = 1000;

    int Update(int ms) override;

protected:
    std::vector<const char*> ChildSections() const override;
    void OnLoaded() override;

private:
    Slide fade_;
};

// The keys found so far (types 10 to 12): the earlier ones stand there, the new one fades in.
class UIKey : public UIQuestContent {
public:
    static constexpr int kFadeMs = 2000;

    explicit UIKey(int currentKey);
    int Update(int ms) override;

    int currentKey = 0;
    uint8_t keys[3] = {};

protected:
    std::vector<const char*> ChildSections() const override;
    void OnLoaded() override;

private:
    Slide fade_;
};

// A harvest option offered (type 4): a picture, a name and a text; no animation.
class UIHarvestOptionQuest : public UIQuestContent {
protected:
    std::vector<const char*> ChildSections() const override;
};

} // namespace QuestGui
