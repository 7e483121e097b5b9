// The quest scenes' contents (data/quest/*.ini) from any bytes: the input stands for every scene's
// file at once, and each of the fourteen quest types builds its scene from it as the quest window
// does, then runs it for a second, skips its animation and draws its body and overlay.
#include "FuzzFile.h"
#include "engine/ui/Wnd.h"
#include "gamedata/ResourceNames.h"
#include "interface/quest/QuestContent.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr const char* kSceneFiles[] = {"data/quest/map.ini", "data/quest/shaman1.ini", "data/quest/pick.ini",
    "data/quest/shaman2.ini", "data/quest/snake.ini", "data/quest/baloon.ini", "data/quest/school.ini",
    "data/quest/sledge.ini", "data/quest/key.ini", "data/quest/school2.ini", "data/quest/school3.ini"};

constexpr int kSpaceKey = 0x20;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnterFuzzFolder();
    QuietMissingSprites();
    if (!Game::ResourceNames::Instance()) {
        Game::ResourceNames::Create();
    }
    std::vector<std::unique_ptr<FuzzFile>> files;
    for (const char* name : kSceneFiles) {
        files.push_back(std::make_unique<FuzzFile>(name, data, size));
    }
    for (int type = 0; type <= 15; ++type) {
        auto [content, style] = QuestGui::CreateQuestContent(type, 212, 134);
        FuzzCheck(style >= 0 && style <= 2);
        if (!content) {
            continue;
        }
        std::unique_ptr<UIWnd> scene(content);
        for (int t = 0; t < 1000; t += 25) {
            UIWndPass pass;
            scene->Update(25);
        }
        content->DrawBody();
        content->DrawOverlay();
        content->OnKeyDown(kSpaceKey, 0);
        content->SkipAnimation();
        content->DrawBody();
        content->DrawOverlay();
    }
    return 0;
}
