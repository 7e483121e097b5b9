#pragma once

#include "core/events/Observer.h"
#include "engine/ui/Wnd.h"
#include "gamedata/ResourceKind.h"

#include <cstdint>

namespace Map {
class cObject;
}

namespace Interface {

// The resource panel: one counter per resource kind over a row of slab pieces. The events tell it
// which kinds the level uses; a counter once shown stays shown until the next level. The Herbs
// counter is never shown.
class UIResourceInterface : public UIWnd, public Game::cObserver {
public:
    UIResourceInterface();

    // Builds Slab, SlabCorner, ResourcesBox and the twelve counters from the file; the section is
    // not read (the panel's own window keys come from the interface's layout).
    void Load(const char* file, const char* section) override;
    int Draw() override;
    void OnEvent(const Game::EventRecord& event) override;

    // Only kinds 0..3 (Worker, Water, Wood, Stone) shown.
    void ResetShownKinds();
    // Hides exactly the managed counters whose kind is not shown, then lays the box out again.
    void RefreshCounters();
    UIWnd* Counter(int kind) const;

    int32_t shown[Game::kResourceCount] = {};
    int32_t managed[Game::kResourceCount] = {};

private:
    void ShowProducedResources();
    void DrawSlab(int visibleCounters);
};

// What the panel asks of a production building: the kind it produces when it is a
// Map::cResourceBuilding in state Normal, else false. Tests replace it; null puts the real one back.
using NormalProducerQuery = bool (*)(Map::cObject* building, int* kind);
void SetNormalProducerQuery(NormalProducerQuery query);
NormalProducerQuery GetNormalProducerQuery();

} // namespace Interface
