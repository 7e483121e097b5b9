#pragma once

#include "map/objects/IconBar.h"

namespace Icon {

// The bar of a timed operation: each start of an operation on the parent runs it anew over the
// operation's duration.
class cOperationBar : public cBar {
public:
    void OnEvent(const Game::EventRecord& event) override;
    Map::cObject* Clone() const override;
};

} // namespace Icon
