/*
 * Fills the popup with a building's next upgrade in place of its ordinary operation. Waiting,
 * fading and placing come from the base class, whose Draw calls the FillHint here. The parent's
 * orderPending decides whether an obstacle is shown as a refusal, and SetHidden clears it when a
 * hidden popup is opened.
 */
#include "map/objects/IconUpgradeInfo.h"

#include "core/ini/Translation.h"
#include "gamedata/WorkerOperationKind.h"
#include "map/Building.h"
#include "map/Map.h"
#include "map/SubjectObject.h"
#include "map/WorkersQuery.h"

#include <algorithm>

namespace Icon {

cUpgradeInfo::cUpgradeInfo(Map::cHintWindow* hintWindow)
    : cObjectInfo(hintWindow)
{
}

Map::cObject* cUpgradeInfo::Clone() const
{
    auto* copy = new cUpgradeInfo(window);
    CopyPopupTo(*copy);
    return copy;
}

void cUpgradeInfo::SetHidden(bool hidden)
{
    // Opening the popup starts a new look at the upgrade: a refusal seen before is forgotten.
    if (!hidden && HasFlag(Map::Hidden)) {
        if (Map::cSubjectObject* parent = ParentSubject()) {
            parent->SetOrderPending(0);
        }
    }
    // This call comes last because showing the popup clears the Hidden flag tested above.
    cObjectInfo::SetHidden(hidden);
}

bool cUpgradeInfo::FillHint(IntPoint point, int alpha, Map::HintContent& out)
{
    Map::cSubjectObject* parent = ParentSubject();
    if (!Map::WorkersQuery() || !parent || !window) {
        return false;
    }
    using Rows = Map::HintContent::Rows;
    BeginContent(point, alpha, out);
    // The bar stays off unless an upgrade is running, when GetProgress fills these three fields
    // below.
    out.barShown = false;
    out.barEmpties = false;
    out.barRatio = 0.0f;
    if (LacksPath(*parent)) {
        out.name = parent->GetDisplayName();
        out.stateKey = parent->GetStateHintKey();
        out.operationKey = "#OBJECT_HINT_NOPATH";
        out.refused = true;
        out.rows = Rows::kNone;
        return true;
    }
    bool affordable = parent->FillOperationCost(Game::OPERATION_UPGRADE, out.cost, true);
    bool pending = parent->orderPending != 0;
    bool shortfall = pending && !affordable;

    auto* building = dynamic_cast<Map::cBuilding*>(parent);
    bool upgrading = building && building->state == Map::BuildingUpgrading;
    if (building) {
        int next = building->upgradeLevel + 1;
        int kind = building->GetProducedResource();
        if (Game::IsResourceKind(kind)) {
            // With upgradeLevelMax 3, a building at level 1 shows the output of level 2; at level
            // 2 the next would be 3, so the gain is 0.
            out.gain.amounts[kind] = next < building->upgradeLevelMax ? building->GetOutputAtLevel(next) : 0;
        }
        if (upgrading) {
            building->GetProgress(out.barShown, out.barRatio, out.barEmpties);
        }
    }

    title_ = parent->GetDisplayName() ? parent->GetDisplayName() : u"";
    title_ += u' ';
    if (!upgrading) {
        title_ += GetTranslation("#OBJECT_HINT_UPGRADE");
    }
    // The text lives in the member because the content is read after this method has returned.
    out.name = title_.c_str();

    // A lack of workers is reported only when the resources suffice; otherwise the shortfall is
    // shown by the rows below.
    if (affordable && pending && parent->needsWorkers && Map::WorkersQuery()->CountFreeWorkers(false) == 0) {
        out.stateKey = parent->GetStateHintKey();
        out.operationKey = "#OBJECT_HINT_NOFREEWORKER";
        out.refused = true;
        out.rows = Rows::kNone;
        return true;
    }
    out.rows = Rows::kCostAndGain;
    out.stateKey = nullptr;
    out.operationKey = parent->GetOperationHintKey();
    out.refused = shortfall;
    out.count
        = std::max(Game::ResourceSet::CountPositive(out.cost), Game::ResourceSet::CountPositive(out.gain));
    out.shortfallMode = true;
    out.shortfall = shortfall;
    return true;
}

} // namespace Icon
