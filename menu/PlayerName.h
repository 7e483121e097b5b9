#pragma once

#include "menu/Dialog.h"

class PlayerList;

namespace Menu {

// Asks for a new player's name. The OK button shows only for a name that can be made; Enter
// confirms whatever is typed, so a typed existing name selects that player.
class UIPlayerName : public UIDialog {
public:
    static constexpr const char* kIniPath = "data/menu/playerName.ini";

    static UIPlayerName* Create(PlayerList* list, UIWnd* opener);

    void Load(const char* file, const char* section) override;
    int Update(int ms) override;
    int OnChar(int character, int lparam) override;
    int OnKeyDown(int key, int lparam) override;
    int OnCommand(UIWnd* source) override;

    PlayerList* list = nullptr;

private:
    const char16_t* TypedName() const;
    // The typed text would make a player section that cannot be told apart from another (empty
    // while there is no player, or another player's name in other letter case).
    bool Refused() const;

    // An empty name was refused: the message stays until something is typed.
    bool refusedEmpty_ = false;
};

// Whether a character may be typed into a player name.
bool IsPlayerNameCharacter(int character);
// The player whose name equals the text in every unit, ASCII letters compared without case (the
// profile store's sections match that way); -1 when none.
int FindPlayerIgnoringCase(const PlayerList& list, const char16_t* name);

} // namespace Menu
