#include "app/Wiring.h"

#include "game/GameScreenLinks.h"
#include "game/LevelParts.h"
#include "game/LevelStatistics.h"
#include "interface/HintPopups.h"
#include "interface/LevelInterface.h"
#include "interface/ResourceValue.h"
#include "interface/ScreenLinks.h"
#include "map/HintPopups.h"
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

Interface::cHintPopups hintPopups;
Interface::cLevelInterfacePart levelInterface;
cScreenLinks screenLinks;

} // namespace

void WireModules()
{
    Interface::RegisterResourceValueWidget();
    Menu::RegisterMenuWidgets();
    Map::SetHintPopups(&hintPopups);
    Game::SetLevelInterface(&levelInterface);
    Game::SetGameScreenLinks(&screenLinks);
}

void UnwireModules()
{
    Map::SetHintPopups(nullptr);
    Game::SetLevelInterface(nullptr);
    Game::SetGameScreenLinks(nullptr);
}
