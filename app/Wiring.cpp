#include "app/Wiring.h"

#include "effects/ParticleEffects.h"
#include "game/Achievements.h"
#include "game/GameScreenLinks.h"
#include "game/LevelParts.h"
#include "game/LevelStatistics.h"
#include "interface/AchievementInterface.h"
#include "interface/ChildClasses.h"
#include "interface/HintPopups.h"
#include "interface/Interface.h"
#include "interface/InterfaceRoot.h"
#include "interface/LevelInterface.h"
#include "interface/ResourceValue.h"
#include "interface/ScreenLinks.h"
#include "map/HintPopups.h"
#include "menu/GameLogo.h"
#include "menu/GameMenu.h"
#include "menu/MenuWidgets.h"
#include "menu/PlayerList.h"
#include "menu/ScreenFlow.h"

namespace {

// The game screen's links: the in-level interface's, completed by the current player and the
// screen flow of the menu layer.
class cScreenLinks : public Interface::cInterfaceScreenLinks {
public:
    bool PlayerWantsTips() override { return Players().record.tips != 0; }
    void TurnPlayerTipsOff() override { Players().record.tips = 0; }
    bool PlayerTipsShown(int level) override
    {
        return level >= 1 && level <= 30 && Players().record.tipsShown[level - 1] != 0;
    }
    const char16_t* PlayerName() override
    {
        PlayerList& players = Players();
        return players.GetName(players.Current());
    }
    void RecordLevelResult(int level, Game::LevelStatistics& statistics) override
    {
        Players().record.RecordLevelResult(level, statistics);
    }
    void RestartLevel() override { ::RestartLevel(); }
    void LevelWon() override { OnLevelWon(); }
};

// The achievements' links: the current player's counters and the in-level achievements panel.
class cAchievementLinks : public Game::cAchievementLinks {
public:
    const int32_t* PlayerCounters() override
    {
        return Players().Current() >= 0 ? Players().record.achievements : nullptr;
    }
    void ShowAchievement(const Game::MedalIcon& medal, const char16_t* text, IntPoint start) override
    {
        auto* panel = Interface::Root
            ? dynamic_cast<Interface::UIAchievementInterface*>(Interface::Root->Achievements())
            : nullptr;
        if (panel) {
            panel->ShowAchievement(medal, text, start);
        }
    }
};

FxManager::cParticleEffects particleEffects;
// The in-level interface's children, with the game menu of the menu layer.
class cChildClasses : public Interface::cChildClasses {
public:
    UIWnd* CreateGameMenu() override { return new Menu::UIGameMenu(); }
};

Interface::cHintPopups hintPopups;
cChildClasses childClasses;
cAchievementLinks achievementLinks;
Interface::cLevelInterfacePart levelInterface;
cScreenLinks screenLinks;

} // namespace

FxManager::cEffects& GameEffects()
{
    return particleEffects;
}

void WireModules(FxManager::cEffects& effects)
{
    Interface::RegisterResourceValueWidget();
    Menu::RegisterGameLogoWidget();
    Menu::RegisterMenuWidgets();
    FxManager::SetEffects(&effects);
    Map::SetHintPopups(&hintPopups);
    Game::SetLevelInterface(&levelInterface);
    Game::SetGameScreenLinks(&screenLinks);
    Game::SetAchievementLinks(&achievementLinks);
    Interface::SetChildClasses(&childClasses);
}

void UnwireModules()
{
    Map::SetHintPopups(nullptr);
    Game::SetLevelInterface(nullptr);
    Game::SetGameScreenLinks(nullptr);
    Game::SetAchievementLinks(nullptr);
    FxManager::SetEffects(nullptr);
    Interface::SetChildClasses(nullptr);
}
