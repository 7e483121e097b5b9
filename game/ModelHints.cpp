// The game model's hints: when an order cannot be carried out, the objects that
// would help are highlighted and the level's hint marker points at one of them.

#include "core/events/EventManager.h"
#include "core/util/ShuffleIds.h"
#include "game/GameModel.h"
#include "game/WorkersController.h"
#include "gamedata/ResourceSet.h"
#include "gamedata/ResourceStore.h"
#include "map/Map.h"
#include "map/Object.h"
#include "map/SubjectObject.h"
#include "map/objects/KindQueries.h"
#include "map/path/PathFinder.h"

#include <vector>

namespace Game {

namespace {

constexpr uint8_t kObstacleMask = 1;
constexpr uint8_t kWalkMask = 3;

// Ids are resolved at the moment of use, so an object that has left the map meanwhile gives null,
// as does a missing map.
Map::cObject* FindObject(int id)
{
    return Map::MainMap ? Map::MainMap->FindObjectById(id) : nullptr;
}

Map::cObject* FindBarn()
{
    return Map::MainMap ? Map::MainMap->FindObjectByType("building", "barn") : nullptr;
}

// Accepts null so that the result of a lookup can be passed on directly.
void Highlight(Map::cObject* object)
{
    if (object) {
        object->SetHighlight(true);
    }
}

} // namespace

// Points the marker at the object unless fog covers it; whether the marker took
// it.
static bool ShowHintMarker(const cGameModel& model, Map::cObject* object, bool force)
{
    // Under fog the marker would give away an object the player has not discovered yet.
    if (!object || model.IsCoveredByFog(object->RoundedPosition())) {
        return false;
    }
    return Map::ShowHintMarker(object->id, force);
}

// Chooses, among the blockers between the barn and the object, the one whose route from the barn
// through the blocker to the object is shortest. Nothing is shown when no blocker has both legs of
// that route.
void cGameModel::HintBlockedPath(int objectId)
{
    Map::cMap* map = Map::MainMap;
    Map::cPathFinder* finder = Map::MainPathFinder;
    Map::cObject* object = FindObject(objectId);
    Map::cObject* barn = FindBarn();
    if (!map || !finder || !object || !barn) {
        return;
    }
    Map::BlockerList blockers;
    finder->CollectBlockers(barn, object, &blockers);
    Map::cObject* winner = nullptr;
    int best = 0;
    for (int i = 0; i < blockers.Count(); ++i) {
        Map::cObject* blocker = FindObject(blockers.At(i));
        if (!blocker) {
            continue;
        }
        int toBlocker = finder->PathLengthTo(kObstacleMask, barn, blocker);
        int toObject = finder->PathLengthTo(kObstacleMask, blocker, object);
        // A length of -1 means there is no path, and adding it to the other leg would make the
        // blocker look nearer than it is.
        if (toBlocker == -1 || toObject == -1) {
            continue;
        }
        int detour = toBlocker + toObject;
        // Legs of 4 and 9 give 13, legs of 6 and 5 give 11, so the second blocker wins. On a tie
        // the earlier one stays, because the comparison is strict.
        if (!winner || detour < best) {
            winner = blocker;
            best = detour;
        }
    }
    if (!winner) {
        return;
    }
    // Another operable obstacle may lie over the winner. The hint then goes to the one on top,
    // since that is the one found at this position; anything on top that is no obstacle leaves the
    // winner as it was.
    Map::cObject* top = map->HitTest(Map::HitSkipHidden | Map::HitOperableOnly, winner->RoundedPosition());
    if (top && top->HasFlag(Map::Obstacle)) {
        winner = top;
    }
    Highlight(winner);
    // The marker may be refused because of fog, but the highlight above stays either way.
    ShowHintMarker(*this, winner, false);
}

// Gathers the uncovered sources of each missing kind into one list of ids, highlights them all and
// then lets PointNearestSource place the single marker. The map is required, while the barn is
// needed only for the marker.
void cGameModel::HintMissingResources(const ResourceSet& missing)
{
    Map::cMap* map = Map::MainMap;
    if (!map) {
        return;
    }
    std::vector<int32_t> collected;
    // The sources of the bonuses collected so far: such a building is not offered
    // besides.
    std::vector<int32_t> bonusSources;
    int buildingsAndChangers = 0;
    for (int k = kFirstGoods; k <= kLastGoods; ++k) {
        // A kind that is not lacking gets no sources and no shortage event.
        if (missing.amounts[k] <= 0) {
            continue;
        }
        Map::ObjectIterator bonuses;
        bonuses.Init("bonus", nullptr);
        while (Map::cObject* bonus = bonuses.Next()) {
            int kind = kNoResource;
            int source = -1;
            // A bonus under fog adds neither its id nor its source, so the building it came from
            // can still be offered below.
            if (Map::BonusResource(bonus, &kind, &source) && kind == k
                && !IsCoveredByFog(bonus->RoundedPosition())) {
                collected.push_back(bonus->id);
                bonusSources.push_back(source);
            }
        }
        Map::ObjectIterator production;
        production.Init("building", nullptr);
        while (Map::cObject* building = production.NextProductionBuilding()) {
            int kind = kNoResource;
            if (!Map::ProducedResource(building, &kind) || kind != k) {
                continue;
            }
            // Compares the building with the sources recorded so far; a bonus without a source
            // recorded -1.
            bool sourceOfBonus = false;
            for (int32_t source : bonusSources) {
                sourceOfBonus = sourceOfBonus || source == building->id;
            }
            if (!sourceOfBonus && !IsCoveredByFog(building->RoundedPosition())) {
                collected.push_back(building->id);
                ++buildingsAndChangers;
            }
        }
        Map::ObjectIterator changers;
        changers.Init("moneyChanger", nullptr);
        while (Map::cObject* changer = changers.Next()) {
            int kind = kNoResource;
            if (Map::MoneyChangerResource(changer, &kind) && kind == k
                && !IsCoveredByFog(changer->RoundedPosition())) {
                collected.push_back(changer->id);
                ++buildingsAndChangers;
            }
        }
        // Posted for each missing kind, even when no source for it was found on the map.
        EventRecord shortage(EV_RESOURCE_SHORTAGE);
        shortage.resource = k;
        PostEvent(shortage);
    }
    // Runs after the shortage events, whose observers may have changed the map. The ids are
    // therefore looked up again, and Highlight ignores those that no longer resolve.
    for (int32_t id : collected) {
        Highlight(FindObject(id));
    }
    Map::cObject* barn = FindBarn();
    if (barn) {
        PointNearestSource(collected, barn->GetSupportPosition(0), buildingsAndChangers);
    }
}

// Splits the candidates by position at n and points the marker at the nearest reachable one of the
// first part, falling back to the second. With five candidates and n = 2, indices 0 and 1 are
// tried first, then 2 to 4.
void cGameModel::PointNearestSource(const std::vector<int32_t>& candidates, IntPoint from, int n)
{
    Map::cPathFinder* finder = Map::MainPathFinder;
    if (!finder) {
        return;
    }
    int count = static_cast<int>(candidates.size());
    // Limited to the list's size so that neither part reaches past its end.
    int first = n < count ? n : count;
    // The first group, then the second when none of the first can be reached.
    const int bounds[2][2] = {{0, first}, {first, count}};
    for (const auto& group : bounds) {
        Map::cObject* nearest = nullptr;
        int best = 0;
        for (int i = group[0]; i < group[1]; ++i) {
            Map::cObject* object = FindObject(candidates[static_cast<size_t>(i)]);
            if (!object) {
                continue;
            }
            IntPoint to = object->RoundedPosition();
            Map::Path path;
            finder->FindPath(path, from, to, kWalkMask, nullptr);
            // An empty path means the object cannot be reached from the start point, so it does
            // not compete however near it lies.
            if (path.Empty()) {
                continue;
            }
            // Uses the same mask as the search above, so that reachability and length are judged
            // by the same rules.
            int length = finder->PathLength(to, from, kWalkMask);
            if (!nearest || length < best) {
                nearest = object;
                best = length;
            }
        }
        if (nearest) {
            // Only the nearest candidate is offered to the marker. If it is refused, neither a
            // farther candidate nor the second part is tried.
            ShowHintMarker(*this, nearest, false);
            return;
        }
    }
}

void cGameModel::HintRequirements(int objectId)
{
    // The cast also yields null for a null object, so this one test covers an unknown id and an
    // object of another class.
    auto* subject = dynamic_cast<Map::cSubjectObject*>(FindObject(objectId));
    if (!subject) {
        return;
    }
    ResourceSet gain;
    ResourceSet cost;
    // Only cost is used further. The stock is not subtracted here, unlike in HintUpgradeCost:
    // whatever CheckCost puts into cost is treated as missing.
    subject->CheckCost(gain, cost);
    HintMissingResources(cost);
}

void cGameModel::HintUpgradeCost(int objectId)
{
    Map::cObject* object = FindObject(objectId);
    ResourceSet cost;
    if (!object || !Map::UpgradeCost(object, cost.amounts)) {
        return;
    }
    ResourceStore* store = ResourceStore::Instance();
    // Without a store the stock counts as empty and the full cost is missing. A cost of 30 against
    // a stock of 20 leaves 10 to hint at; kinds the stock covers are skipped by
    // HintMissingResources.
    const ResourceSet& stock = store ? store->Amounts() : ResourceSet::Empty;
    HintMissingResources(ResourceSet::ClampedDifference(cost, stock));
}

void cGameModel::HintHarvestOption(int kind)
{
    if (!IsResourceKind(kind)) {
        return;
    }
    Map::ObjectIterator options;
    options.Init("bonus", "harvestOption");
    while (Map::cObject* option = options.Next()) {
        int opens = kNoResource;
        // The first option that opens the kind ends the search, even when the marker refuses it.
        if (Map::HarvestOptionResource(option, &opens) && opens == kind) {
            Highlight(option);
            ShowHintMarker(*this, option, false);
            return;
        }
    }
}

void cGameModel::HintFields()
{
    Map::ObjectIterator fields;
    fields.Init("vegetableField", nullptr);
    while (Map::cObject* object = fields.Next()) {
        auto* field = dynamic_cast<Map::cSubjectObject*>(object);
        // The marker is tried before the highlight here, so a field it refuses, such as one under
        // fog, is not highlighted either.
        if (field && !field->ordersDisabled && ShowHintMarker(*this, field, false)) {
            Highlight(field);
        }
    }
}

void cGameModel::HintAltars()
{
    std::vector<int32_t> altars;
    Map::ObjectIterator iterator;
    iterator.Init("altar", nullptr);
    while (Map::cObject* altar = iterator.Next()) {
        if (Map::IsInactiveAltar(altar)) {
            altars.push_back(altar->id);
        }
    }
    // The first element is read below, so an empty list has to end here.
    if (altars.empty()) {
        return;
    }
    // Shuffling and taking the first picks one inactive altar at random, so repeated hints need
    // not point at the same one. This is the only hint here that passes force as true.
    ShuffleIds(altars.data(), static_cast<int>(altars.size()));
    Map::cObject* first = FindObject(altars[0]);
    Highlight(first);
    ShowHintMarker(*this, first, true);
}

} // namespace Game
