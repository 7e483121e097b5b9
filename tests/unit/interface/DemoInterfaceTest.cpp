#include "core/events/EventIds.h"
#include "engine/ini/Ini.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "game/GameModel.h"
#include "gamedata/ResourceNames.h"
#include "gamedata/ResourceStore.h"
#include "interface/InterfaceRoot.h"
#include "interface/ResourceValue.h"
#include "support/RenderHarness.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <memory>

using testing_support::RenderHarness;

namespace {

void IgnoreBox(const char*, const char*) { }

// The demo data's interface over a running level's clock, score and stock, drawn headless and
// kept as a picture in the build folder.
TEST(DemoInterface, ScreenshotShowsThePanels)
{
    // The layouts name their files from the game folder: a test folder whose data is the demo's.
    testing_support::DemoDataFolder folder;
    RenderHarness harness;
    grSetSpriteMessageBox(IgnoreBox);

    Game::ResourceNames::Create();
    Interface::RegisterResourceValueWidget();
    Game::ResourceStore::Create();
    Game::ResourceStore::Instance()->Add(Game::RES_WOOD, 12, false, IntPoint{});
    Game::cGameModel model;
    model.clock.value = 605000;
    model.clockPhase = Game::CLOCK_LEVEL_TIME;
    model.timeRecord.score = 250;
    Game::GameModel = &model;

    std::unique_ptr<Interface::UIInterface> root(Interface::UIInterface::Create());
    root->OnEvent(Game::EventRecord(Game::EV_LEVEL_INIT));
    // Half a blink: the start message at full strength.
    for (int i = 0; i < 20; ++i) {
        root->Update(25);
    }
    EXPECT_EQ(std::u16string(root->FindChild("TimeInterface")->FindChild("TimeNum")->text), u"10:05");

    grBeginFrame();
    const uint32_t background = harness.Pixel(400, 600);
    root->Draw();
    EXPECT_TRUE(harness.SavePng(GAME_BINARY_DIR "/interface-demo.png"));

    const struct {
        int x, y;
        const char* what;
    } panels[] = {
        {512, 4, "resource slab"},
        {40, 70, "clock plate"},
        {40, 738, "Menu button"},
        {512, 340, "start message"},
        {3, 400, "left edge"},
        {1010, 758, "bottom-right corner"},
    };
    for (const auto& p : panels) {
        EXPECT_NE(harness.Pixel(p.x, p.y), background) << p.what;
    }

    root.reset();
    Game::GameModel = nullptr;
    Game::ResourceStore::Destroy();
    Game::ResourceNames::Destroy();
    grSetSpriteMessageBox(nullptr);
}

} // namespace
