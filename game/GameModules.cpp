#include "game/GameModules.h"

#include "game/Achievements.h"
#include "interface/AchievementInterface.h"
#include "interface/Interface.h"
#include "interface/InterfaceRoot.h"
#include "menu/PlayerList.h"

#include "game/GameCoreParts.h"
#include "game/GameFlowHooks.h"
#include "game/GameScreenLinks.h"
#include "interface/Registration.h"
#include "map/MapFlowHooks.h"

namespace Game {

namespace {

// The achievements' links: the current player's counters and the in-level achievements panel.
class cAchievementLinksImpl : public cAchievementLinks {
public:
    const int32_t* PlayerCounters() override
    {
        return Players().Current() >= 0 ? Players().record.achievements : nullptr;
    }
    void ShowAchievement(const MedalIcon& medal, const char16_t* text, IntPoint start) override
    {
        auto* panel = Interface::Root
            ? dynamic_cast<Interface::UIAchievementInterface*>(Interface::Root->Achievements())
            : nullptr;
        if (panel) {
            panel->ShowAchievement(medal, text, start);
        }
    }
};

cAchievementLinksImpl achievementLinks;

} // namespace

void RegisterGameModules()
{
    SetAchievementLinks(&achievementLinks);
    RegisterFlowHooks();
    Map::RegisterFlowHooks();
    Map::InstallModelHooks();
    Interface::RegisterInterface();
    RegisterGameCoreParts();
    RegisterGameScreenLinks();
}

} // namespace Game
