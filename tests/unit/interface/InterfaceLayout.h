#pragma once

#include "engine/ini/Ini.h"
#include "interface/ChildClasses.h"
#include "support/TempDir.h"
#include "support/UiFakes.h"

#include <filesystem>
#include <string>

namespace interface_test {

// The interface's layout files in a test folder, small enough to reason about: the root fills the
// screen, the Menu button sits in the bottom-left corner, the clock top-left, the resources at the
// top centre, the tasks at the right edge.
inline constexpr const char* kMainIni = R"([Interface]
x=0
y=0
xs=1024
ys=768

[ResourceInterface]
x=300
y=0
xs=400
ys=60

[Fade]
type=fade
x=0
y=0
xs=1024
ys=768
start=0
fin=128
period=200

[TaskInterface]
x=900
y=100
xs=124
ys=300

[TimeInterface]
x=0
y=0
xs=200
ys=60

[Menu]
type=sprite
stage=1
x=0
y=700
normal=menu.png

[LeftUpEdge]
type=sprite
x=0
y=0
ignore=edge.png

[LeftEdge]
type=sprite
x=0
y=100
ignore=edge.png

[RightEdge]
type=sprite
x=1000
y=100
ignore=edge.png

[UpEdge]
type=sprite
x=100
y=0
ignore=edge.png

[DownEdge]
type=sprite
x=100
y=744
ignore=edge.png

[LeftDownEdge]
type=sprite
x=0
y=744
ignore=edge.png

[RightUpEdge]
type=sprite
x=1000
y=0
ignore=edge.png

[RightDownEdge]
type=sprite
x=1000
y=744
ignore=edge.png
)";

inline constexpr const char* kResourceIni = R"([Slab]
type=sprite
x=0
y=4
ignore=slab.png

[SlabCorner]
type=sprite
x=0
y=4
ignore=corner.png

[ResourcesBox]
type=box
x=300
y=8
xs=400
ys=40
step=4
)";

inline constexpr const char* kGameTimeIni = R"([TimeNum]
type=text
x=10
y=10
xs=80
ys=20

[Scores]
type=text
x=100
y=10
xs=40
ys=20

[ScoresNum]
type=text
x=150
y=10
xs=40
ys=20

[BonusTimeColor]
r=255
g=215
b=0
a=255

[NormalTimeColor]
r=255
g=255
b=255
a=255

[DarkTimeColor]
r=200
g=40
b=40
a=255
)";

inline constexpr const char* kMessageIni = R"([Main]
x=312
y=300
xs=400
ys=100

[Start]
type=sprite
stage=1
x=50
y=20
xs=300
ys=60
normal=start.png
)";

// One counter section per resource kind, 40 x 40, with its icon.
inline std::string CounterSections()
{
    static const char* const kinds[] = {"Worker", "Water", "Wood", "Stone", "Grain", "Cotton", "CowMilk",
        "Honey", "MagicCrystals", "Herbs", "Clothes", "Fur"};
    std::string text;
    for (const char* kind : kinds) {
        text += std::string("\n[") + kind
            + "]\ntype=resourceValue\nxs=40\nys=40\nnumberX=2\nnumberY=14\nimageX=1\nfont=counter.png\n"
            + "ignore=" + kind + ".png\n";
    }
    return text;
}

// Child classes that make no window and do nothing, so that every slot keeps a plain window.
class PlainChildClasses : public Interface::cChildClasses {
public:
    UIWnd* CreateStatistics() override { return nullptr; }
    bool ShowStatistics(UIWnd*, int, const char16_t*, const Game::LevelStatistics&) override { return false; }
    UIWnd* CreateAchievements() override { return nullptr; }
    UIWnd* CreateGameMenu() override { return nullptr; }
    UIWnd* CreateBuildBuilding() override { return nullptr; }
    bool PrepareBuildBuilding(UIWnd*) override { return false; }
    UIWnd* CreateQuestWnd() override { return nullptr; }
    bool PlaceQuest(UIWnd*, int) override { return false; }
    UIWnd* CreateTaskInterface() override { return nullptr; }
    void CreateTaskPads(UIWnd*) override { }
    void ClearTaskPads(UIWnd*) override { }
};

// A test folder as the working folder with the layout files, the fake sprite and font layer with the
// images they name, and an empty table of child classes.
class LayoutFolder {
public:
    LayoutFolder()
        : cwd_(dir_.Path())
    {
        std::filesystem::create_directories(dir_.Path() / "data" / "interface");
        std::filesystem::create_directories(dir_.Path() / "data" / "menu");
        Write("data/interface/main.ini", kMainIni);
        Write("data/interface/resource.ini", std::string(kResourceIni) + CounterSections());
        Write("data/interface/gameTime.ini", kGameTimeIni);
        Write("data/interface/message.ini", kMessageIni);
        fakes.AddSprite("menu.png", 80, 50);
        fakes.AddSprite("edge.png", 24, 24);
        fakes.AddSprite("slab.png", 20, 48);
        fakes.AddSprite("corner.png", 10, 48);
        fakes.AddSprite("start.png", 300, 60);
        static const char* const kinds[] = {"Worker", "Water", "Wood", "Stone", "Grain", "Cotton", "CowMilk",
            "Honey", "MagicCrystals", "Herbs", "Clothes", "Fur"};
        for (const char* kind : kinds) {
            fakes.AddSprite(std::string(kind) + ".png", 32, 30);
        }
        Interface::SetChildClasses(&plainClasses_);
        iniFreeCache();
    }
    ~LayoutFolder()
    {
        Interface::SetChildClasses(nullptr);
        iniFreeCache();
    }
    LayoutFolder(const LayoutFolder&) = delete;
    LayoutFolder& operator=(const LayoutFolder&) = delete;

    void Write(const std::string& path, const std::string& text)
    {
        testing_support::WriteWholeFile(dir_.File(path), text);
        iniFreeCache();
    }

    testing_support::UiFakes fakes;

private:
    testing_support::TempDir dir_;
    testing_support::ScopedCwd cwd_;
    PlainChildClasses plainClasses_;
};

} // namespace interface_test
