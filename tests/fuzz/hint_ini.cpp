// The hint popup's layout "data/hint/hint.ini" from any bytes: the window loads it as the factory
// does at start-up, then fills, lays out and draws each form of popup the map's objects ask for
// (name and state, cost, cost and gain, an exchange, a shortfall, a progress bar) near the middle
// and at the screen's edges.
#include "FuzzFile.h"
#include "gamedata/ResourceNames.h"
#include "interface/HintInfo.h"

#include <cstdint>

namespace {

using Rows = Map::HintContent::Rows;

Map::HintContent Content(Rows rows, IntPoint point, bool compact)
{
    Map::HintContent content;
    content.name = u"Sawmill";
    content.stateKey = "#HINT_STATE_BROKEN";
    content.operationKey = "#HINT_OPERATION_REPAIR";
    content.rows = rows;
    content.point = point;
    content.compact = compact;
    content.count = 2;
    content.halfWidth = 80;
    content.halfHeight = 60;
    content.barShown = true;
    content.barRatio = 0.5f;
    content.cost[Game::RES_WOOD] = 10;
    content.cost[Game::RES_STONE] = 3;
    content.gain[Game::RES_WATER] = 2;
    content.shortfallMode = true;
    content.shortfall = rows == Rows::kCost;
    return content;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QuietMissingSprites();
    EnterFuzzFolder();
    if (!Game::ResourceNames::Instance()) {
        Game::ResourceNames::Create();
    }
    FuzzFile file(Icon::cHintInfo::kHintIni, data, size);
    Icon::cHintInfo window;
    window.Load(Icon::cHintInfo::kHintIni, "Main");
    for (Rows rows : {Rows::kNone, Rows::kCost, Rows::kCostAndGain, Rows::kExchange}) {
        for (IntPoint point : {IntPoint{500, 400}, IntPoint{0, 0}, IntPoint{1024, 768}}) {
            window.Show(Content(rows, point, point.x == 0));
            window.Animate(25);
        }
    }
    return 0;
}
