#pragma once

#include "map/objects/IconObjectInfo.h"

#include <string>

namespace Icon {

// The popup of a building's next upgrade, opened by the upgrade sign: the upgrade's cost, the
// output the next level gives, the upgrade's progress while it runs, or why it cannot be ordered.
class cUpgradeInfo : public cObjectInfo {
public:
    explicit cUpgradeInfo(Map::cHintWindow* hintWindow = nullptr);

    Map::cObject* Clone() const override;
    void SetHidden(bool hidden) override;
    bool FillHint(IntPoint point, int alpha, Map::HintContent& out) override;

private:
    // The title line the last fill showed: the content points into it.
    std::u16string title_;
};

} // namespace Icon
