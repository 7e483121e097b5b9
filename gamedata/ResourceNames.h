#pragma once

#include "core/containers/FixedString.h"
#include "gamedata/ResourceKind.h"

namespace Game {

// The game-wide table of the twelve resource names, created with the other game-wide records at
// start-up and deleted at shutdown. Readers that need it test Instance() first.
class ResourceNames {
public:
    ResourceNames();

    // Creates the table when there is none.
    static void Create();
    static void Destroy();
    // Null outside start-up .. shutdown.
    static ResourceNames* Instance();

    // The kind's name; empty for a kind outside 0..11 and while the table does not exist.
    static const char* GetName(int kind);
    // The kind whose name equals the text without regard to case; kNoResource for null, empty
    // or unknown text, and while the table does not exist.
    static int FindKind(const char* text);

private:
    FixedString<52> names_[kResourceCount];
};

// The translated display name of a resource bonus: "#BONUS_NAME_" followed by the kind's name,
// "#BONUS_NAME_" alone for a kind outside 0..11.
const char16_t* GetBonusName(int kind);

} // namespace Game
