/*
 * Keeps a panel of resource counters in step with the level. Events mark kinds in shown,
 * RefreshCounters turns those marks into hidden or visible counters and has the box arrange them,
 * and Draw writes the current amounts from the resource store over a row of slabs. The resource
 * name ties it together: it is both the layout section a counter is built from and the name
 * Counter finds it by.
 */
#include "interface/ResourceInterface.h"

#include "core/events/EventIds.h"
#include "core/ui/WindowBuilders.h"
#include "gamedata/ResourceNames.h"
#include "gamedata/ResourceStore.h"
#include "interface/ResourceValue.h"
#include "map/Map.h"
#include "map/objects/ResourceBuilding.h"

namespace Interface {

namespace {

bool NormalResourceBuildingProduct(Map::cObject* object, int* kind)
{
    auto* building = dynamic_cast<Map::cResourceBuilding*>(object);
    // Buildings in any other state are passed over, so their product is not shown on their
    // account.
    if (!building || building->state != Map::BuildingNormal) {
        return false;
    }
    *kind = building->GetProducedResource();
    return true;
}

NormalProducerQuery g_normalProducer = NormalResourceBuildingProduct;

constexpr int kFirstShownKinds = 4; // Worker, Water, Wood, Stone

} // namespace

void SetNormalProducerQuery(NormalProducerQuery query)
{
    g_normalProducer = query ? query : NormalResourceBuildingProduct;
}

NormalProducerQuery GetNormalProducerQuery()
{
    return g_normalProducer;
}

UIResourceInterface::UIResourceInterface()
{
    for (int kind = 0; kind < Game::kResourceCount; ++kind) {
        // Herbs is left unmanaged: RefreshCounters skips it, so its counter stays hidden as Load
        // left it even if an event marks the kind as shown.
        managed[kind] = kind == Game::RES_HERBS ? 0 : 1;
    }
    ResetShownKinds();
}

void UIResourceInterface::ResetShownKinds()
{
    for (int kind = 0; kind < Game::kResourceCount; ++kind) {
        shown[kind] = kind < kFirstShownKinds ? 1 : 0;
    }
}

void UIResourceInterface::Load(const char* file, const char*)
{
    for (const char* piece : {"Slab", "SlabCorner"}) {
        if (UIWnd* wnd = CreateChildWidget(file, piece, this, false)) {
            wnd->SetHidden(true);
        }
    }
    // The counters take their section names from this table, so without it the panel has only its
    // slab pieces.
    if (!Game::ResourceNames::Instance()) {
        return;
    }
    UIWnd* box = CreateChildWidget(file, "ResourcesBox", this, false);
    for (int kind = 0; kind < Game::kResourceCount; ++kind) {
        UIWnd* counter = CreateChildWidget(file, Game::ResourceNames::GetName(kind), this, false);
        if (!counter) {
            continue;
        }
        counter->SetTextA("0");
        // Each counter starts hidden; the first RefreshCounters decides which ones appear.
        counter->SetHidden(true);
        if (box) {
            box->AddChild(counter);
        }
    }
}

UIWnd* UIResourceInterface::Counter(int kind) const
{
    // Kinds come straight from events, so one out of range gives null here instead of reaching the
    // name table.
    if (!Game::IsResourceKind(kind)) {
        return nullptr;
    }
    const char* name = Game::ResourceNames::GetName(kind);
    return name && *name ? FindChild(name) : nullptr;
}

void UIResourceInterface::RefreshCounters()
{
    for (int kind = 0; kind < Game::kResourceCount; ++kind) {
        if (!managed[kind]) {
            continue;
        }
        if (UIWnd* counter = Counter(kind)) {
            counter->SetHidden(shown[kind] == 0);
        }
    }
    if (UIWnd* box = FindChild("ResourcesBox")) {
        box->Reset();
    }
}

void UIResourceInterface::ShowProducedResources()
{
    if (Map::MainMap && g_normalProducer) {
        Map::ObjectIterator buildings;
        buildings.Init("building", nullptr);
        while (Map::cObject* building = buildings.NextProductionBuilding()) {
            int kind = Game::kNoResource;
            if (g_normalProducer(building, &kind) && Game::IsResourceKind(kind)) {
                shown[kind] = 1;
            }
        }
    }
    // The refresh runs even when no producer was found, because the level's start relies on it to
    // apply the marks just reset.
    RefreshCounters();
}

void UIResourceInterface::OnEvent(const Game::EventRecord& event)
{
    Game::cObserver::OnEvent(event);
    const int kind = event.resource;
    switch (event.type) {
    case Game::EV_LEVEL_INIT:
        ResetShownKinds();
        ShowProducedResources();
        break;
    case Game::EV_OBJECT_REPAIRED:
    case Game::EV_BUILDING_BUILT:
        ShowProducedResources();
        break;
    case Game::EV_RESOURCE_ADDED:
        if (!Game::IsResourceKind(kind)) {
            break;
        }
        // The box is arranged again only when a kind appears for the first time; later additions
        // leave the layout alone.
        if (!shown[kind]) {
            shown[kind] = 1;
            RefreshCounters();
        }
        if (UIWnd* counter = Counter(kind)) {
            counter->Reset();
        }
        break;
    case Game::EV_RESOURCE_SHORTAGE:
        // The cast also covers a null from Counter, so an invalid kind or a missing counter ends
        // here.
        if (auto* counter = dynamic_cast<UIResourceValue*>(Counter(kind))) {
            counter->StartShortagePulse();
        }
        break;
    case Game::EV_BONUS_RESOURCE:
        if (Game::IsResourceKind(kind)) {
            shown[kind] = 1;
            RefreshCounters();
        }
        break;
    default:
        break;
    }
}

void UIResourceInterface::DrawSlab(int visibleCounters)
{
    UIWnd* slab = FindChild("Slab");
    UIWnd* corner = FindChild("SlabCorner");
    UIWnd* box = FindChild("ResourcesBox");
    if (!slab || !corner || !box) {
        return;
    }
    // Centres the slabs on the box's x, with a corner outside each end. With x 400, four counters,
    // slabs 60 wide and corners 20 wide, left is 400 - 120 - 20 = 260; the slabs start at 280,
    // 340, 400 and 460, and the right corner at 520, so the row ends at 540.
    int left = box->x - visibleCounters * slab->xs / 2 - corner->xs;
    corner->SetHidden(false);
    slab->SetHidden(false);
    corner->x = static_cast<int16_t>(left);
    corner->flip = 1;
    corner->Draw();
    left += corner->xs;
    for (int i = 0; i < visibleCounters; ++i) {
        slab->x = static_cast<int16_t>(left);
        slab->Draw();
        left += slab->xs;
    }
    corner->x = static_cast<int16_t>(left);
    corner->flip = 0;
    corner->Draw();
    // One slab and one corner serve for the whole row, drawn repeatedly at new positions. They are
    // hidden again so that the base Draw does not paint them once more over the counters.
    corner->SetHidden(true);
    slab->SetHidden(true);
}

int UIResourceInterface::Draw()
{
    if (IsHidden()) {
        return 0;
    }
    UIWndPass pass;
    const Game::ResourceStore* store = Game::ResourceStore::Instance();
    if (Game::ResourceNames::Instance() && store) {
        int visible = 0;
        for (int kind = 0; kind < Game::kResourceCount; ++kind) {
            UIWnd* counter = Counter(kind);
            if (!counter) {
                continue;
            }
            // Hidden counters get their text too, so the amount is already right when one appears;
            // only visible ones add to the slab row's length.
            counter->SetTextF("%d", store->Amount(kind));
            if (!counter->IsHidden()) {
                ++visible;
            }
        }
        // The slabs are drawn before the base Draw paints the children, so the counters lie on top
        // of them.
        DrawSlab(visible);
    }
    return UIWnd::Draw();
}

} // namespace Interface
